/*
 * Builds the main page's widgets once and from then on copies controller state into them. The
 * constructor assembles the column, connects the change signals of three controllers to refresh()
 * and ends by running it, once the builders have filled the widget pointers it uses. refresh()
 * reads the scheduler into one HomeFacts value, derives texts and button states from it and writes
 * only what differs. The iOS return hint stands apart, with its own signal and handler. Break,
 * pause and resume presses go to the scheduler through weak pointers, while navigation pushes new
 * pages that mostly share the same controllers.
 */
#include "ui/screens/home/home_screen.h"

#include <QVBoxLayout>

#include <chrono>

#include "app/app_controllers.h"
#include "app/ios_scheduler_controller.h"
#include "base/error_reporter.h"
#include "core/time/now.h"
#include "ui/kernel/announcer.h"
#include "ui/screens/common/centred_flow_layout.h"
#include "ui/screens/gallery/exercise_gallery_screen.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/common/screen_scroll.h"
#include "ui/screens/home/home_cat.h"
#include "ui/screens/home/today_card.h"
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"
#include "ui/screens/settings/settings_screen.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/stats/stats_screen.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"

namespace pelu {

namespace {

using namespace std::chrono_literals;

// Common end for failed break, pause and resume jobs: the error goes to the reporter under this
// screen's name and the page itself shows nothing.
void reportFailure(std::exception_ptr e) { ErrorReporter::report(e, "HomeScreen"); }

// Sets a label's text and visibility; answers whether anything changed.
bool showLine(PeluLabel* label, QWidget* box, const std::optional<std::string>& text) {
  bool changed = false;
  // A missing text becomes an empty string, so a line that goes away also loses its old words and
  // cannot flash them when it returns.
  const QString t = text ? QString::fromStdString(*text) : QString();
  if (label->text() != t) {
    label->setText(t);
    changed = true;
  }
  // isVisibleTo(parent) asks whether the box would show if its parent did. isVisible() would be
  // false for everything on a page not yet shown, and the comparison would then report changes
  // that did not happen. The box may be the label itself or a wrapper around it.
  if (box->isVisibleTo(box->parentWidget()) != text.has_value()) {
    box->setVisible(text.has_value());
    changed = true;
  }
  return changed;
}

}  // namespace

HomeScreen::HomeScreen(std::shared_ptr<AppControllers> controllers, QWidget* parent)
    : QWidget(parent), controllers_(std::move(controllers)) {
  setObjectName(QStringLiteral("home.screen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScreenScroll(QMargins(20, 4, 20, 28), false, this);
  layout->addWidget(scroll_);
  QVBoxLayout* column = scroll_->column();

  auto* settings = new PeluIconButton(PeluIcons::settings, QStringLiteral("Settings"), [this] { openSettings(); });
  settings->setObjectName(QStringLiteral("home.settings"));
  auto* bar = new PeluAppBar(QStringLiteral("Pelu Pelu"), false, {settings});
  bar->setObjectName(QStringLiteral("home.appBar"));
  column->addWidget(bar);
  // The card exists only when the scheduler really is the iOS one; elsewhere returnHint_ and
  // returnHintText_ stay null, so code outside buildReturnHint() must check them before use.
  if (auto* ios = dynamic_cast<IosSchedulerController*>(controllers_->scheduler().get())) {
    column->addWidget(buildReturnHint(ios));
  }
  column->addWidget(buildHero());
  column->addSpacing(16);
  column->addWidget(buildActions());
  today_ = new TodayCard;
  column->addWidget(sectionCard(today_, QStringLiteral("Today"), QMarginsF(16, 16, 16, 16)));
  column->addWidget(buildNavCard());
  column->addSpacing(22);
  column->addWidget(textLine(QString::fromUtf8(kHomeFooter), PeluTokens::caption(), &PeluTokens::inkMuted,
                             "home.footer", Qt::AlignHCenter | Qt::AlignTop));
  column->addStretch(1);

  // One handler serves all three sources, since a refresh re-reads everything anyway. Passing
  // `this` as the context lets Qt drop the connections when the page is destroyed.
  auto onChange = [this] { refresh(); };
  connect(controllers_->scheduler().get(), &SchedulerController::changed, this, onChange);
  connect(controllers_->stats().get(), &StatsController::changed, this, onChange);
  connect(controllers_->settings().get(), &SettingsController::changed, this, onChange);
  // Has to come after the builders: refresh() uses headline_, cat_, takeBreak_, today_ and the
  // buttons without null checks.
  refresh();
}

HomeScreen::~HomeScreen() = default;

QWidget* HomeScreen::buildHero() {
  auto* hero = new QWidget;
  auto* column = new QVBoxLayout(hero);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The cat starts in the state the scheduler is in now, so a page opened during a sleeping phase
  // does not begin with an awake cat.
  const HomeFacts facts = homeFactsOf(*controllers_->scheduler());
  cat_ = new HomeCat(homeCatSleeps(facts));
  column->addWidget(cat_, 0, Qt::AlignHCenter);
  column->addSpacing(6);
  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
  // The labels start empty and get their words from refresh(). An empty headline is also how
  // refresh() recognises the first fill, so don't give it a placeholder text.
  headline_ = textLine(QString(), PeluTokens::title(), &PeluTokens::ink, "home.status", centred);
  detail_ = textLine(QString(), PeluTokens::body2(), &PeluTokens::inkMuted, "home.detail", centred);
  // The rest line sits in a box of its own so that its 6 px top margin disappears together with
  // it; hiding only the label would leave the gap.
  restBox_ = new QWidget;
  auto* restLayout = new QVBoxLayout(restBox_);
  restLayout->setContentsMargins(0, 6, 0, 0);
  rest_ = textLine(QString(), PeluTokens::caption(), &PeluTokens::inkMuted, "home.rest", centred);
  restLayout->addWidget(rest_);
  column->addWidget(headline_);
  column->addWidget(detail_);
  column->addWidget(restBox_);
  return hero;
}

QWidget* HomeScreen::buildReturnHint(IosSchedulerController* ios) {
  returnHintText_ = textLine(QString(), PeluTokens::cardTitle(), &PeluTokens::ink, "home.returnHint.text");
  auto* card = new SectionCard(returnHintText_);
  card->setObjectName(QStringLiteral("home.returnHint"));
  card->setPadding(QMarginsF(16, 16, 16, 16));
  card->setMargin(QMarginsF(0, 16, 0, 16));
  // The tap handler holds the scheduler weakly, so the card does not prolong its life, and a tap
  // after the scheduler is gone does nothing.
  std::weak_ptr<SchedulerController> weak = controllers_->scheduler();
  card->setOnTap([weak] {
    if (auto s = weak.lock())
      if (auto* c = dynamic_cast<IosSchedulerController*>(s.get())) c->clearReturnHint();
  });
  returnHint_ = card;
  // The hint follows its own signal and does not pass through refresh(), so it is also updated
  // while the page is hidden.
  auto follow = [this, ios] {
    const std::optional<std::string>& hint = ios->returnHint();
    returnHintText_->setText(hint ? QString::fromStdString(*hint) : QString());
    returnHint_->setVisible(hint.has_value());
  };
  connect(ios, &IosSchedulerController::returnHintChanged, this, follow);
  // Picks up a hint that was set before the connection existed; without this call the card would
  // keep its initial state until the next signal.
  follow();
  return card;
}

QWidget* HomeScreen::buildActions() {
  auto* actions = new QWidget;
  auto* column = new QVBoxLayout(actions);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Created without an action. refresh() attaches one when a break can be taken and removes it
  // again when not.
  takeBreak_ = new PeluPrimaryButton(QStringLiteral("Take a break now"));
  takeBreak_->setObjectName(QStringLiteral("home.takeBreak"));
  column->addWidget(takeBreak_);

  // Wraps the pause and resume buttons with their 8 px top margin, so hiding this one widget takes
  // the space away too.
  buttonRow_ = new QWidget;
  auto* rowBox = new QVBoxLayout(buttonRow_);
  rowBox->setContentsMargins(0, 8, 0, 0);
  auto* flow = new CentredFlowLayout(2, 2);
  rowBox->addLayout(flow);
  auto scheduler = controllers_->scheduler();
  std::weak_ptr<SchedulerController> weak = scheduler;
  // Turns a scheduler call into a button callback. The weak pointer is locked at the press, not
  // here, and the resulting shared pointer keeps the scheduler alive during the call. Whatever
  // `run` returns must offer onFailure(), which is why the lambdas below return their job instead
  // of dropping it.
  auto command = [weak](auto run) {
    return [weak, run] {
      if (auto s = weak.lock()) run(*s).onFailure(reportFailure);
    };
  };
  resume_ = new PeluTextButton(QStringLiteral("Resume"), command([](SchedulerController& s) { return s.resume(); }));
  resume_->setObjectName(QStringLiteral("home.resume"));
  pause30_ = new PeluTextButton(QStringLiteral("Pause 30 min"),
                                command([](SchedulerController& s) { return s.pauseFor(30min); }));
  pause30_->setObjectName(QStringLiteral("home.pause30"));
  pause60_ = new PeluTextButton(QStringLiteral("Pause 1 hour"),
                                command([](SchedulerController& s) { return s.pauseFor(60min); }));
  pause60_->setObjectName(QStringLiteral("home.pause60"));
  pauseTomorrow_ = new PeluTextButton(QStringLiteral("Until tomorrow"),
                                      command([](SchedulerController& s) { return s.pauseUntilTomorrow(); }));
  pauseTomorrow_->setObjectName(QStringLiteral("home.pauseTomorrow"));
  for (QWidget* b : {static_cast<QWidget*>(resume_), static_cast<QWidget*>(pause30_), static_cast<QWidget*>(pause60_),
                     static_cast<QWidget*>(pauseTomorrow_)})
    flow->addWidget(b);
  column->addWidget(buttonRow_);
  return actions;
}

QWidget* HomeScreen::buildNavCard() {
  auto* rows = new QWidget;
  auto* column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(navRow(
      PeluIcons::stats, QStringLiteral("Stats"), [this] { openStats(); }, false, "home.stats"));
  column->addWidget(navRow(
      PeluIcons::eye, QStringLiteral("Exercise gallery"), [this] { openGallery(); }, true, "home.gallery"));
  // This row depends on the platform kind in the scheduler's services, whereas the return hint
  // depends on the scheduler's type; a test double may satisfy one without the other.
  if (controllers_->scheduler()->services().kind == PlatformKind::ios)
    column->addWidget(navRow(
        PeluIcons::bolt, QStringLiteral("Shortcut setup"), [this] { openIosGuide(); }, true, "home.iosGuide"));
  // Opens the same page as the app bar's button. The name "home.settings" belongs to that button,
  // so this row is given none.
  column->addWidget(navRow(
      PeluIcons::settings, QStringLiteral("Settings"), [this] { openSettings(); }, true));
  return sectionCard(rows, std::nullopt, QMarginsF(10, 6, 10, 6));
}

// Catches up on changes skipped while hidden. Qt has already marked the widget visible when this
// event arrives, so the guard in refresh() lets the call through.
void HomeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

// The guard lets the constructor's call pass although the page is not visible yet, because
// refreshes_ is still 0; later calls need a visible page.
void HomeScreen::refresh() {
  // Hidden in the tray, under an overlay or under another page: caught up on the next show.
  if (!isVisible() && refreshes_ > 0) return;
  // Read once, so the headline, detail, cat and buttons all describe the same moment.
  const HomeFacts facts = homeFactsOf(*controllers_->scheduler());
  bool changed = false;

  const QString headline = QString::fromStdString(homeHeadline(facts));
  if (headline_->text() != headline) {
    const bool first = headline_->text().isEmpty();
    headline_->setText(headline);
    changed = true;
    // A live region: assistive technology hears every change after the first.
    if (!first) Announcer::say(headline_, headline);
  }
  // `|=` evaluates its right side even when `changed` is already true. A short-circuiting `||`
  // would skip the remaining updates after the first difference.
  changed |= showLine(detail_, detail_, homeDetail(facts));
  changed |= showLine(rest_, restBox_, homeRestLine(facts));
  if (cat_->sleeping() != homeCatSleeps(facts)) {
    cat_->setSleeping(homeCatSleeps(facts));
    changed = true;
  }

  const bool canTake = homeTakeBreakEnabled(facts);
  // The button's own action serves as the remembered state, so the callback is replaced only when
  // availability flips, not at each refresh. An empty function takes the action away.
  if (takeBreak_->hasAction() != canTake) {
    std::weak_ptr<SchedulerController> weak = controllers_->scheduler();
    takeBreak_->setOnPressed(canTake ? std::function<void()>([weak] {
      if (auto s = weak.lock()) s->takeBreakNow(BreakKind::micro).onFailure(reportFailure);
    })
                                     : std::function<void()>());
    changed = true;
  }
  const HomeButtons buttons = homeButtons(facts);
  // Compares against the parent for the same reason as showLine(): with buttonRow_ hidden,
  // isVisible() would be false for its buttons whatever their own setting.
  auto setShown = [&](QWidget* w, bool on) {
    if (w->isVisibleTo(w->parentWidget()) == on) return;
    w->setVisible(on);
    changed = true;
  };
  // The row and its buttons are switched separately. With HomeButtons::resume the row and Resume
  // show and the three pauses hide; with pauses it is the reverse inside the row; with none the
  // row hides as well.
  setShown(buttonRow_, buttons != HomeButtons::none);
  setShown(resume_, buttons == HomeButtons::resume);
  for (QWidget* b :
       {static_cast<QWidget*>(pause30_), static_cast<QWidget*>(pause60_), static_cast<QWidget*>(pauseTomorrow_)})
    setShown(b, buttons == HomeButtons::pauses);

  changed |= today_->show(todayLines(controllers_->stats()->today(), controllers_->settings()->config()));
  (void)changed;
  // Counted at the end, and from 1 on the visibility guard applies.
  ++refreshes_;
}

// The page is created only once a navigator is found, so without one the press does nothing and no
// page is allocated. The other open methods work the same way.
void HomeScreen::openSettings() {
  if (auto* nav = PageNavigator::of(this)) nav->push(new SettingsScreen(controllers_));
}

void HomeScreen::openStats() {
  if (auto* nav = PageNavigator::of(this)) nav->push(new StatsScreen(controllers_));
}

void HomeScreen::openIosGuide() {
  // The guide offers every app of the table from here.
  if (auto* nav = PageNavigator::of(this)) nav->push(new IosShortcutGuideScreen({}));
}

// The catalogue is worked out at the moment of opening from the configuration, the wall clock and
// the device type. The gallery receives this list instead of the controllers that the settings and
// stats pages get.
void HomeScreen::openGallery() {
  const auto& config = controllers_->settings()->config();
  const std::vector<Exercise> exercises =
      homeGalleryCatalog(config, controllers_->scheduler()->clock().wall, controllers_->scheduler()->isPhone());
  if (auto* nav = PageNavigator::of(this))
    nav->push(new ExerciseGalleryScreen(controllers_->scheduler()->isPhone(), exercises, config));
}

}  // namespace pelu
