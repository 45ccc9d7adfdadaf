#include "ui/screens/shell/shell_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

#include "app/app_controllers.h"
#include "app/scheduler_controller.h"
#include "base/error_reporter.h"
#include "core/exercises/catalog.h"
#include "core/scheduler/friction_rules.h"
#include "platform/interfaces/overlay_host.h"
#include "platform/interfaces/tray_status.h"
#include "platform/interfaces/window_geometry.h"
#include "ui/break/break_screen.h"
#include "ui/break/pills.h"
#include "ui/cat/cat_scope.h"
#include "ui/cat/painted_cat.h"
#include "ui/screens/shell/shell_widgets.h"
#include "ui/theme/pelu_fonts.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/sticker_decoration.h"

namespace pelu {

namespace {

void report(std::exception_ptr e) { ErrorReporter::report(e, "ShellWindow"); }

// A line of the cards: centred, in `style` and `role`, named `key`.
ShellLabel* centredLabel(const PeluTextStyle& style, PeluColorRole role, QWidget* card, const char* key) {
  auto* label = new ShellLabel(style, role, card);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setObjectName(QLatin1String(key));
  return label;
}

// The column of a card: `side` and `ends` around the content, the hard shadow below it.
QVBoxLayout* cardColumn(ShellCard* card, int side, int ends) {
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(side, ends, side, ends + ShellCard::kShadow);
  column->setSpacing(0);
  return column;
}

// The app page's cat stays within the half tier of the sheets (134 px at pixel ratio 1), which
// start-up decodes once and keeps: showing the window never decodes the full-size head sheet.
constexpr double kAppCatWidth = 134;

}  // namespace

std::shared_ptr<const Exercise> shellExerciseFor(const BreakRequest& request, const AppControllers* controllers) {
  if (controllers != nullptr) {
    try {
      return std::make_shared<const Exercise>(controllers->scheduler()->exerciseFor(request));
    } catch (const std::exception&) {
      // An id the catalog cannot build: the kind's own exercise below.
    }
  }
  ExerciseOptions options;
  options.desktop = true;
  const std::int64_t seconds = std::clamp<std::int64_t>(request.durationSec, 1, kMaxExerciseSec);
  const char* fallback = request.kind == BreakKind::micro ? "far_look_blinks"
                         : request.kind == BreakKind::short_ ? "short_break"
                                                             : "long_break";
  for (const std::string& id : {request.exerciseId, std::string(fallback)}) {
    if (id.empty()) continue;
    try {
      Exercise exercise = buildExercise(id, seconds, options);
      if (request.blinkSet && request.kind == BreakKind::micro) exercise = appendBlinkSet(exercise, options);
      return std::make_shared<const Exercise>(std::move(exercise));
    } catch (const std::exception&) {
    }
  }
  return std::make_shared<const Exercise>();
}

ShellWindow::ShellWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Pelu Pelu"));
  setObjectName(QStringLiteral("shell.window"));
  PeluFonts::ensureRegistered();
  if (TokenScope::appTokens() == nullptr) TokenScope::set(this, PeluTokens::light());
  resize(480, 760);
  // Every cat of the window follows the pointer anywhere over it.
  new CatScope(this, true);
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  // The window takes the size of its mode (app, pill, full screen); no page may hold it larger.
  stack_->setSizeConstraint(QLayout::SetNoConstraint);
  buildApp();
  buildPill();
  buildBreak();
  stack_->setCurrentWidget(appPage_);
}

ShellWindow::~ShellWindow() {
  // The break screen goes while the window's members still stand: a report it owes is passed on.
  const QList<BreakScreen*> screens = breakPage_->findChildren<BreakScreen*>(Qt::FindDirectChildrenOnly);
  for (BreakScreen* screen : screens) delete screen;
}

void ShellWindow::buildApp() {
  appPage_ = new QWidget(this);
  appPage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* layout = new QVBoxLayout(appPage_);
  layout->setContentsMargins(24, 12, 24, 32);
  layout->setSpacing(0);
  auto* bar = new PeluAppBar(QStringLiteral("Pelu Pelu"), false, {}, appPage_);
  bar->setObjectName(QStringLiteral("home.title"));

  auto* card = new ShellCard(appPage_);
  auto* cardLayout = cardColumn(card, 24, 28);
  auto* cat = new PaintedCat(kAppCatWidth, CatVariant::head, card);
  cat->setObjectName(QStringLiteral("home.cat"));
  auto* status = centredLabel(PeluTokens::cardTitle(), &PeluTokens::ink, card, "home.status");
  status->setText(QStringLiteral("Starting…"));
  appStatus_ = status;
  cardLayout->addWidget(cat, 0, Qt::AlignHCenter);
  cardLayout->addSpacing(20);
  cardLayout->addWidget(appStatus_);

  appAction_ = new ShellButton(ShellButton::Kind::primary, QStringLiteral("Take a break"), appPage_);
  appAction_->setObjectName(QStringLiteral("home.takeBreak"));
  layout->addWidget(bar);
  layout->addStretch(1);
  layout->addWidget(card);
  layout->addStretch(1);
  layout->addSpacing(24);
  layout->addWidget(appAction_);
  connect(appAction_, &QPushButton::clicked, this, [this] {
    if (!controllers_) return;
    auto onboarding = controllers_->onboarding();
    if (!onboarding->onboarded() || !onboarding->disclaimerAcceptedAt()) {
      // A plain first run: accept and finish in one step (the onboarding pages come later).
      onboarding->acceptDisclaimer().then([onboarding] { return onboarding->finish(); }).onFailure(report);
      return;
    }
    controllers_->scheduler()->takeBreakNow(BreakKind::micro).onFailure(report);
  });
  stack_->addWidget(appPage_);
}

void ShellWindow::buildPill() {
  pillPage_ = new PillWindowBackdrop(nullptr, this);
  pillPage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  stack_->addWidget(pillPage_);
}

void ShellWindow::buildBreak() {
  breakPage_ = new QWidget(this);
  breakPage_->setObjectName(QStringLiteral("shell.breakPage"));
  breakPage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* layout = new QVBoxLayout(breakPage_);
  layout->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(breakPage_);
}

QWidget* ShellWindow::pill() const { return pillPage_->child(); }

BreakScreen* ShellWindow::breakScreen() const { return breakScreen_.data(); }

void ShellWindow::showPill(const SurfaceRef& surface, const PillSurface& pill) {
  if (shownPill_ == surface.get() && pillPage_->child() != nullptr) return;
  shownPill_ = surface.get();
  QPointer<ShellWindow> self(this);
  if (pill.isHeadsUp()) {
    bool offer = pill.showsPostpone();
    Friction friction = Friction::balanced;
    if (controllers_) {
      const auto& scheduler = controllers_->scheduler();
      friction = scheduler->config().friction;
      if (const std::optional<int> snoozes = scheduler->pendingSnoozeCount())
        offer = canPostpone(friction, pill.kind, *snoozes);
    }
    std::function<void()> postpone;
    if (offer) {
      const Micros length = HeadsUpPill::postponeFor(friction, pill.kind);
      postpone = [self, length] {
        if (self && self->presenter_) self->presenter_->postponeFromPill(length);
      };
    }
    pillPage_->setChild(new HeadsUpPill(pill.kind, pill.lead, std::move(postpone)));
  } else {
    std::function<void()> postpone;
    if (pill.showsPostpone()) postpone = [self] {
        if (self && self->presenter_) self->presenter_->noticeAction();
      };
    pillPage_->setChild(new NoticePill(QString::fromStdString(pill.message.value_or(std::string())), std::move(postpone)));
  }
}

void ShellWindow::showBreak(const SurfaceRef& surface, const BreakSurface& shown) {
  if (shownBreak_ == surface.get() && breakScreen_) return;
  dropBreakScreen();
  shownBreak_ = surface.get();
  const BreakRequest& request = shown.request;
  const std::shared_ptr<const Exercise> exercise = shellExerciseFor(request, controllers_.get());
  const ScheduleConfig config =
      controllers_ ? controllers_->scheduler()->config() : ScheduleConfig::forPlatform(PlatformKind::windows);
  BreakScreenOptions options;
  options.canSnooze = true;
  if (controllers_) {
    if (const std::optional<int> snoozes = controllers_->scheduler()->pendingSnoozeCount())
      options.canSnooze = canPostpone(request.friction, request.kind, *snoozes);
  }
  // Reports name the screen that made them (a replaced screen may still owe one).
  QPointer<ShellWindow> self(this);
  auto reporter = std::make_shared<BreakScreen*>(nullptr);
  auto sink = [self, reporter](const BreakFeedback& feedback) {
    if (self) self->onBreakFeedback(*reporter, feedback);
  };
  auto* screen = new BreakScreen(request, exercise, config, sink, options, breakPage_);
  *reporter = screen;
  breakScreen_ = screen;
  breakPage_->layout()->addWidget(screen);
  screen->show();
  screen->setFocus();
}

void ShellWindow::dropBreakScreen() {
  if (!breakScreen_) return;
  BreakScreen* old = breakScreen_;
  breakScreen_ = nullptr;
  old->hide();
  // Deleted on a later turn: a report it still owes then arrives outside any of its callbacks.
  old->deleteLater();
}

void ShellWindow::onBreakFeedback(BreakScreen* screen, const BreakFeedback& feedback) {
  if (!presenter_) return;
  const bool current = screen != nullptr && screen == breakScreen_;
  if (!current) {
    // A report owed by a screen already replaced: passed on only while no other break is up,
    // so it can never end a newer break.
    if (breakOf(presenter_->surface()) != nullptr) return;
  }
  presenter_->report(feedback);
}

void ShellWindow::setRoot(std::shared_ptr<AppControllers> controllers, std::shared_ptr<OverlayHost> presenter) {
  controllers_ = std::move(controllers);
  presenter_ = std::move(presenter);
  if (presenter_) connect(presenter_.get(), &OverlayHost::surfaceChanged, this, &ShellWindow::onSurface);
  if (controllers_) {
    connect(controllers_->scheduler().get(), &SchedulerController::changed, this, &ShellWindow::refreshApp);
    connect(controllers_->onboarding().get(), &OnboardingController::changed, this, &ShellWindow::refreshApp);
  }
  refreshApp();
  onSurface();
}

QString ShellWindow::pageName() const {
  QWidget* current = stack_->currentWidget();
  if (current == pillPage_) return QStringLiteral("pill");
  if (current == breakPage_) return QStringLiteral("break");
  return QStringLiteral("app");
}

void ShellWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshApp();
}

void ShellWindow::refreshApp() {
  // Hidden in the tray the page is brought up to date when the window shows again.
  if (!controllers_ || !isVisible()) return;
  auto onboarding = controllers_->onboarding();
  if (!onboarding->onboarded() || !onboarding->disclaimerAcceptedAt()) {
    appStatus_->setText(QStringLiteral("Short breaks for your eyes while you work."));
    appAction_->setLabel(QStringLiteral("Start"));
    return;
  }
  appAction_->setLabel(QStringLiteral("Take a break"));
  const auto& scheduler = controllers_->scheduler();
  // The tray's words, so the window and the tray never disagree.
  appStatus_->setText(QString::fromStdString(trayStatusLabel(scheduler->trayStatus(), scheduler->clock().wall)) + ".");
}

void ShellWindow::onSurface() {
  const SurfaceRef surface = presenter_ ? presenter_->surface() : noSurface();
  if (const PillSurface* pill = pillOf(surface)) {
    dropBreakScreen();
    shownBreak_ = nullptr;
    showPill(surface, *pill);
    stack_->setCurrentWidget(pillPage_);
  } else if (const BreakSurface* b = breakOf(surface)) {
    shownPill_ = nullptr;
    pillPage_->setChild(nullptr);
    showBreak(surface, *b);
    stack_->setCurrentWidget(breakPage_);
  } else {
    shownPill_ = nullptr;
    shownBreak_ = nullptr;
    pillPage_->setChild(nullptr);
    dropBreakScreen();
    stack_->setCurrentWidget(appPage_);
    refreshApp();
  }
  update();
}

void ShellWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const PeluTokens& tokens = PeluTokens::of(this);
  // The pill page's backdrop is the shadow colour; everything else stands on the background.
  p.fillRect(rect(), stack_->currentWidget() == pillPage_ ? tokens.shadow : tokens.background);
}

}  // namespace pelu
