#include "ui/screens/shell/shell_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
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

QString kindTitle(BreakKind kind) {
  switch (kind) {
    case BreakKind::micro: return QStringLiteral("Eye break");
    case BreakKind::short_: return QStringLiteral("Rest break");
    case BreakKind::long_: return QStringLiteral("Long rest");
  }
  return {};
}

QString inText(Micros d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  return s < 60 ? QStringLiteral("%1 s").arg(s) : QStringLiteral("%1 min").arg(s / 60);
}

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

// The cat's still faces: looking at the user on the app page and in the pill, looking up and
// away on the break page.
// The cats stay within the half tier of the sheets (134 px at pixel ratio 1), which start-up
// decodes once and keeps: showing the window never decodes the full-size head sheet.
constexpr double kAppCatWidth = 134;
constexpr double kPillCatWidth = 44;
constexpr double kBreakCatWidth = 134;
constexpr CatPose kBreakCatPose{-1, -1, 0, CatFace::eyes};

// The pill: insets, gaps and the trailing button's widest size, and the hard shadow the pill
// window keeps below the stadium.
constexpr int kPillInsetLeft = 12;
constexpr int kPillInsetRight = 10;
constexpr int kPillGap = 10;
constexpr int kPillTrailingMax = 116;
constexpr int kPillShadow = geometry::kPillShadow;

constexpr int kBreakCardWidth = 600;
constexpr int kBreakDoneWidth = 240;

}  // namespace

ShellBreakContent ShellBreakContent::of(const BreakRequest& request) {
  ShellBreakContent content;
  content.title = kindTitle(request.kind);
  content.message = QStringLiteral("Look at something far away for %1 seconds.").arg(request.durationSec);
  if (request.exerciseId.empty()) return content;
  try {
    ExerciseOptions options;
    options.desktop = true;
    Exercise exercise = buildExercise(request.exerciseId, request.durationSec, options);
    if (request.blinkSet) exercise = appendBlinkSet(exercise, options);
    if (exercise.steps.empty()) return content;
    content.title = QString::fromStdString(exercise.title);
    content.exercise = std::move(exercise);
  } catch (const std::exception&) {
    // An id or length the catalog cannot build keeps the plain message.
  }
  return content;
}

std::pair<QString, QString> ShellBreakContent::stepAt(Micros elapsed) const {
  if (!exercise) return {message, QString()};
  const int count = static_cast<int>(exercise->steps.size());
  const ExerciseStep& step = exercise->steps[static_cast<std::size_t>(std::min(exercise->stepIndexAt(elapsed), count - 1))];
  return {QString::fromStdString(step.text), step.caption ? QString::fromStdString(*step.caption) : QString()};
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

ShellWindow::~ShellWindow() = default;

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
  pillPage_ = new QWidget(this);
  pillPage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* layout = new QHBoxLayout(pillPage_);
  // The pill is the window less the hard shadow below it.
  layout->setContentsMargins(kPillInsetLeft, 0, kPillInsetRight, kPillShadow);
  layout->setSpacing(kPillGap);
  auto* cat = new PaintedCat(kPillCatWidth, CatVariant::head, pillPage_);
  cat->setObjectName(QStringLiteral("pill.cat"));
  auto* text = new ShellLabel(PeluTokens::pill(), &PeluTokens::ink, pillPage_);
  text->setMaxLines(2);
  text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  text->setObjectName(QStringLiteral("pill.text"));
  pillText_ = text;
  pillPostpone_ = new ShellButton(ShellButton::Kind::text, QStringLiteral("Postpone"), pillPage_);
  pillPostpone_->setObjectName(QStringLiteral("pill.postpone"));
  pillPostpone_->setMaximumWidth(kPillTrailingMax);
  layout->addWidget(cat, 0, Qt::AlignVCenter);
  layout->addWidget(pillText_, 1);
  layout->addWidget(pillPostpone_, 0, Qt::AlignVCenter);
  connect(pillPostpone_, &QPushButton::clicked, this, [this] {
    if (!presenter_) return;
    const PillSurface* pill = pillOf(presenter_->surface());
    if (pill == nullptr) return;
    if (pill->isHeadsUp()) {
      const Friction friction = controllers_ ? controllers_->scheduler()->config().friction : Friction::balanced;
      presenter_->postponeFromPill(FrictionPolicy::longestSnoozeFor(friction, pill->kind));
    } else {
      presenter_->noticeAction();
    }
  });
  stack_->addWidget(pillPage_);
}

void ShellWindow::buildBreak() {
  breakPage_ = new QWidget(this);
  breakPage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* layout = new QVBoxLayout(breakPage_);
  layout->setContentsMargins(48, 48, 48, 48);
  layout->setSpacing(0);

  auto* card = new ShellCard(breakPage_);
  card->setMaximumWidth(kBreakCardWidth);
  card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* cardLayout = cardColumn(card, 40, 32);
  auto* cat = new PaintedCat(kBreakCatWidth, CatVariant::head, card);
  cat->setPose(kBreakCatPose);
  cat->setObjectName(QStringLiteral("break.cat"));
  auto* title = centredLabel(PeluTokens::stepTitle(), &PeluTokens::inkMuted, card, "break.title");
  breakTitle_ = title;
  auto* text = centredLabel(PeluTokens::stepCopy(), &PeluTokens::ink, card, "break.text");
  breakText_ = text;
  auto* caption = centredLabel(PeluTokens::stepCaption(), &PeluTokens::inkMuted, card, "break.caption");
  breakCaption_ = caption;
  // The caption comes with its gap; both go when a step has none.
  breakCaptionBox_ = new QWidget(card);
  auto* captionLayout = new QVBoxLayout(breakCaptionBox_);
  captionLayout->setContentsMargins(0, 10, 0, 0);
  captionLayout->addWidget(caption);
  cardLayout->addWidget(cat, 0, Qt::AlignHCenter);
  cardLayout->addSpacing(20);
  cardLayout->addWidget(breakTitle_);
  cardLayout->addSpacing(8);
  cardLayout->addWidget(breakText_);
  cardLayout->addWidget(breakCaptionBox_);

  auto* done = new ShellButton(ShellButton::Kind::primary, QStringLiteral("Done"), breakPage_);
  done->setObjectName(QStringLiteral("break.done"));
  done->setFixedWidth(kBreakDoneWidth);
  auto* skip = new ShellButton(ShellButton::Kind::text, QStringLiteral("Skip"), breakPage_);
  skip->setObjectName(QStringLiteral("break.skip"));
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(16);
  buttons->addStretch(1);
  // Skip is centred on Done's body, above the room Done keeps for its shadow.
  auto* skipBox = new QVBoxLayout;
  skipBox->setContentsMargins(0, 0, 0, ShellCard::kShadow);
  skipBox->addWidget(skip, 0, Qt::AlignVCenter);
  buttons->addLayout(skipBox);
  buttons->addWidget(done, 0, Qt::AlignVCenter);
  buttons->addStretch(1);

  layout->addStretch(1);
  layout->addWidget(card, 0, Qt::AlignHCenter);
  layout->addSpacing(36);
  layout->addLayout(buttons);
  layout->addStretch(1);

  breakStepTimer_ = new QTimer(this);
  breakStepTimer_->setSingleShot(true);
  connect(breakStepTimer_, &QTimer::timeout, this, &ShellWindow::showBreakStep);
  connect(done, &QPushButton::clicked, this, [this] {
    const BreakSurface* b = presenter_ ? breakOf(presenter_->surface()) : nullptr;
    if (b == nullptr) return;
    const std::int64_t seconds = breakClock_.isValid() ? breakClock_.elapsed() / 1000 : 0;
    presenter_->report(FeedbackCompleted{b->request.kind, seconds, 0, false, false});
  });
  connect(skip, &QPushButton::clicked, this, [this] {
    const BreakSurface* b = presenter_ ? breakOf(presenter_->surface()) : nullptr;
    if (b != nullptr) presenter_->report(FeedbackSkipped{b->request.kind});
  });
  stack_->addWidget(breakPage_);
}

void ShellWindow::showBreakStep() {
  const Micros elapsed = breakClock_.isValid() ? Micros(breakClock_.nsecsElapsed() / 1000) : Micros(0);
  const auto [text, caption] = breakContent_.stepAt(elapsed);
  breakText_->setText(text);
  breakCaption_->setText(caption);
  breakCaptionBox_->setVisible(!caption.isEmpty());
  // Wake once at the next step's start; none after the last step or without an exercise.
  breakStepTimer_->stop();
  if (!breakContent_.exercise || stack_->currentWidget() != breakPage_) return;
  const Exercise& exercise = *breakContent_.exercise;
  const int next = exercise.stepIndexAt(elapsed) + 1;
  if (next >= static_cast<int>(exercise.steps.size())) return;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(exercise.stepStart(next) - elapsed);
  breakStepTimer_->start(static_cast<int>(std::max<std::int64_t>(wait.count(), 1)));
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
    pillText_->setText(pill->message ? QString::fromStdString(*pill->message)
                                     : QStringLiteral("%1 in %2").arg(kindTitle(pill->kind), inText(pill->lead)));
    bool offer = pill->showsPostpone();
    if (pill->isHeadsUp() && controllers_) {
      const auto& scheduler = controllers_->scheduler();
      if (const std::optional<int> snoozes = scheduler->pendingSnoozeCount())
        offer = canPostpone(scheduler->config().friction, pill->kind, *snoozes);
    }
    pillPostpone_->setVisible(offer);
    breakStepTimer_->stop();
    stack_->setCurrentWidget(pillPage_);
  } else if (const BreakSurface* b = breakOf(surface)) {
    stack_->setCurrentWidget(breakPage_);
    if (shownBreak_ != surface.get()) {
      shownBreak_ = surface.get();
      breakClock_.start();
      breakContent_ = ShellBreakContent::of(b->request);
      breakTitle_->setText(breakContent_.title);
      showBreakStep();
      presenter_->report(FeedbackShown{b->request.kind});
    }
  } else {
    shownBreak_ = nullptr;
    breakStepTimer_->stop();
    stack_->setCurrentWidget(appPage_);
    refreshApp();
  }
  update();
}

void ShellWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const PeluTokens& tokens = PeluTokens::of(this);
  if (stack_->currentWidget() != pillPage_) {
    p.fillRect(rect(), tokens.background);
    return;
  }
  // The pill window: the stadium sticker on a backdrop in the shadow colour, which the window's
  // shape leaves visible only as the hard shadow below the stadium.
  p.fillRect(rect(), tokens.shadow);
  const QRectF pill(0, 0, width(), std::max(0, height() - kPillShadow));
  StickerDecoration::of(tokens, tokens.surface, pill.height() / 2, std::nullopt).paint(&p, pill);
}

}  // namespace pelu
