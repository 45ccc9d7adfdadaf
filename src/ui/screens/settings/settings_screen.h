#pragma once
// SettingsScreen: the page on which the user edits the break schedule and the app's
// preferences. One scrolling list of cards, built afresh (in one go, after the event that caused
// it) whenever the settings or onboarding controller notifies; the keyboard focus and the scroll
// position survive a rebuild.
//
// Every schedule edit starts from the settings controller's configuration at the moment of the
// edit (SettingsController::change) and replaces exactly one field, so two quick edits both land
// even before the page has rebuilt. A rejected configuration leaves everything as it was and
// shows the errors card on top. Theme, haptics and start-with-Windows go to the controller's own
// setters.
//
// The platform kind chooses the branches: the desktop edits both rest tiers in the rest-breaks
// card and has "Sound cues"; phones edit the hourly tier in the "Hourly prompt" card, have
// "Haptic cues" and add their tracked-app card after "Exercises" (Android "What counts", iOS
// "Tracked apps", whose friction picker offers "Gentle" alone).

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/scheduler/schedule_config.h"

namespace pelu {

class AppControllers;
class ScreenScroll;

class SettingsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsScreen(std::shared_ptr<AppControllers> controllers, QWidget* parent = nullptr);
  ~SettingsScreen() override;

  // Builds the body now (the page does this itself after each notification).
  void rebuild();
  int builds() const { return builds_; }
  QWidget* body() const { return body_; }

 private:
  void scheduleRebuild();
  QWidget* buildBody();
  QWidget* eyeBreaksCard(const ScheduleConfig& config, bool withCat);
  QWidget* restBreaksCard(const ScheduleConfig& config);
  QWidget* hourlyPromptCard(const ScheduleConfig& config);
  QWidget* sceneBlock(const ScheduleConfig& config, bool enabled);
  QWidget* soundBlock(const ScheduleConfig& config, bool disabled);
  QWidget* previewLink();
  QWidget* trackedAppsCard(PlatformKind platform);
  QWidget* frictionCard(const ScheduleConfig& config, bool ios);
  QWidget* exercisesCard(const ScheduleConfig& config, bool phone);
  QWidget* appearanceCard();
  QWidget* autostartCard(bool on);
  QWidget* aboutCard();

  // The edit path: the controller's current configuration with `changes` applied.
  void set(const ScheduleConfig::Changes& changes);
  void pickTime(int minuteOfDay, std::function<void(int)> onPicked);
  void openScene();
  void previewRest();
  void openSoundCues();
  void openAbout();

  std::shared_ptr<AppControllers> controllers_;
  ScreenScroll* scroll_;
  QPointer<QWidget> body_;
  bool pending_ = false;
  int builds_ = 0;
};

}  // namespace pelu
