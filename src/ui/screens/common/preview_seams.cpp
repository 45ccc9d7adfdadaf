/*
 * Opens previews through two replaceable functions held in static storage. Each open call first
 * tries the installed opener and falls back to the built-in page when it is empty. The built-in
 * versions work through the page navigator around the calling widget and hold it by guarded
 * pointer, since their callbacks can run after it is gone.
 */
#include "ui/screens/common/preview_seams.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <variant>

#include "ui/break/break_screen.h"
#include "ui/break/rest/rest_preview.h"
#include "ui/screens/shell/page_navigator.h"

namespace pelu {

namespace {

RestPreviewOpener& restOpener() {
  static RestPreviewOpener opener;
  return opener;
}

ExercisePreviewOpener& exerciseOpener() {
  static ExercisePreviewOpener opener;
  return opener;
}

}  // namespace

void openRestPreview(QWidget* from, const RestPreviewRequest& request) {
  if (restOpener()) return restOpener()(from, request);
  // A page over the navigator that holds `from` (a window of its own without one).
  RestPreviewOptions options;
  if (PageNavigator* nav = PageNavigator::of(from)) {
    QPointer<PageNavigator> navigator(nav);
    options.present = [navigator](QWidget* page) {
      // The page is handed over to this callback, so it has to be deleted when there is no
      // navigator left to take it.
      if (navigator)
        navigator->push(page);
      else
        delete page;
    };
    options.dismiss = [navigator](QWidget* page) {
      if (navigator) navigator->remove(page);
    };
  }
  pushRestPreview(from, request.config, request.phone, request.sceneId, request.scene, request.source,
                  std::move(options));
}

void openExercisePreview(QWidget* from, const ExercisePreviewRequest& request) {
  if (exerciseOpener()) return exerciseOpener()(from, request);
  PageNavigator* nav = PageNavigator::of(from);
  // Unlike the rest preview, this one has no window of its own to fall back on, so without a
  // navigator nothing opens.
  if (nav == nullptr) return;
  // A full-screen page holding the real break screen. Its reports only close the page: nothing
  // reaches the scheduler or the history.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("preview.exercise"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  QPointer<PageNavigator> navigator(nav);
  QPointer<QWidget> self(page);
  BreakScreenOptions options;
  options.haptics = request.haptics;
  options.canSnooze = true;
  options.showToasts = false;
  // The exercise is copied into shared storage, so the screen does not depend on the caller's
  // request for it.
  auto* screen = new BreakScreen(
      request.request, std::make_shared<const Exercise>(request.exercise), request.config,
      [navigator, self](const BreakFeedback& feedback) {
        // The report that the break is showing must not close the page; any other report does.
        if (std::holds_alternative<FeedbackShown>(feedback)) return;
        // After the screen's own call has returned.
        QTimer::singleShot(0, navigator, [navigator, self] {
          // Several reports may each queue a close. Popping only while this page is on top keeps a
          // late one from removing a different page.
          if (navigator && self && navigator->top() == self && navigator->canPop()) navigator->pop();
        });
      },
      options);
  layout->addWidget(screen);
  nav->push(page);
  // Focus is set after the push, once the screen is part of the navigator's page.
  screen->setFocus(Qt::OtherFocusReason);
}

void setRestPreviewOpener(RestPreviewOpener opener) { restOpener() = std::move(opener); }

void setExercisePreviewOpener(ExercisePreviewOpener opener) { exerciseOpener() = std::move(opener); }

}  // namespace pelu
