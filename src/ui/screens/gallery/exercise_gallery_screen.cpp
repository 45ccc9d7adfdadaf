/*
 * Builds a scrolling page of exercise rows, rest scene cards and preview settings, and opens
 * previews from them. The constructor builds the body first and then asks for the scene manifest.
 * When the manifest arrives or a setting changes, rebuild() replaces the whole body, because
 * buildBody() reads the members once and its widgets do not follow them afterwards. Taps lead to
 * play() and previewScene(), which read the friction, the cue setting and the manifest at the time
 * of the tap.
 */
#include "ui/screens/gallery/exercise_gallery_screen.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "base/error_reporter.h"
#include "core/exercises/rest_scenes.h"
#include "ui/screens/common/preview_seams.h"
#include "ui/screens/common/scene_manifest_loader.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/common/screen_scroll.h"
#include "ui/screens/gallery/gallery_rules.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_icons.h"
#include "ui/widgets/pelu_list_row.h"
#include "ui/widgets/pelu_segmented.h"
#include "ui/widgets/scene_cards.h"
#include "ui/widgets/section_card.h"
#include "ui/widgets/setting_rows.h"

namespace pelu {

namespace {

// Call it from a catch block with the current exception; the error is reported and goes no
// further.
void reportFailure(std::exception_ptr e) { ErrorReporter::report(e, "ExerciseGalleryScreen"); }

// The length is passed explicitly because a string_view need not end in a null character.
QString fromView(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

// friction_ is read from config_, not from the parameter, which has already been moved from. That
// depends on config_ being declared before friction_ in the class.
ExerciseGalleryScreen::ExerciseGalleryScreen(bool isPhone, std::vector<Exercise> exercises, ScheduleConfig config,
                                             QWidget* parent)
    : QWidget(parent),
      isPhone_(isPhone),
      exercises_(std::move(exercises)),
      config_(std::move(config)),
      friction_(config_.friction) {
  setObjectName(QStringLiteral("gallery.screen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScreenScroll(QMargins(20, 4, 20, 28), false, this);
  layout->addWidget(scroll_);
  scroll_->column()->addWidget(new PeluAppBar(QStringLiteral("Exercise gallery"), true));
  body_ = buildBody();
  scroll_->column()->addWidget(body_);
  scroll_->column()->addStretch(1);
  // The manifest may arrive after the page is closed. The QPointer turns null when the screen is
  // destroyed, so the callback then returns without touching it. Loading starts after the body is
  // in the column, so rebuild() has something to replace even if the callback runs at once.
  QPointer<ExerciseGalleryScreen> self(this);
  loadSceneManifest(this, [self](std::shared_ptr<const SceneManifest> manifest) {
    if (!self) return;
    self->manifest_ = std::move(manifest);
    self->rebuild();
  });
}

ExerciseGalleryScreen::~ExerciseGalleryScreen() = default;

// The chosen friction goes into a copy, so config_ keeps the value it was given.
ScheduleConfig ExerciseGalleryScreen::previewConfig() const { return config_.copyWith({.friction = friction_}); }

void ExerciseGalleryScreen::setFriction(Friction friction) {
  // An unchanged value returns early, which spares a rebuild and the loss of the widgets on the
  // page.
  if (friction == friction_) return;
  friction_ = friction;
  rebuild();
}

void ExerciseGalleryScreen::setPhoneCues(bool on) {
  if (on == phoneCues_) return;
  phoneCues_ = on;
  rebuild();
}

// Swaps in a newly built body while keeping the scroll position and the keyboard focus. Both must
// be read before the swap, since they belong to widgets that are about to go.
void ExerciseGalleryScreen::rebuild() {
  if (!body_) return;
  QString focusKey;
  // Walks up from the focused widget to the nearest ancestor with a "gallery." name, as the inner
  // parts of a row or control may have no such name. With the focus outside the body, say in the
  // app bar, the walk can reach "gallery.screen"; the search in the new body then finds nothing
  // and the focus is left alone.
  for (QWidget* w = window()->focusWidget(); w != nullptr && w != body_; w = w->parentWidget())
    if (w->objectName().startsWith(QLatin1String("gallery."))) {
      focusKey = w->objectName();
      break;
    }
  const int scrolled = scroll_->verticalScrollBar()->value();
  QWidget* next = buildBody();
  // Replacing in place keeps the body between the app bar and the stretch.
  delete scroll_->column()->replaceWidget(body_, next);  // the layout hands back the old item
  // The old body is still a child of the content widget until it is deleted, so it is hidden at
  // once to keep it from showing beside the new one.
  body_->hide();
  // Deletion waits for the event loop because a rebuild can start inside a callback of the
  // segmented control or the switch in this very body. Deleting it directly would destroy that
  // control while its handler is still running.
  body_->deleteLater();
  body_ = next;
  // The layout is settled before the position is restored, as a scroll bar limits a new value to
  // its current range.
  scroll_->content()->layout()->activate();
  scroll_->verticalScrollBar()->setValue(scrolled);
  if (!focusKey.isEmpty())
    if (QWidget* target = body_->findChild<QWidget*>(focusKey)) {
      // The named widget may just wrap the control that takes the focus. In that case the first
      // descendant with a focus policy gets it, which need not be the exact control that had it
      // before.
      if (target->focusPolicy() == Qt::NoFocus)
        for (QWidget* child : target->findChildren<QWidget*>())
          if (child->focusPolicy() != Qt::NoFocus) {
            target = child;
            break;
          }
      target->setFocus(Qt::OtherFocusReason);
    }
}

// Makes a complete body from the current members and changes none of them. The caller places the
// result in the column and stores it in body_.
QWidget* ExerciseGalleryScreen::buildBody() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  column->addWidget(new SectionHeader(QStringLiteral("Eye exercises"), QMargins(4, 6, 4, 0)));
  auto* rows = new QWidget;
  auto* r = new QVBoxLayout(rows);
  r->setContentsMargins(0, 0, 0, 0);
  r->setSpacing(0);
  for (std::size_t i = 0; i < exercises_.size(); ++i) {
    const Exercise& e = exercises_[i];
    // The tap handler keeps the index and looks the exercise up when tapped. This holds because
    // exercises_ is not changed after construction; code that reorders or shortens it must also
    // rebuild the rows. The last argument puts a divider above each row except the first.
    auto* row = new PeluListRow(
        QString::fromStdString(e.title), [this, i] { play(exercises_[i]); }, std::nullopt, galleryExerciseSubtitle(e),
        i > 0);
    row->setObjectName(QStringLiteral("gallery.") + QString::fromStdString(e.exerciseId));
    r->addWidget(row);
  }
  auto* eye = sectionCard(rows, std::nullopt, QMarginsF(10, 6, 10, 6), 10);
  eye->setObjectName(QStringLiteral("gallery.eye"));
  column->addWidget(eye);

  column->addWidget(new SectionHeader(QStringLiteral("Rest scenes"), QMargins(4, 22, 4, 0)));
  for (const RestSceneInfo& info : kRestScenes) {
    column->addSpacing(14);
    const QString title = fromView(info.title);
    SceneCard* card = nullptr;
    if (info.available) {
      // entry is null until the manifest has loaded, and also when the lookup finds nothing. The
      // card is still built and can be tapped, with the fallback colour and the general subtitle;
      // the rebuild after loading fills in the rest.
      const SceneAssets* entry = manifest_ ? (*manifest_)[info.id] : nullptr;
      QWidget* leading = nullptr;
      const std::optional<std::string> still = entry != nullptr ? entry->stillFor() : std::nullopt;
      // A still image is preferred; without one the tile shows the scene's own fallback colour, or
      // the shared one when there is no entry.
      if (still)
        leading = new SceneThumbnail(QString::fromStdString(*still), true);
      else
        leading =
            new SceneColorTile(entry != nullptr ? entry->fallbackColor : QColor::fromRgba(kSceneFallbackColor), true);
      card = new SceneCard(title, leading);
      card->setSubtitle(entry != nullptr && entry->gallerySubtitle ? QString::fromStdString(*entry->gallerySubtitle)
                                                                   : QStringLiteral("Preview the scene and its sound"));
      card->setTrailing(new PeluIcon(PeluIcons::chevronRight, 22));
      // The handler owns a copy of the id as a std::string, the type previewScene() takes.
      const std::string id(info.id);
      card->setOnTap([this, id] { previewScene(id); });
    } else {
      // An unavailable scene gets a thumbnail without an image and no tap handler, and its label
      // says in words that it cannot be opened.
      card = new SceneCard(title, new SceneThumbnail(std::nullopt, true));
      card->setComingSoon(true);
      card->setSemanticLabel(title + QStringLiteral(", coming soon, unavailable"));
    }
    card->setObjectName(QStringLiteral("gallery.rest.") + fromView(info.id));
    column->addWidget(card);
  }

  auto* preview = new QWidget;
  auto* p = new QVBoxLayout(preview);
  p->setContentsMargins(0, 0, 0, 0);
  p->setSpacing(12);
  // Both controls start from the current members and report through the setters. As the setters
  // ignore an equal value, a control that reported its starting value would not set off another
  // rebuild.
  auto* friction = new PeluSegmented<Friction>({{Friction::gentle, frictionName(Friction::gentle)},
                                                {Friction::balanced, frictionName(Friction::balanced)},
                                                {Friction::strict, frictionName(Friction::strict)}},
                                               friction_, [this](const Friction& f) { setFriction(f); });
  friction->setObjectName(QStringLiteral("gallery.friction"));
  p->addWidget(friction);
  auto* cues = new PeluSwitchRow(QStringLiteral("Phone cues (haptics)"), std::nullopt, phoneCues_,
                                 [this](bool v) { setPhoneCues(v); });
  cues->setObjectName(QStringLiteral("gallery.phoneCues"));
  p->addWidget(cues);
  auto* card = new SectionCard(preview, QStringLiteral("Preview as"));
  card->setObjectName(QStringLiteral("gallery.previewAs"));
  column->addWidget(card);
  return body;
}

void ExerciseGalleryScreen::play(const Exercise& exercise) {
  try {
    // The friction travels twice, in the break request and in the configuration. Both come from
    // friction_, so they agree.
    openExercisePreview(
        this, ExercisePreviewRequest{galleryRequest(exercise, friction_), exercise, previewConfig(), phoneCues_});
  } catch (...) {
    reportFailure(std::current_exception());
  }
}

void ExerciseGalleryScreen::previewScene(const std::string& sceneId) {
  try {
    // The entry is copied out of the manifest, so the request does not depend on a pointer into
    // it. It stays empty when the manifest or the entry is absent, and the preview is opened all
    // the same.
    std::optional<SceneAssets> scene;
    if (manifest_)
      if (const SceneAssets* entry = (*manifest_)[sceneId]) scene = *entry;
    // On a phone the second value is true whatever the switch says, whereas play() passes the
    // switch alone.
    openRestPreview(this, RestPreviewRequest{previewConfig(), isPhone_ || phoneCues_, sceneId, "gallery", scene});
  } catch (...) {
    reportFailure(std::current_exception());
  }
}

}  // namespace pelu
