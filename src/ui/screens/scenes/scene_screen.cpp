/*
 * Shows the rest scenes as a group of radio cards and stores the chosen one in the settings. The
 * cards are not updated in place: a settings change or the arrival of the manifest calls
 * rebuild(), which makes a whole new group from kRestScenes, the settings and manifest_. Taps and
 * arrow keys both end in select(), and the new selection appears once the settings controller
 * reports the change. cards_ maps each selectable value to its card in the current group, and the
 * focus and key handling depend on it.
 */
#include "ui/screens/scenes/scene_screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app/settings_controller.h"
#include "base/error_reporter.h"
#include "core/exercises/rest_scenes.h"
#include "core/util/enum_names.h"
#include "ui/screens/common/scene_manifest_loader.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/common/screen_scroll.h"
#include "ui/screens/settings/settings_rules.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/scene_cards.h"
#include "ui/widgets/setting_rows.h"

#include <QPainter>

namespace pelu {

namespace {

// Passes the length along, because a string_view need not end in a zero byte.
QString fromView(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Stands in when the manifest has no subtitle for a scene. Other ids give an empty string, and the
// card then gets no subtitle.
QString builtInDescription(std::string_view id) {
  if (id == "lawn") return QStringLiteral("A sunny lawn in dappled shade. The cat is asleep. Birds and insects.");
  if (id == "tree") return QStringLiteral("The cat up in a tree.");
  return {};
}

// Shuffle, then every available built-in scene that is a preference value.
std::vector<RestScenePref> order() {
  // Must list the values in the order buildGroup() lays out their cards, or the arrow keys would
  // jump about on the page.
  std::vector<RestScenePref> values{RestScenePref::shuffle};
  for (const RestSceneInfo& info : kRestScenes)
    if (info.available)
      if (auto v = enumByNameOrNull<RestScenePref>(info.id)) values.push_back(*v);
  return values;
}

}  // namespace

SceneScreen::SceneScreen(std::shared_ptr<SettingsController> settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)) {
  setObjectName(QStringLiteral("scene.screen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScreenScroll(QMargins(20, 4, 20, 28), false, this);
  layout->addWidget(scroll_);
  QVBoxLayout* column = scroll_->column();
  column->addWidget(new PeluAppBar(QStringLiteral("Scene"), true));
  column->addWidget(textLine(QStringLiteral("Pick the scene for your rest breaks."), PeluTokens::body2(),
                             &PeluTokens::inkMuted, "scene.intro"));
  // Built before the manifest is there, so the choices can be used at once with built-in texts and
  // plain colour tiles.
  group_ = buildGroup();
  column->addWidget(group_);
  column->addSpacing(22);
  column->addWidget(textLine(QStringLiteral("Each scene has its own sound. Change the sound in Settings."),
                             PeluTokens::caption(), &PeluTokens::inkMuted, "scene.footer",
                             Qt::AlignHCenter | Qt::AlignTop));
  column->addStretch(1);
  connect(settings_.get(), &SettingsController::changed, this, [this] { rebuild(); });
  // The manifest may arrive after the screen is gone; the guarded pointer turns that into a no-op.
  QPointer<SceneScreen> self(this);
  loadSceneManifest(this, [self](std::shared_ptr<const SceneManifest> manifest) {
    if (!self) return;
    self->manifest_ = std::move(manifest);
    self->rebuild();
  });
}

SceneScreen::~SceneScreen() = default;

// Null for a value without a selectable card, so callers have to check.
SceneCard* SceneScreen::cardOf(RestScenePref value) const {
  const auto it = cards_.find(value);
  return it == cards_.end() ? nullptr : it->second.data();
}

QWidget* SceneScreen::buildGroup() {
  // Emptied first, so that from here on cardOf() finds only cards of the new group.
  cards_.clear();
  const RestScenePref selected = effectiveScenePref(settings_->config().restScene);
  auto* group = new QWidget;
  group->setObjectName(QStringLiteral("scene.group"));
  group->setAccessibleName(QStringLiteral("Scene"));
  auto* c = new QVBoxLayout(group);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);

  auto radioCard = [this, selected](RestScenePref value, const QString& title, const QString& subtitle,
                                    QWidget* leading) {
    auto* card = new SceneCard(title, leading);
    card->setObjectName(QStringLiteral("scene.") + QString::fromLatin1(enumName(value).data()));
    if (!subtitle.isEmpty()) card->setSubtitle(subtitle);
    card->setSelected(value == selected);
    card->setOnTap([this, value] {
      // The card is looked up by value at the tap. It gets the focus before select(), because a
      // rebuild that follows carries the focus over to the new card of the same value.
      if (SceneCard* self = cardOf(value)) self->setFocus(Qt::OtherFocusReason);
      select(value);
    });
    // Tab stops only on the selected card; the arrows reach the others.
    card->setFocusPolicy(value == selected ? Qt::StrongFocus : Qt::ClickFocus);
    // Sends the card's key presses through eventFilter(), which handles the arrows for the whole
    // group.
    card->installEventFilter(this);
    cards_[value] = card;
    return card;
  };

  c->addSpacing(14);
  c->addWidget(radioCard(RestScenePref::shuffle, QStringLiteral("Shuffle"),
                         QStringLiteral("A different scene each time. Never the same one twice in a row."),
                         new SceneIconBadge(PeluIcons::shuffle)));
  c->addWidget(new SectionHeader(QStringLiteral("Scenes"), QMargins(4, 22, 4, 0)));
  for (const RestSceneInfo& info : kRestScenes) {
    // Null until the manifest has loaded, and also for a scene it does not list; the code below
    // falls back for both.
    const SceneAssets* entry = manifest_ ? (*manifest_)[info.id] : nullptr;
    QString subtitle =
        entry != nullptr && entry->subtitle ? QString::fromStdString(*entry->subtitle) : builtInDescription(info.id);
    const QString title = fromView(info.title);
    const auto value = enumByNameOrNull<RestScenePref>(info.id);
    c->addSpacing(14);
    // A scene can be chosen only if it is available and its id is also a preference value. order()
    // applies the same two tests.
    if (info.available && value) {
      QWidget* leading = nullptr;
      const std::optional<std::string> still = entry != nullptr ? entry->still : std::nullopt;
      // A still picture is preferred. Without one the tile takes the manifest's fallback colour,
      // or the general one if the scene has no entry.
      if (still)
        leading = new SceneThumbnail(QString::fromStdString(*still), false);
      else
        leading =
            new SceneColorTile(entry != nullptr ? entry->fallbackColor : QColor::fromRgba(kSceneFallbackColor), false);
      c->addWidget(radioCard(*value, title, subtitle, leading));
    } else {
      // This card has no tap action, takes no focus and is not put in cards_, so the arrow keys
      // pass over it.
      auto* card = new SceneCard(title, new SceneThumbnail(std::nullopt, false));
      card->setObjectName(QStringLiteral("scene.") + fromView(info.id));
      if (!subtitle.isEmpty()) card->setSubtitle(subtitle);
      card->setComingSoon(true);
      card->setSemanticLabel(title + QStringLiteral(", coming soon, unavailable"));
      card->setFocusPolicy(Qt::NoFocus);
      c->addWidget(card);
    }
  }
  return group;
}

void SceneScreen::rebuild() {
  if (!group_) return;
  // Keep the focus on the same choice across the rebuild.
  std::optional<RestScenePref> focused;
  // Has to run before buildGroup() empties cards_. The window's focusWidget() also answers while
  // the window is inactive, so the choice is kept then too.
  for (const auto& [value, card] : cards_)
    if (card && window()->focusWidget() == card) focused = value;
  QWidget* next = buildGroup();
  // Swaps the group at its place in the column. replaceWidget() does not delete the old widget, so
  // that is done separately.
  delete scroll_->column()->replaceWidget(group_, next);  // the layout hands back the old item
  group_->hide();
  // Deleted later, since a rebuild can be set off from a tap or key handler of one of the old
  // cards.
  group_->deleteLater();
  group_ = next;
  if (focused)
    if (SceneCard* card = cardOf(*focused)) card->setFocus(Qt::OtherFocusReason);
}

// Compares with the stored value, not the effective one that marks the selected card. If the two
// differ, picking the marked card still stores it.
void SceneScreen::select(RestScenePref value) {
  if (value == settings_->config().restScene) return;
  // change() can fail in two ways, by throwing at once or through its job later; both are reported
  // and neither leaves this method.
  try {
    settings_->change({.restScene = value}).onFailure([](std::exception_ptr e) {
      ErrorReporter::report(e, "SceneScreen");
    });
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "SceneScreen");
  }
}

// Moves the focus and the selection together on the arrow keys, as a radio group does. Other keys
// and events go on to the base class.
bool SceneScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  int step = 0;
  switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
      step = 1;
      break;
    case Qt::Key_Up:
    case Qt::Key_Left:
      step = -1;
      break;
    default:
      return QWidget::eventFilter(watched, event);
  }
  const std::vector<RestScenePref> values = order();
  int at = -1;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (SceneCard* card = cardOf(values[i]); card != nullptr && window()->focusWidget() == card)
      at = static_cast<int>(i);
  // With no choice focused, the move starts from the selected one. If that is not in the list,
  // `at` equals the list's size, and the clamp below brings it back into range.
  if (at < 0) {
    const RestScenePref selected = effectiveScenePref(settings_->config().restScene);
    at = static_cast<int>(std::find(values.begin(), values.end(), selected) - values.begin());
  }
  // Stops at both ends instead of wrapping: with 3 values, Down on index 2 stays at 2 and Up on 0
  // stays at 0. The list always holds shuffle, so the upper bound is never negative.
  const int next = std::clamp(at + step, 0, static_cast<int>(values.size()) - 1);
  if (SceneCard* card = cardOf(values[static_cast<std::size_t>(next)])) {
    // Makes the card a Tab stop right away, without waiting for a rebuild to give it that policy.
    card->setFocusPolicy(Qt::StrongFocus);
    card->setFocus(Qt::OtherFocusReason);
  }
  select(values[static_cast<std::size_t>(next)]);
  // Consumes the arrow key even when the choice stays the same at an end of the list, so it is not
  // handled a second time by the card.
  return true;
}

}  // namespace pelu
