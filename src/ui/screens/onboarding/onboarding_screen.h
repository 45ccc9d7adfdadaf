#pragma once
// OnboardingScreen: the first-run pages, one step of the onboarding controller at a time: the
// counter ("1 of 4"), the title, the paragraphs, the step's action (the squeeze or autostart
// switch, a permission, a link), then at the bottom the cat, the primary button ("I
// understand", "Next" or "Start") and "Back".
//
// All state lives in the controllers; the page follows the onboarding and settings
// controllers' notifications. A step change rebuilds the step's texts and action; any other
// notification only updates the action in place.
//
// Presses of the primary button: while its action runs (storing the acceptance, finishing) the
// button is disabled; and a press that follows the last accepted one within the platform's
// double-click interval is ignored, so a fast double-click moves one page, never two, and
// "Start" starts the scheduler once.

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace pelu {

class AppControllers;
class OnboardingCat;
class PeluLabel;
class PeluPrimaryButton;
class PeluTextButton;
class ScreenScroll;

class OnboardingScreen final : public QWidget {
  Q_OBJECT
 public:
  explicit OnboardingScreen(std::shared_ptr<AppControllers> controllers, QWidget* parent = nullptr);
  ~OnboardingScreen() override;

  int shownIndex() const { return shownIndex_; }
  bool isBusy() const { return busy_; }
  OnboardingCat* cat() const { return cat_; }

 private:
  void refresh();
  void buildStep();
  void updateAction();
  void onPrimary();
  void onBack();

  std::shared_ptr<AppControllers> controllers_;
  ScreenScroll* scroll_ = nullptr;
  PeluLabel* counter_ = nullptr;
  QWidget* step_ = nullptr;  // title, paragraphs and action of the shown step
  QWidget* action_ = nullptr;
  OnboardingCat* cat_ = nullptr;
  PeluPrimaryButton* primary_ = nullptr;
  PeluTextButton* back_ = nullptr;
  int shownIndex_ = -1;
  bool busy_ = false;
  QElapsedTimer lastPress_;
};

}  // namespace pelu
