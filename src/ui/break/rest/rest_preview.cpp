/*
 * Builds a break request and its exercise from the schedule configuration and a scene id, then
 * puts a break screen on a page that becomes a window or goes to the caller's stack. The exercise
 * is built before the page exists, so a thrown argument error leaves nothing to tidy up. From then
 * on the screen's feedback drives the closing: a report other than FeedbackShown queues the page's
 * removal, and the page's destruction completes the returned job.
 */
#include "ui/break/rest/rest_preview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "core/exercises/catalog.h"
#include "core/exercises/picker.h"
#include "ui/break/break_screen.h"

namespace pelu {

namespace {

// The QPointer empties itself when its page is destroyed, so current() returns null rather than a
// stale pointer. A newer page simply replaces the older one here.
QPointer<RestPreviewPage>& currentPage() {
  static QPointer<RestPreviewPage> page;
  return page;
}

}  // namespace

RestPreviewPage::RestPreviewPage(bool window, QWidget* parent)
    : QWidget(parent, window ? Qt::Window | Qt::FramelessWindowHint : Qt::WindowFlags()) {
  setObjectName(QStringLiteral("restPreview.page"));
  // Only a window deletes itself on close; a hosted page is removed by its owner's dismiss, or by
  // deleteLater() when no dismiss is given.
  if (window) setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Rest break preview"));
  currentPage() = this;
}

RestPreviewPage* RestPreviewPage::current() { return currentPage().data(); }

Job<void> pushRestPreview(QWidget* context, const ScheduleConfig& config, bool phone, const std::string& sceneId,
                          std::optional<SceneAssets> sceneAssets, std::string source, RestPreviewOptions options) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(config.shortDuration).count();
  BreakRequest request;
  request.kind = BreakKind::short_;
  request.durationSec = seconds;
  request.friction = config.friction;
  request.exerciseId = restSceneId(sceneId);
  request.blinkSet = false;
  request.source = std::move(source);

  ExerciseOptions eo;
  eo.firstRest = false;
  eo.earlyRest = true;
  eo.squeeze = true;
  eo.night = false;
  eo.noFarView = false;
  eo.desktop = true;
  eo.soundCues = config.soundCues;
  eo.dayIndex = 0;
  eo.captionIndex = 0;
  eo.tip = false;
  // Raises its argument error for a bad id or length before anything is shown.
  auto exercise = std::make_shared<const Exercise>(buildExercise(request.exerciseId, seconds, eo));

  const bool hosted = static_cast<bool>(options.present);
  auto* page = new RestPreviewPage(!hosted);
  Job<void> gone;
  // Tied to destruction rather than to feedback, so the job completes however the page goes.
  QObject::connect(page, &QObject::destroyed, [gone] { gone.complete(); });

  BreakScreenOptions bo;
  bo.haptics = phone;
  bo.phone = phone;
  bo.canSnooze = true;
  bo.showToasts = true;
  bo.initialScene = std::move(sceneAssets);
  bo.assetRoot = options.assetRoot;
  bo.videoFactory = options.videoFactory;
  bo.ticker = options.ticker;
  // The screen's callback and the queued closing may both run late, so they hold the page weakly.
  QPointer<RestPreviewPage> guard(page);
  auto* screen = new BreakScreen(
      request, exercise, config,
      [guard, dismiss = options.dismiss](const BreakFeedback& feedback) {
        if (std::holds_alternative<FeedbackShown>(feedback)) return;
        // Closed after the call returns: the screen touches nothing after calling back.
        if (guard)
          QTimer::singleShot(0, guard.data(), [guard, dismiss] {
            if (!guard) return;
            if (dismiss)
              dismiss(guard.data());
            else if (guard->isWindow())
              guard->close();
            else
              guard->deleteLater();
          });
      },
      bo, page);
  page->screen_ = screen;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(screen);
  page->setFocusProxy(screen);

  if (hosted) {
    options.present(page);
    screen->setFocus(Qt::OtherFocusReason);
    return gone;
  }
  QScreen* where =
      context != nullptr && context->screen() != nullptr ? context->screen() : QGuiApplication::primaryScreen();
  // Placed on the chosen screen before showing, so that full screen opens there.
  if (where != nullptr) page->setGeometry(where->geometry());
  if (options.fullScreen)
    page->showFullScreen();
  else
    page->show();
  page->raise();
  page->activateWindow();
  return gone;
}

}  // namespace pelu
