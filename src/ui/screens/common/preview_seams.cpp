#include "ui/screens/common/preview_seams.h"

#include "ui/screens/common/screen_parts.h"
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
  if (auto* nav = PageNavigator::of(from))
    nav->push(plainPage(QStringLiteral("Rest preview"),
                        QStringLiteral("A rest in the scene \"%1\" plays here.").arg(QString::fromStdString(request.sceneId))));
}

void openExercisePreview(QWidget* from, const ExercisePreviewRequest& request) {
  if (exerciseOpener()) return exerciseOpener()(from, request);
  if (auto* nav = PageNavigator::of(from))
    nav->push(plainPage(QString::fromStdString(request.exercise.title),
                        QStringLiteral("The exercise plays here as a preview.")));
}

void setRestPreviewOpener(RestPreviewOpener opener) { restOpener() = std::move(opener); }

void setExercisePreviewOpener(ExercisePreviewOpener opener) { exerciseOpener() = std::move(opener); }

}  // namespace pelu
