#include "ui/screens/shell/shell_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <chrono>

#include "app/app_controllers.h"
#include "app/desktop_scheduler_controller.h"
#include "app/async/error_reporter.h"
#include "core/scheduler/friction_rules.h"
#include "platform/windows/windows_break_presenter.h"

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

}  // namespace

ShellWindow::ShellWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Pelu Pelu"));
  setObjectName(QStringLiteral("shell.window"));
  resize(480, 760);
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
  layout->setContentsMargins(32, 48, 32, 48);
  auto* title = new QLabel(QStringLiteral("Pelu Pelu"), appPage_);
  QFont f = title->font();
  f.setPointSize(22);
  f.setBold(true);
  title->setFont(f);
  appStatus_ = new QLabel(QStringLiteral("Starting…"), appPage_);
  appStatus_->setObjectName(QStringLiteral("home.status"));
  appStatus_->setWordWrap(true);
  appAction_ = new QPushButton(QStringLiteral("Take a break"), appPage_);
  appAction_->setObjectName(QStringLiteral("home.takeBreak"));
  layout->addWidget(title);
  layout->addSpacing(16);
  layout->addWidget(appStatus_);
  layout->addStretch(1);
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
  layout->setContentsMargins(20, 8, 12, 12);
  pillText_ = new QLabel(pillPage_);
  pillText_->setObjectName(QStringLiteral("pill.text"));
  pillText_->setWordWrap(true);
  pillPostpone_ = new QPushButton(QStringLiteral("Postpone"), pillPage_);
  pillPostpone_->setObjectName(QStringLiteral("pill.postpone"));
  layout->addWidget(pillText_, 1);
  layout->addWidget(pillPostpone_);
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
  breakPage_->setStyleSheet(QStringLiteral("QLabel { color: #fbf6ee; }"));
  auto* layout = new QVBoxLayout(breakPage_);
  layout->setContentsMargins(64, 64, 64, 64);
  breakTitle_ = new QLabel(breakPage_);
  breakTitle_->setObjectName(QStringLiteral("break.title"));
  breakTitle_->setAlignment(Qt::AlignCenter);
  QFont f = breakTitle_->font();
  f.setPointSize(36);
  f.setBold(true);
  breakTitle_->setFont(f);
  breakText_ = new QLabel(breakPage_);
  breakText_->setAlignment(Qt::AlignCenter);
  breakText_->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  auto* done = new QPushButton(QStringLiteral("Done"), breakPage_);
  done->setObjectName(QStringLiteral("break.done"));
  auto* skip = new QPushButton(QStringLiteral("Skip"), breakPage_);
  skip->setObjectName(QStringLiteral("break.skip"));
  buttons->addStretch(1);
  buttons->addWidget(skip);
  buttons->addWidget(done);
  buttons->addStretch(1);
  layout->addStretch(1);
  layout->addWidget(breakTitle_);
  layout->addSpacing(24);
  layout->addWidget(breakText_);
  layout->addStretch(1);
  layout->addLayout(buttons);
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

void ShellWindow::setRoot(std::shared_ptr<AppControllers> controllers, std::shared_ptr<WindowsBreakPresenter> presenter) {
  controllers_ = std::move(controllers);
  presenter_ = std::move(presenter);
  if (presenter_) connect(presenter_.get(), &WindowsBreakPresenter::surfaceChanged, this, &ShellWindow::onSurface);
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

void ShellWindow::refreshApp() {
  if (!controllers_) return;
  auto onboarding = controllers_->onboarding();
  if (!onboarding->onboarded() || !onboarding->disclaimerAcceptedAt()) {
    appStatus_->setText(QStringLiteral("Short breaks for your eyes while you work."));
    appAction_->setText(QStringLiteral("Start"));
    return;
  }
  appAction_->setText(QStringLiteral("Take a break"));
  auto* desktop = dynamic_cast<DesktopSchedulerController*>(controllers_->scheduler().get());
  if (desktop == nullptr) return;
  const auto due = desktop->nextDueIn();
  appStatus_->setText(due ? QStringLiteral("Next break in %1.").arg(inText(*due))
                          : QString::fromStdString(enumText(desktop->phase())));
}

void ShellWindow::onSurface() {
  const SurfaceRef surface = presenter_ ? presenter_->surface() : noSurface();
  if (const PillSurface* pill = pillOf(surface)) {
    pillText_->setText(pill->message ? QString::fromStdString(*pill->message)
                                     : QStringLiteral("%1 in %2").arg(kindTitle(pill->kind), inText(pill->lead)));
    bool offer = pill->showsPostpone();
    if (pill->isHeadsUp() && controllers_) {
      auto* desktop = dynamic_cast<DesktopSchedulerController*>(controllers_->scheduler().get());
      if (desktop != nullptr && desktop->state().pending)
        offer = canPostpone(desktop->config().friction, pill->kind, desktop->state().pending->snoozeCount);
    }
    pillPostpone_->setVisible(offer);
    stack_->setCurrentWidget(pillPage_);
  } else if (const BreakSurface* b = breakOf(surface)) {
    breakTitle_->setText(kindTitle(b->request.kind));
    breakText_->setText(QStringLiteral("Look at something far away for %1 seconds.").arg(b->request.durationSec));
    stack_->setCurrentWidget(breakPage_);
    if (shownBreak_ != surface.get()) {
      shownBreak_ = surface.get();
      breakClock_.start();
      presenter_->report(FeedbackShown{b->request.kind});
    }
  } else {
    shownBreak_ = nullptr;
    stack_->setCurrentWidget(appPage_);
    refreshApp();
  }
  update();
}

void ShellWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool overlay = stack_->currentWidget() == breakPage_;
  p.fillRect(rect(), overlay ? QColor(0x1f, 0x3a, 0x2e) : QColor(0xfb, 0xf6, 0xee));
  if (stack_->currentWidget() == pillPage_) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2b, 0x22, 0x1c), 2.5));
    p.setBrush(QColor(0xff, 0xe0, 0x8a));
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -6), 28, 28);
  }
}

}  // namespace pelu
