#pragma once
// The phone settings cards for the apps whose time counts:
// - AndroidAppsCard "What counts": whole phone or only picked apps, the picked apps and the apps
//   that hold breaks back (both chosen on the app picker page), the Usage Access link.
// - IosAppsCard "Tracked apps": ticks the built-in tracked apps and opens the Shortcuts guide.
// Both are built at once and, when they follow the controllers (`follow`), rebuilt after every
// change of the settings and onboarding controllers; the settings page, which rebuilds its
// whole body on those changes, builds them without following. They write the schedule
// configuration through the settings controller, each edit starting from the configuration in
// force at the tap. Pages they open are handed to `push` (the navigator's push).
//
// App labels, package names and icons come from outside the program (the phone's installed
// apps): labels are painted as plain text, icons decoded with a size cap (AppCheckRow).

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/app_controllers.h"
#include "ui/widgets/section_card.h"

class QVBoxLayout;

namespace pelu {

using PushPage = std::function<void(QWidget* page)>;

class TrackedAppsCardBase : public QWidget {
  Q_OBJECT
 public:
  TrackedAppsCardBase(std::shared_ptr<AppControllers> app, PushPage push, QWidget* parent, bool follow);
  SectionCard* card() const { return card_; }

 protected:
  void rebuildSoon();
  // Replaces the card with a fresh build (subclass constructors build the first one).
  void rebuild();
  virtual SectionCard* build() = 0;
  // Sends the configuration to the settings controller; a failure is reported, not thrown.
  void send(const ScheduleConfig& config);

  std::shared_ptr<AppControllers> app_;
  PushPage push_;

 private:
  QVBoxLayout* column_;
  QPointer<SectionCard> card_;
  bool pending_ = false;
};

class AndroidAppsCard : public TrackedAppsCardBase {
  Q_OBJECT
 public:
  AndroidAppsCard(std::shared_ptr<AppControllers> app, PushPage push, QWidget* parent = nullptr, bool follow = true);

 protected:
  SectionCard* build() override;

 private:
  void openPicker(const QString& title, const std::vector<std::string>& selected,
                  std::function<ScheduleConfig(ScheduleConfig, std::vector<std::string>)> write,
                  const QString& caption);
};

class IosAppsCard : public TrackedAppsCardBase {
  Q_OBJECT
 public:
  IosAppsCard(std::shared_ptr<AppControllers> app, PushPage push, QWidget* parent = nullptr, bool follow = true);

 protected:
  SectionCard* build() override;
};

}  // namespace pelu
