/*
 * Builds the settings page from the controllers' current state and replaces its whole body after a
 * change. A control's callback sends the new value to the settings controller; the controller's
 * changed signal then schedules one rebuild, which reads everything afresh. The rebuild keeps the
 * scroll offset and finds the focused control again by its object name, so those names are part of
 * how the page works. The platform decides which cards appear, and failed changes go to the error
 * reporter.
 */
#include "ui/screens/settings/settings_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "app/app_controllers.h"
#include "base/error_reporter.h"
#include "ui/screens/about/about_screen.h"
#include "ui/screens/common/preview_seams.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/common/screen_scroll.h"
#include "ui/screens/scenes/scene_screen.h"
#include "ui/screens/settings/range_slider_tile.h"
#include "ui/screens/settings/settings_rules.h"
#include "ui/screens/settings/time_of_day_dialog.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/sound_cues/sound_cues_screen.h"
#include "ui/screens/tracked_apps/tracked_apps_cards.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/pelu_list_row.h"
#include "ui/widgets/pelu_segmented.h"
#include "ui/widgets/pelu_switch.h"
#include "ui/widgets/section_card.h"
#include "ui/widgets/setting_rows.h"

namespace pelu {

namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// Serves both exceptions caught on the spot and failures that a controller call reports later, so
// the two arrive under one name.
void reportFailure(std::exception_ptr e) { ErrorReporter::report(e, "SettingsScreen"); }

// The margins are zeroed because a Qt layout otherwise takes them from the style. The layout
// belongs to the widget it is built on.
QVBoxLayout* columnOf(QWidget* w, int spacing = 0) {
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(spacing);
  return c;
}

// The key is what rebuild() searches for when it restores the keyboard focus.
QWidget* named(QWidget* w, const QString& key) {
  w->setObjectName(key);
  return w;
}

// A header that toggles its tier on a click anywhere on it.
class TapArea : public QWidget {
 public:
  // Adding the child to the layout makes this widget its parent, so it is deleted along with the
  // header.
  TapArea(QWidget* child, std::function<void()> onTap) : onTap_(std::move(onTap)) {
    columnOf(this)->addWidget(child);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Accepting the press makes Qt deliver the matching release here. A press of another button
    // during a left press clears the flag and so cancels the tap.
    down_ = e->button() == Qt::LeftButton;
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The release arrives here even when the pointer has left the widget, so sliding off before
    // letting go cancels the tap.
    const bool inside = rect().contains(e->position().toPoint());
    if (down_ && inside && e->button() == Qt::LeftButton && onTap_) onTap_();
    // Written after the callback has run, so onTap_ must not delete this widget directly. The page
    // keeps to that by rebuilding from a timer.
    down_ = false;
    e->accept();
  }

 private:
  std::function<void()> onTap_;
  bool down_ = false;
};

// A widget with an accessible name around one control (the mode pickers' "<title> type").
QWidget* labelledGroup(QWidget* child, const QString& name, int top, int bottom) {
  auto* group = new QWidget;
  group->setAccessibleName(name);
  auto* c = columnOf(group);
  c->setContentsMargins(0, top, 0, bottom);
  c->addWidget(child);
  return group;
}

// A switch row that shows the new value at once (the page's rebuild confirms it), so a second
// quick tap before the rebuild asks for the opposite again instead of repeating the first.
PeluSwitchRow* switchRowOf(const QString& title, std::optional<QString> subtitle, bool value,
                           std::function<void(bool)> onChanged, bool divider, const QString& key) {
  // The callback needs the row, but it has to exist before the row is constructed. The shared
  // holder bridges this: it is empty at first, is filled right after construction, and turns null
  // if the row is deleted.
  auto holder = std::make_shared<QPointer<PeluSwitchRow>>();
  auto* row = new PeluSwitchRow(
      title, std::move(subtitle), value,
      [holder, onChanged = std::move(onChanged)](bool v) {
        if (*holder) (*holder)->setValue(v);
        onChanged(v);
      },
      divider);
  *holder = row;
  row->setObjectName(key);
  return row;
}

}  // namespace

SettingsScreen::SettingsScreen(std::shared_ptr<AppControllers> controllers, QWidget* parent)
    : QWidget(parent), controllers_(std::move(controllers)) {
  setObjectName(QStringLiteral("settings.screen"));
  auto* layout = columnOf(this);
  scroll_ = new ScreenScroll(QMargins(20, 4, 20, 28), false, this);
  layout->addWidget(scroll_);
  // The app bar sits in the scroll column beside the body, not in it, so rebuilds leave it alone.
  scroll_->column()->addWidget(new PeluAppBar(QStringLiteral("Settings"), true));
  // Passing this as the context ends the connection when the page is destroyed, although the
  // controller may live on.
  connect(controllers_->settings().get(), &SettingsController::changed, this, [this] { scheduleRebuild(); });
  connect(controllers_->onboarding().get(), &OnboardingController::changed, this, [this] { scheduleRebuild(); });
  rebuild();
}

SettingsScreen::~SettingsScreen() = default;

// Several notifications before the timer fires lead to one rebuild, because the first sets
// pending_ and the others return.
void SettingsScreen::scheduleRebuild() {
  if (pending_) return;
  pending_ = true;
  // After the event that notified: the control that caused it may still be on the call stack.
  QTimer::singleShot(0, this, [this] {
    // A direct rebuild() in the meantime has already cleared the flag, and this call then has
    // nothing left to do.
    if (pending_) rebuild();
  });
}

void SettingsScreen::rebuild() {
  // Cleared before building, so a change reported during the build schedules another pass instead
  // of being dropped.
  pending_ = false;
  // Where the keyboard focus was, by the nearest "settings." key and the focused part's name.
  QString key, part;
  if (body_) {
    // Walks from the focused widget up to the body. With the focus on the app bar the walk can
    // reach the page's own name, "settings.screen"; the search inside the new body does not find
    // it and the focus stays where it is.
    for (QWidget* w = window()->focusWidget(); w != nullptr && w != body_; w = w->parentWidget()) {
      if (w->objectName().startsWith(QLatin1String("settings."))) {
        key = w->objectName();
        break;
      }
      // Keeps the first name met, which is the innermost named widget below the key.
      if (part.isEmpty() && !w->objectName().isEmpty()) part = w->objectName();
    }
  }
  const int scrolled = scroll_->verticalScrollBar()->value();
  // The new body is complete before the old one is touched, so an exception while building leaves
  // the old body in place.
  QWidget* next = buildBody();
  QVBoxLayout* column = scroll_->column();
  if (body_) {
    delete column->replaceWidget(body_, next);  // the layout hands back the old item
    // Deletion waits for the event loop; hiding keeps the old body from showing beside the new one
    // until then.
    body_->hide();
    body_->deleteLater();
  } else {
    column->addWidget(next);
    // Added once, after the body, to keep short content at the top. Later bodies take over the
    // same slot in front of it.
    column->addStretch(1);
  }
  body_ = next;
  ++builds_;
  // Lays out the new body now rather than in a later event. The scroll bar clamps to its current
  // range, so an offset restored before the new height is known could be cut short.
  scroll_->content()->layout()->activate();
  scroll_->verticalScrollBar()->setValue(scrolled);
  if (!key.isEmpty()) {
    QWidget* target = body_->findChild<QWidget*>(key);
    // Narrows from the key to the named part, and stays on the keyed widget if the new body has no
    // such part.
    if (target != nullptr && !part.isEmpty())
      if (QWidget* inner = target->findChild<QWidget*>(part)) target = inner;
    if (target != nullptr) {
      // A key often names a container that cannot take the focus itself. For "settings.microEvery"
      // that is the tile, and the loop picks the slider inside it; disabled children are passed
      // over.
      if (target->focusPolicy() == Qt::NoFocus) {
        for (QWidget* child : target->findChildren<QWidget*>())
          if (child->focusPolicy() != Qt::NoFocus && child->isEnabled()) {
            target = child;
            break;
          }
      }
      target->setFocus(Qt::OtherFocusReason);
    }
  }
}

// Common route for changes to the schedule configuration. A throw is caught here so that it does
// not travel through Qt's event handling, and a failure that comes later is reported the same way.
void SettingsScreen::set(const ScheduleConfig::Changes& changes) {
  try {
    controllers_->settings()->change(changes).onFailure(reportFailure);
  } catch (...) {
    reportFailure(std::current_exception());
  }
}

QWidget* SettingsScreen::buildBody() {
  const SettingsController& settings = *controllers_->settings();
  // A reference for use during this build only. Callbacks that need current settings ask the
  // controller again when they run.
  const ScheduleConfig& config = settings.config();
  const PlatformKind platform = controllers_->scheduler()->services().kind;
  const bool phone = platform == PlatformKind::android || platform == PlatformKind::ios;

  auto* body = new QWidget;
  auto* column = columnOf(body);
  // The peeking cat belongs to the topmost card: the error card takes it when there are errors,
  // and the eye breaks card has it otherwise.
  const bool errors = !settings.errors().empty();
  if (errors) {
    QStringList lines;
    for (const std::string& m : settings.errors()) lines << QString::fromStdString(m);
    auto* card = new SectionCard(textLine(lines.join(QLatin1Char('\n')), PeluTokens::body(), &PeluTokens::ink));
    card->setObjectName(QStringLiteral("settings.errors"));
    card->setPeekCat(SectionCard::makePeekCat());
    column->addWidget(card);
  }
  column->addWidget(eyeBreaksCard(config, !errors));
  // Phones get a card for the short tier alone; other platforms get both tiers.
  column->addWidget(phone ? hourlyPromptCard(config) : restBreaksCard(config));
  column->addWidget(frictionCard(config, platform == PlatformKind::ios));
  column->addWidget(exercisesCard(config, phone));
  if (phone) column->addWidget(trackedAppsCard(platform));
  column->addWidget(appearanceCard());
  // An empty optional means there is no autostart setting to show, so the card is left out instead
  // of appearing switched off.
  if (settings.autostartEnabled().has_value()) column->addWidget(autostartCard(*settings.autostartEnabled()));
  column->addWidget(aboutCard());
  column->addSpacing(22);
  column->addWidget(textLine(QStringLiteral("Changes apply on the next tick. Time already counted is kept."),
                             PeluTokens::caption(), &PeluTokens::inkMuted, "settings.footer",
                             Qt::AlignHCenter | Qt::AlignTop));
  return body;
}

// The interval is shown in minutes rounded down: 20 min 30 s reads 20, and the stored 30 s survive
// until the slider is moved. Both tiles commit through set().
QWidget* SettingsScreen::eyeBreaksCard(const ScheduleConfig& config, bool withCat) {
  auto* content = new QWidget;
  auto* c = columnOf(content);
  auto* every =
      new RangeSliderTile(QStringLiteral("Every"), QStringLiteral("min"), settings_ranges::kMicroEveryMin, 1,
                          wholeMinutesOf(config.microEvery), [this](int v) { set({.microEvery = minutes(v)}); });
  every->setObjectName(QStringLiteral("settings.microEvery"));
  auto* length =
      new RangeSliderTile(QStringLiteral("Length"), QStringLiteral("s"), settings_ranges::kMicroDurationSec, 5,
                          wholeSecondsOf(config.microDuration), [this](int v) { set({.microDuration = seconds(v)}); });
  length->setObjectName(QStringLiteral("settings.microDuration"));
  c->addWidget(every);
  c->addWidget(length);
  auto* card = new SectionCard(content, QStringLiteral("Eye breaks"));
  card->setObjectName(QStringLiteral("settings.eyeBreaks"));
  if (withCat) card->setPeekCat(SectionCard::makePeekCat());
  return card;
}

QWidget* SettingsScreen::restBreaksCard(const ScheduleConfig& config) {
  auto* content = new QWidget;
  auto* c = columnOf(content);
  auto* title = new PeluLabel(QStringLiteral("Rest breaks"), PeluTokens::cardTitle(), &PeluTokens::ink);
  title->setHeader(true);
  c->addWidget(title);
  c->addSpacing(2);
  c->addWidget(textLine(QStringLiteral("A calm scene and soft sound, then the screen dims so your eyes rest too."),
                        PeluTokens::caption(), &PeluTokens::inkMuted));

  // Capturing config by reference works because this lambda runs only inside this function. The
  // callbacks created in it outlive the call, so they copy what they need and do not hold on to
  // config or tier.
  auto tierBlock = [this, &config](const RestTierSpec& tier, QWidget* modeControl, bool divider) {
    const QString prefix = QLatin1String(tier.keyPrefix);
    const bool on = tierEvery(config, tier.kind).has_value();
    const bool isLong = tier.kind == BreakKind::long_;
    const int defaultEvery = tier.defaultEveryMin;
    // Switching on stores the tier's default, 60 or 120 minutes, so an interval chosen earlier
    // does not come back after off and on. Switching off uses the separate clear flag.
    auto toggle = [this, isLong, defaultEvery](bool next) {
      ScheduleConfig::Changes ch;
      if (next)
        (isLong ? ch.longEvery : ch.shortEvery) = minutes(defaultEvery);
      else
        (isLong ? ch.clearLongEvery : ch.clearShortEvery) = true;
      set(ch);
    };
    // Flips what the controller holds now, not what this build saw: two quick taps cancel out.
    const BreakKind kind = tier.kind;
    auto flip = [this, toggle, kind] { toggle(!tierEvery(controllers_->settings()->config(), kind).has_value()); };
    // Ignores the value the switch passes and shares flip with the header, so both ways of
    // toggling decide from the same state.
    auto* sw = new PeluSwitch(
        on, [flip](bool) { flip(); }, tier.title);
    sw->setObjectName(prefix + QStringLiteral(".switch"));
    auto* header = new TapArea(new PeluSubHeader(tier.title, sw), flip);
    header->setObjectName(prefix + QStringLiteral(".on"));
    // Committing here sets the interval, and a set interval is what makes the tier count as on.
    // The block below is therefore disabled while the tier is off.
    auto* every = new RangeSliderTile(
        QStringLiteral("Every"), QStringLiteral("min"), tier.every, tier.everyStep, tierEveryValue(config, tier),
        [this, isLong](int v) {
          ScheduleConfig::Changes ch;
          (isLong ? ch.longEvery : ch.shortEvery) = minutes(v);
          set(ch);
        },
        tier.title + QStringLiteral(" every"));
    every->setObjectName(prefix + QStringLiteral(".every"));
    // The length is rounded to the nearest minute, unlike the interval: 150 s reads 3.
    auto* length = new RangeSliderTile(
        QStringLiteral("Length"), QStringLiteral("min"), tier.length, 1, minutesOf(tierLength(config, tier.kind)),
        [this, isLong](int v) {
          ScheduleConfig::Changes ch;
          (isLong ? ch.longDuration : ch.shortDuration) = minutes(v);
          set(ch);
        },
        tier.title + QStringLiteral(" length"));
    length->setObjectName(prefix + QStringLiteral(".length"));
    auto* mode = labelledGroup(modeControl, tier.title + QStringLiteral(" type"), 8, 6);
    // The header is handed over apart from the three controls. It stays live when they are
    // disabled, otherwise an off tier could not be switched on again.
    auto* block = new PeluSubBlock(header, {every, length, mode}, divider, !on, 12);
    block->setObjectName(prefix + QStringLiteral(".block"));
    return block;
  };

  // The mode pickers are made outside tierBlock because each has its own enum type; the lambda
  // takes them as plain widgets.
  auto* shortMode = new PeluSegmented<ShortRestMode>(
      {{ShortRestMode::scene, QStringLiteral("Rest scene")},
       {ShortRestMode::eyeRoutine, QStringLiteral("Eye routine")}},
      config.shortMode, [this](const ShortRestMode& m) { set({.shortMode = m}); }, true);
  shortMode->setObjectName(QStringLiteral("settings.rest.short.mode"));
  auto* longMode = new PeluSegmented<LongRestMode>(
      {{LongRestMode::scene, QStringLiteral("Rest scene")}, {LongRestMode::timerOnly, QStringLiteral("Timer only")}},
      config.longMode, [this](const LongRestMode& m) { set({.longMode = m}); }, true);
  longMode->setObjectName(QStringLiteral("settings.rest.long.mode"));
  c->addWidget(tierBlock(hourlyTier(), shortMode, false));
  c->addWidget(tierBlock(longerTier(), longMode, true));

  // One answer governs both blocks: with no active tier in scene mode, the scene row and the sound
  // picker are disabled together.
  const bool scene = sceneInUse(config);
  c->addWidget(sceneBlock(config, scene));
  c->addWidget(soundBlock(config, !scene));
  c->addSpacing(6);
  c->addWidget(previewLink(), 0, Qt::AlignLeft);

  auto* card = new SectionCard(content);
  card->setObjectName(QStringLiteral("settings.rest"));
  return card;
}

// The phone card edits the same short-tier fields as the hourly block of restBreaksCard(), so a
// change made by either has the same stored form.
QWidget* SettingsScreen::hourlyPromptCard(const ScheduleConfig& config) {
  auto* content = new QWidget;
  auto* c = columnOf(content);
  const bool on = config.shortEvery.has_value();
  // The tier editor: "On", then, only while on, the interval and length tiles.
  c->addWidget(switchRowOf(
      QStringLiteral("On"), std::nullopt, on,
      [this](bool v) {
        ScheduleConfig::Changes ch;
        if (v)
          ch.shortEvery = minutes(hourlyTier().defaultEveryMin);
        else
          ch.clearShortEvery = true;
        set(ch);
      },
      false, QStringLiteral("settings.short.on")));
  // While off the tiles are left out, not just disabled. The interval is dereferenced below, which
  // is valid only inside this condition.
  if (on) {
    auto* every =
        new RangeSliderTile(QStringLiteral("Every"), QStringLiteral("min"), hourlyTier().every, hourlyTier().everyStep,
                            wholeMinutesOf(*config.shortEvery), [this](int v) { set({.shortEvery = minutes(v)}); });
    every->setObjectName(QStringLiteral("settings.short.every"));
    auto* length =
        new RangeSliderTile(QStringLiteral("Length"), QStringLiteral("min"), hourlyTier().length, 1,
                            minutesOf(config.shortDuration), [this](int v) { set({.shortDuration = minutes(v)}); });
    length->setObjectName(QStringLiteral("settings.short.length"));
    c->addWidget(every);
    c->addWidget(length);
    // The stored value eyeRoutine is labelled "Sound only" here, where the other card says "Eye
    // routine".
    auto* mode = new PeluSegmented<ShortRestMode>(
        {{ShortRestMode::scene, QStringLiteral("Rest scene")},
         {ShortRestMode::eyeRoutine, QStringLiteral("Sound only")}},
        config.shortMode, [this](const ShortRestMode& m) { set({.shortMode = m}); }, true);
    mode->setObjectName(QStringLiteral("settings.rest.short.mode"));
    c->addWidget(labelledGroup(mode, QStringLiteral("Hourly prompt type"), 8, 6));
  }
  c->addWidget(sceneBlock(config, sceneInUse(config)));
  // On phones the sound follows the hourly switch alone.
  c->addWidget(soundBlock(config, !on));
  c->addSpacing(6);
  c->addWidget(previewLink(), 0, Qt::AlignLeft);
  auto* card = new SectionCard(content, QStringLiteral("Hourly prompt"));
  card->setObjectName(QStringLiteral("settings.hourlyPrompt"));
  return card;
}

// The row's label comes from the availability lookup, so a stored scene that is not available
// reads "Shuffle" while the configuration keeps it.
QWidget* SettingsScreen::sceneBlock(const ScheduleConfig& config, bool enabled) {
  auto* sceneRow = new PeluListRow(
      QStringLiteral("Scene"), [this] { openScene(); }, std::nullopt, std::nullopt, false,
      restScenePrefLabel(config.restScene), true);
  sceneRow->setObjectName(QStringLiteral("settings.rest.scene"));
  auto* block = new PeluSubBlock(nullptr, {sceneRow}, false, !enabled);
  block->setObjectName(QStringLiteral("settings.rest.scene.block"));
  return block;
}

QWidget* SettingsScreen::soundBlock(const ScheduleConfig& config, bool disabled) {
  auto* soundHeader = new PeluLabel(QStringLiteral("Sound"), PeluTokens::subHeader(), &PeluTokens::ink);
  soundHeader->setHeader(true);
  auto* soundHead = new QWidget;
  // Replaces the zero margins that columnOf() has just set, giving the header space above and
  // below.
  columnOf(soundHead)->setContentsMargins(0, 8, 0, 8);
  soundHead->layout()->addWidget(soundHeader);
  // A stored music value appears as Nature. Showing it writes nothing, so the configuration keeps
  // music until a pick reaches the callback.
  auto* sound = new PeluSegmented<RestSound>(
      {{RestSound::nature, QStringLiteral("Nature")},
       {RestSound::music, QStringLiteral("Music")},
       {RestSound::off, QStringLiteral("Off")}},
      shownRestSound(config.restSound), [this](const RestSound& s) { set({.restSound = s}); }, true, {RestSound::music},
      {{RestSound::music, QStringLiteral("Music, coming soon")}});
  sound->setObjectName(QStringLiteral("settings.rest.sound"));
  auto* soon = new QWidget;
  columnOf(soon)->setContentsMargins(0, 6, 0, 4);
  soon->layout()->addWidget(textLine(QStringLiteral("Music is coming soon."), PeluTokens::caption(),
                                     &PeluTokens::inkMuted, "settings.rest.sound.soon"));
  // The header stays live in a disabled block; here it only names the block.
  auto* block = new PeluSubBlock(nullptr, {soundHead, sound, soon}, true, disabled);
  block->setObjectName(QStringLiteral("settings.rest.sound.block"));
  return block;
}

QWidget* SettingsScreen::previewLink() {
  auto* preview = new PeluTextButton(
      QStringLiteral("Preview a rest break"), [this] { previewRest(); }, true);
  preview->setObjectName(QStringLiteral("settings.rest.preview"));
  return preview;
}

QWidget* SettingsScreen::trackedAppsCard(PlatformKind platform) {
  // The page rebuilds the card with the rest of the body; the pages it opens go on the
  // navigator.
  QPointer<SettingsScreen> self(this);
  // Whoever calls push gives the page away: the navigator takes it, or it is deleted when there is
  // none. The caller must not use the pointer afterwards. The guarded self covers a call made
  // after this screen is gone.
  PushPage push = [self](QWidget* page) {
    PageNavigator* nav = self ? PageNavigator::of(self) : nullptr;
    if (nav != nullptr)
      nav->push(page);
    else
      delete page;
  };
  // Everything but Android gets the iOS card, so this may be called only for phones, as
  // buildBody() does.
  if (platform == PlatformKind::android) return new AndroidAppsCard(controllers_, push, nullptr, false);
  return new IosAppsCard(controllers_, push, nullptr, false);
}

QWidget* SettingsScreen::frictionCard(const ScheduleConfig& config, bool ios) {
  auto* content = new QWidget;
  auto* c = columnOf(content, 10);
  std::vector<PeluSegmented<Friction>::Segment> segments;
  // On iOS the picker has one segment and selects it whatever is stored. The stored friction is
  // not changed by that and still applies on platforms that offer all three.
  if (ios)
    segments = {{Friction::gentle, QStringLiteral("Gentle")}};
  else
    segments = {{Friction::gentle, QStringLiteral("Gentle")},
                {Friction::balanced, QStringLiteral("Balanced")},
                {Friction::strict, QStringLiteral("Strict")}};
  auto* picker = new PeluSegmented<Friction>(segments, ios ? Friction::gentle : config.friction,
                                             [this](const Friction& f) { set({.friction = f}); });
  picker->setObjectName(QStringLiteral("settings.friction"));
  c->addWidget(picker);
  c->addWidget(textLine(frictionCaption(config.friction, ios), PeluTokens::caption(), &PeluTokens::inkMuted,
                        "settings.frictionCaption"));
  return new SectionCard(content, QStringLiteral("How firm breaks are"));
}

QWidget* SettingsScreen::exercisesCard(const ScheduleConfig& config, bool phone) {
  auto* content = new QWidget;
  auto* c = columnOf(content);
  c->addWidget(switchRowOf(
      QStringLiteral("Squeeze step"), QStringLiteral("Recent eye surgery or glaucoma? Turn off squeeze."),
      config.squeezeEnabled, [this](bool v) { set({.squeezeEnabled = v}); }, false,
      QStringLiteral("settings.squeeze")));
  c->addWidget(switchRowOf(
      QStringLiteral("No far view"), QStringLiteral("Use eyes-closed rests instead of far looks."), config.noFarView,
      [this](bool v) { set({.noFarView = v}); }, true, QStringLiteral("settings.noFarView")));

  auto* times = new QWidget;
  auto* h = new QHBoxLayout(times);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  auto* start = new PeluTextButton(QStringLiteral("Start"), [this] {
    // Reads the start time at the click, not at the build, so the dialog opens on the value the
    // controller holds then. The end button does the same.
    pickTime(controllers_->settings()->config().nightStart, [this](int m) { set({.nightStart = m}); });
  });
  start->setObjectName(QStringLiteral("settings.night.start"));
  auto* end = new PeluTextButton(QStringLiteral("End"), [this] {
    pickTime(controllers_->settings()->config().nightEnd, [this](int m) { set({.nightEnd = m}); });
  });
  end->setObjectName(QStringLiteral("settings.night.end"));
  h->addWidget(start);
  h->addWidget(end);
  // The row gets a name so that the focus can be restored near it; its two buttons have names of
  // their own and are found directly.
  c->addWidget(named(new PeluSettingRow(QStringLiteral("Night window"),
                                        nightSubtitle(config.nightStart, config.nightEnd), times, true),
                     QStringLiteral("settings.night")));
  if (phone) {
    // A weak pointer, so the callback does not keep the controller alive. If it is gone, a tap
    // changes nothing but the row.
    std::weak_ptr<SettingsController> weak = controllers_->settings();
    c->addWidget(switchRowOf(
        QStringLiteral("Haptic cues"), QStringLiteral("A soft buzz when a step ends."),
        controllers_->settings()->haptics(),
        [weak](bool v) {
          if (auto s = weak.lock()) s->setHaptics(v).onFailure(reportFailure);
        },
        true, QStringLiteral("settings.haptics")));
  } else {
    // Platforms other than phones get sound cues in place of haptics, and a row that opens the
    // page where the sounds can be heard.
    c->addWidget(switchRowOf(
        QStringLiteral("Sound cues"), QStringLiteral("Soft sounds tell you when to close, open and look."),
        config.soundCues, [this](bool v) { set({.soundCues = v}); }, true, QStringLiteral("settings.sound")));
    auto* hear = new PeluListRow(
        QStringLiteral("Hear the sounds"), [this] { openSoundCues(); }, std::nullopt, std::nullopt, true);
    hear->setObjectName(QStringLiteral("settings.hearSounds"));
    c->addWidget(hear);
  }
  return new SectionCard(content, QStringLiteral("Exercises"));
}

// The theme is read from and written to the controller directly, not through the schedule
// configuration. The call therefore bypasses set() and attaches the failure handler itself.
QWidget* SettingsScreen::appearanceCard() {
  std::weak_ptr<SettingsController> weak = controllers_->settings();
  auto* theme = new PeluSegmented<ThemePreference>({{ThemePreference::light, QStringLiteral("Sunny")},
                                                    {ThemePreference::dark, QStringLiteral("Night")},
                                                    {ThemePreference::system, QStringLiteral("System")}},
                                                   controllers_->settings()->theme(), [weak](const ThemePreference& t) {
                                                     if (auto s = weak.lock()) s->setTheme(t).onFailure(reportFailure);
                                                   });
  theme->setObjectName(QStringLiteral("settings.theme"));
  return new SectionCard(theme, QStringLiteral("Appearance"));
}

// The caller has already unwrapped the optional state. Like the theme, the switch writes straight
// to the controller.
QWidget* SettingsScreen::autostartCard(bool on) {
  std::weak_ptr<SettingsController> weak = controllers_->settings();
  auto* row = switchRowOf(
      QStringLiteral("Start with Windows"), QStringLiteral("Opens quietly in the tray when you sign in."), on,
      [weak](bool v) {
        if (auto s = weak.lock()) s->setAutostart(v).onFailure(reportFailure);
      },
      false, QStringLiteral("settings.autostart"));
  return new SectionCard(row);
}

QWidget* SettingsScreen::aboutCard() {
  auto* row = new PeluListRow(QStringLiteral("About and disclaimer"), [this] { openAbout(); });
  row->setObjectName(QStringLiteral("settings.about"));
  return sectionCard(row, std::nullopt, QMarginsF(10, 6, 10, 6));
}

// Times are minutes since midnight in both directions: 21:00 goes in as 21 × 60 = 1260, and a pick
// of 21:30 comes back as 1290.
void SettingsScreen::pickTime(int minuteOfDay, std::function<void(int)> onPicked) {
  TimeOfDayDialog::open(this, minuteOfDay, std::move(onPicked));
}

// The page is created only once a navigator is found to take it, so nothing leaks when there is
// none. The sound cues and about pages are opened the same way.
void SettingsScreen::openScene() {
  if (auto* nav = PageNavigator::of(this)) nav->push(new SceneScreen(controllers_->settings()));
}

// Uses the configuration as it is at the click. previewSceneId() turns Shuffle or an unavailable
// scene into a concrete id, so the request names one scene. A failure to open is reported and the
// settings page stays usable.
void SettingsScreen::previewRest() {
  const ScheduleConfig& config = controllers_->settings()->config();
  const bool phone = controllers_->scheduler()->isPhone();
  try {
    openRestPreview(this, RestPreviewRequest{config, phone, previewSceneId(config.restScene), "preview", std::nullopt});
  } catch (...) {
    reportFailure(std::current_exception());
  }
}

void SettingsScreen::openSoundCues() {
  if (auto* nav = PageNavigator::of(this)) nav->push(new SoundCuesScreen);
}

void SettingsScreen::openAbout() {
  if (auto* nav = PageNavigator::of(this)) nav->push(new AboutScreen(QString::fromLatin1(kAppVersion)));
}

}  // namespace pelu
