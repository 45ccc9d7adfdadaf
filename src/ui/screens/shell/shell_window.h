#pragma once
// The program's one window with a minimal overlay host: it renders what the desktop break
// presenter holds — the app page when no surface is up, a pill (the heads-up pill with its
// countdown, or a notice pill for a notice or the postponed label, on the pill window's
// backdrop), or the full-screen break screen — and reports the break screen's feedback to the
// presenter. Each new surface gets a fresh pill or break screen; a replaced one is deleted
// later, never from inside its own callback.
//
// The pages use the app's design system (token set, Nunito text styles, sticker boxes, the
// app's buttons and the cat's head); without an app-wide token set the window takes the light
// set. The window paints its own background and its pages are transparent, so asking the window
// to repaint always yields a paint event of the window itself (the presenter waits for it).

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/exercises/exercise.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "platform/interfaces/overlay_surface.h"

class QLabel;
class QStackedLayout;

namespace pelu {

class AppControllers;
class BreakScreen;
class PillWindowBackdrop;
class ShellButton;
class OverlayHost;

// The exercise a break page plays for `request`: the one the scheduler prepared (or builds for
// it) when there are controllers, else the catalog's exercise of the request as the desktop
// builds it, and for a request without one (or one the catalog cannot build) the plain far look
// of a micro break or the hourly / longer rest of the request's kind, at its length.
std::shared_ptr<const Exercise> shellExerciseFor(const BreakRequest& request, const AppControllers* controllers);

class ShellWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit ShellWindow(QWidget* parent = nullptr);
  ~ShellWindow() override;

  // Builds the content over the controllers and the presenter (once, at start-up).
  void setRoot(std::shared_ptr<AppControllers> controllers, std::shared_ptr<OverlayHost> presenter);

  // The page on screen: "app", "pill" or "break" (for tests).
  QString pageName() const;
  // The break screen on the break page, or null.
  BreakScreen* breakScreen() const;
  // The pill on the pill page (a HeadsUpPill or a NoticePill), or null.
  QWidget* pill() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void onSurface();
  void refreshApp();
  void buildApp();
  void buildPill();
  void buildBreak();
  void showPill(const SurfaceRef& surface, const PillSurface& pill);
  void showBreak(const SurfaceRef& surface, const BreakSurface& shown);
  void dropBreakScreen();
  void onBreakFeedback(BreakScreen* screen, const BreakFeedback& feedback);

  std::shared_ptr<AppControllers> controllers_;
  std::shared_ptr<OverlayHost> presenter_;
  QStackedLayout* stack_ = nullptr;
  QWidget* appPage_ = nullptr;
  QLabel* appStatus_ = nullptr;
  ShellButton* appAction_ = nullptr;
  PillWindowBackdrop* pillPage_ = nullptr;
  const void* shownPill_ = nullptr;   // the PillSurface object the pill stands for
  QWidget* breakPage_ = nullptr;
  QPointer<BreakScreen> breakScreen_;
  const void* shownBreak_ = nullptr;  // the BreakSurface object the break screen stands for
};

}  // namespace pelu
