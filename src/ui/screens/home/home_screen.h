#pragma once
// HomeScreen: the main page once onboarding is done. On iOS the return hint ("Swipe back to
// continue.", a card that goes away when tapped) comes first. The hero (the cat, the headline
// "Next break in …", the detail and the rest line), the actions ("Take a break now", the pauses
// or "Resume"), the today card, the navigation card (stats, gallery, on iOS "Shortcut setup",
// settings) and the footer.
//
// A retained page: built once, then brought up to date in place whenever the scheduler, stats
// or settings controller notifies (the desktop scheduler does every second). Only texts,
// visibility and enabled states change, so focus, scroll position and the cat's animation
// survive the refresh. A hidden page (in the tray, under a break or a pushed page) does not
// refresh; it catches up when it shows again.
//
// The pages it opens come from openSettings, openStats, openGallery and openIosGuide.

#include <QWidget>

#include <memory>

#include "ui/screens/home/home_rules.h"

namespace pelu {

class AppControllers;
class HomeCat;
class IosSchedulerController;
class PeluLabel;
class PeluPrimaryButton;
class PeluTextButton;
class ScreenScroll;
class TodayCard;

class HomeScreen final : public QWidget {
  Q_OBJECT
 public:
  explicit HomeScreen(std::shared_ptr<AppControllers> controllers, QWidget* parent = nullptr);
  ~HomeScreen() override;

  // Brings every line and button up to date (does nothing while hidden).
  void refresh();
  // How many refreshes ran (skipped ones while hidden not counted; for tests and benchmarks).
  int refreshCount() const { return refreshes_; }
  HomeCat* cat() const { return cat_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildHero();
  QWidget* buildReturnHint(IosSchedulerController* ios);
  QWidget* buildActions();
  QWidget* buildNavCard();
  void openSettings();
  void openStats();
  void openGallery();
  void openIosGuide();

  std::shared_ptr<AppControllers> controllers_;
  ScreenScroll* scroll_ = nullptr;
  HomeCat* cat_ = nullptr;
  PeluLabel* headline_ = nullptr;
  PeluLabel* detail_ = nullptr;
  QWidget* restBox_ = nullptr;
  PeluLabel* rest_ = nullptr;
  PeluPrimaryButton* takeBreak_ = nullptr;
  QWidget* buttonRow_ = nullptr;
  PeluTextButton* resume_ = nullptr;
  PeluTextButton* pause30_ = nullptr;
  PeluTextButton* pause60_ = nullptr;
  PeluTextButton* pauseTomorrow_ = nullptr;
  TodayCard* today_ = nullptr;
  QWidget* returnHint_ = nullptr;  // iOS only
  PeluLabel* returnHintText_ = nullptr;
  int refreshes_ = 0;
};

}  // namespace pelu
