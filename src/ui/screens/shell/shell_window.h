#pragma once
// The program's one window with a minimal overlay host: it renders what the desktop break
// presenter holds — the app page when no surface is up, a pill (heads-up, notice or the
// postponed label), or a plain full-screen break with Done and Skip — and reports the break's
// feedback to the presenter. The real screens replace the pages; the wiring stays.
//
// The pages use the app's design system (token set, Nunito text styles, sticker boxes, the
// app's buttons and the cat's head); without an app-wide token set the window takes the light
// set. The window paints its own background and its pages are transparent, so asking the window
// to repaint always yields a paint event of the window itself (the presenter waits for it).

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/exercises/exercise.h"
#include "core/scheduler/break_request.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class QTimer;

namespace pelu {

class AppControllers;
class ShellButton;
class OverlayHost;

// What the break page shows: the exercise of the request (built as on the desktop) or, when it
// has none or cannot be built, a plain message for the break's kind and length.
struct ShellBreakContent {
  QString title;
  std::optional<Exercise> exercise;
  QString message;  // shown when there is no exercise

  static ShellBreakContent of(const BreakRequest& request);
  // The step text and caption at `elapsed` into the break (the last step once it has run out).
  std::pair<QString, QString> stepAt(Micros elapsed) const;
};

class ShellWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit ShellWindow(QWidget* parent = nullptr);
  ~ShellWindow() override;

  // Builds the content over the controllers and the break presenter's overlay host (once, at
  // start-up).
  void setRoot(std::shared_ptr<AppControllers> controllers, std::shared_ptr<OverlayHost> presenter);

  // The page on screen: "app", "pill" or "break" (for tests).
  QString pageName() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void onSurface();
  void refreshApp();
  void buildApp();
  void buildPill();
  void buildBreak();
  void showBreakStep();

  std::shared_ptr<AppControllers> controllers_;
  std::shared_ptr<OverlayHost> presenter_;
  QStackedLayout* stack_ = nullptr;
  QWidget* appPage_ = nullptr;
  QLabel* appStatus_ = nullptr;
  ShellButton* appAction_ = nullptr;
  QWidget* pillPage_ = nullptr;
  QLabel* pillText_ = nullptr;
  QPushButton* pillPostpone_ = nullptr;
  QWidget* breakPage_ = nullptr;
  QLabel* breakTitle_ = nullptr;
  QLabel* breakText_ = nullptr;
  QLabel* breakCaption_ = nullptr;
  QWidget* breakCaptionBox_ = nullptr;
  QTimer* breakStepTimer_ = nullptr;  // single shot at the next step's start
  ShellBreakContent breakContent_;
  QElapsedTimer breakClock_;
  const void* shownBreak_ = nullptr;  // the BreakSurface object already reported as shown
};

}  // namespace pelu
