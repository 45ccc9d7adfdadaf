// The plain views behind the overlay seam: a break card with the exercise's steps, Done and
// Skip, and a pill with the cat's head, one text and an optional Postpone.
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "platform/interfaces/window_geometry.h"
#include "ui/cat/painted_cat.h"
#include "ui/screens/shell/overlay_views.h"
#include "ui/screens/shell/shell_widgets.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/sticker_decoration.h"

namespace pelu {

namespace {

// The switch has no default, and the return after it only covers a value outside the cases, which
// gives an empty title.
QString kindTitle(BreakKind kind) {
  switch (kind) {
    case BreakKind::micro: return QStringLiteral("Eye break");
    case BreakKind::short_: return QStringLiteral("Rest break");
    case BreakKind::long_: return QStringLiteral("Long rest");
  }
  return {};
}

// The text sits at the top of its label, so any spare height falls below the words. The object
// name lets other code find the label with findChild.
ShellLabel* centredLabel(const PeluTextStyle& style, PeluColorRole role, QWidget* parent, const char* key) {
  auto* label = new ShellLabel(style, role, parent);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setObjectName(QLatin1String(key));
  return label;
}

// ShellCard paints its box kShadow shorter than the widget, so the bottom margin is larger by that
// much. With ends = 32 the margins are 32 above and 36 below, which leaves 32 px inside the
// painted box on both sides.
QVBoxLayout* cardColumn(ShellCard* card, int side, int ends) {
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(side, ends, side, ends + ShellCard::kShadow);
  column->setSpacing(0);
  return column;
}

// The cats stay within the half tier of the sheets, which start-up decodes once and keeps.
constexpr double kPillCatWidth = 44;
constexpr double kBreakCatWidth = 134;
constexpr CatPose kBreakCatPose{-1, -1, 0, CatFace::eyes};
constexpr int kPillInsetLeft = 12;
constexpr int kPillInsetRight = 10;
constexpr int kPillGap = 10;
// Caps the Postpone button, so that the text, the only stretching item in the row, keeps the
// remaining width.
constexpr int kPillTrailingMax = 116;
constexpr int kPillShadow = geometry::kPillShadow;
constexpr int kBreakCardWidth = 600;
constexpr int kBreakDoneWidth = 240;

// The break's time runs from its first painted frame, not from construction. Steps are chosen from
// that clock, and the view reports one closing feedback, either completed or skipped. It does not
// close itself; that is left to whoever receives the feedback.
class PlainBreakView final : public QWidget {
 public:
  explicit PlainBreakView(BreakViewArgs args) : args_(std::move(args)) {
    setObjectName(QStringLiteral("break.screen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 48, 48, 48);
    layout->setSpacing(0);
    auto* card = new ShellCard(this);
    card->setMaximumWidth(kBreakCardWidth);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = cardColumn(card, 40, 32);
    auto* cat = new PaintedCat(kBreakCatWidth, CatVariant::head, card);
    cat->setPose(kBreakCatPose);
    cat->setObjectName(QStringLiteral("break.cat"));
    auto* title = centredLabel(PeluTokens::stepTitle(), &PeluTokens::inkMuted, card, "break.title");
    // An exercise without a title falls back to the name of the break kind.
    title->setText(args_.exercise.title.empty() ? kindTitle(args_.request.kind)
                                                : QString::fromStdString(args_.exercise.title));
    text_ = centredLabel(PeluTokens::stepCopy(), &PeluTokens::ink, card, "break.text");
    caption_ = centredLabel(PeluTokens::stepCaption(), &PeluTokens::inkMuted, card, "break.caption");
    // The caption has its own box so that its 10 px gap above disappears with it when a step has
    // no caption.
    captionBox_ = new QWidget(card);
    auto* captionLayout = new QVBoxLayout(captionBox_);
    captionLayout->setContentsMargins(0, 10, 0, 0);
    captionLayout->addWidget(caption_);
    column->addWidget(cat, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(title);
    column->addSpacing(8);
    column->addWidget(text_);
    column->addWidget(captionBox_);

    auto* done = new ShellButton(ShellButton::Kind::primary, QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("break.done"));
    done->setFixedWidth(kBreakDoneWidth);
    auto* skip = new ShellButton(ShellButton::Kind::text, QStringLiteral("Skip"), this);
    skip->setObjectName(QStringLiteral("break.skip"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    auto* skipBox = new QVBoxLayout;
    // The bottom margin centres Skip in the row's height less 4 px, which puts it 2 px above the
    // row's centre line.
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

    // Single shot, because each showStep works out the wait for the step after it and arms the
    // timer again.
    stepTimer_.setSingleShot(true);
    connect(&stepTimer_, &QTimer::timeout, this, [this] { showStep(); });
    connect(done, &QPushButton::clicked, this, [this] {
      // Whole seconds, rounded down: 59,900 ms reports 59. A click before the first frame has
      // started the clock reports 0.
      const std::int64_t seconds = clock_.isValid() ? clock_.elapsed() / 1000 : 0;
      finish(FeedbackCompleted{args_.request.kind, seconds, 0, false, false});
    });
    connect(skip, &QPushButton::clicked, this, [this] { finish(FeedbackSkipped{args_.request.kind}); });
    // Fills the labels before the first layout. The clock is not running yet, so this shows the
    // step at time zero and arms no timer. It must come after text_, caption_ and captionBox_ are
    // set, since showStep uses them all.
    showStep();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), PeluTokens::of(this).background);
    if (shownSent_) return;
    // Set before the callback is queued, so that another repaint in the meantime can't queue a
    // second one and report the break as shown twice.
    shownSent_ = true;
    // Shown once the first frame is on screen; the clock starts with it.
    QTimer::singleShot(0, this, [this] {
      // The clock has to start before showStep, which arms the step timer only while the clock is
      // valid.
      clock_.start();
      showStep();
      report(FeedbackShown{args_.request.kind});
    });
  }

 private:
  void report(const BreakFeedback& feedback) {
    // Calling an empty std::function would throw, so a view created without a callback simply
    // reports nothing.
    if (args_.onFeedback) args_.onFeedback(feedback);
  }
  // The first answer wins. The flag is set before the report goes out, so a second click, or a
  // click made while the callback runs, sends nothing more.
  void finish(const BreakFeedback& feedback) {
    if (finished_) return;
    finished_ = true;
    stepTimer_.stop();
    report(feedback);
  }
  // Picks the step from the elapsed time instead of counting timer ticks, so a late wake-up lands
  // on the step that is due now and delays don't add up.
  void showStep() {
    const Micros elapsed = clock_.isValid() ? Micros(clock_.nsecsElapsed() / 1000) : Micros(0);
    const Exercise& exercise = args_.exercise;
    stepTimer_.stop();
    // Without steps there is one fixed instruction built from the requested duration, and the
    // timer stays stopped.
    if (exercise.steps.empty()) {
      text_->setText(QStringLiteral("Look at something far away for %1 seconds.").arg(args_.request.durationSec));
      captionBox_->setVisible(false);
      return;
    }
    const int count = static_cast<int>(exercise.steps.size());
    // Holds the last step once the exercise has run past its end: with 3 steps the index is at
    // most 2.
    const int index = std::min(exercise.stepIndexAt(elapsed), count - 1);
    const ExerciseStep& step = exercise.steps[static_cast<std::size_t>(index)];
    text_->setText(QString::fromStdString(step.text));
    caption_->setText(step.caption ? QString::fromStdString(*step.caption) : QString());
    captionBox_->setVisible(step.caption.has_value());
    // Nothing to wait for before the first frame or on the last step.
    if (!clock_.isValid() || index + 1 >= count) return;
    // Rounds up so the timer doesn't aim short of the boundary: 1,200 µs left becomes 2 ms, where
    // 1 ms would wake while the old step still applies. A wake-up that is early anyway just waits
    // again for the remainder.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(exercise.stepStart(index + 1) - elapsed);
    stepTimer_.start(static_cast<int>(std::max<std::int64_t>(wait.count(), 1)));
  }

  BreakViewArgs args_;
  ShellLabel* text_;
  ShellLabel* caption_;
  QWidget* captionBox_;
  QTimer stepTimer_;
  // Invalid until the first frame; elapsed time counts as zero until then.
  QElapsedTimer clock_;
  bool shownSent_ = false;
  bool finished_ = false;
};

// The row of cat, text and optional button that both the notice and the heads-up pill use. The
// button exists only when a postpone callback is given, so an empty callback is how a caller
// leaves it out.
class PlainPill final : public QWidget {
 public:
  PlainPill(const QString& text, std::function<void()> onPostpone) {
    setObjectName(QStringLiteral("pill"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPillInsetLeft, 0, kPillInsetRight, 0);
    layout->setSpacing(kPillGap);
    auto* cat = new PaintedCat(kPillCatWidth, CatVariant::head, this);
    cat->setObjectName(QStringLiteral("pill.cat"));
    auto* label = new ShellLabel(PeluTokens::pill(), &PeluTokens::ink, this);
    // Longer messages are cut after two lines.
    label->setMaxLines(2);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setObjectName(QStringLiteral("pill.text"));
    label->setText(text);
    layout->addWidget(cat, 0, Qt::AlignVCenter);
    layout->addWidget(label, 1);
    if (onPostpone) {
      auto* postpone = new ShellButton(ShellButton::Kind::text, QStringLiteral("Postpone"), this);
      postpone->setObjectName(QStringLiteral("pill.postpone"));
      postpone->setMaximumWidth(kPillTrailingMax);
      layout->addWidget(postpone, 0, Qt::AlignVCenter);
      connect(postpone, &QPushButton::clicked, this, [onPostpone] { onPostpone(); });
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const PeluTokens& tokens = PeluTokens::of(this);
    // A corner radius of half the height gives the stadium shape at any size: a pill 64 px tall
    // gets a radius of 32.
    StickerDecoration::of(tokens, tokens.surface, height() / 2.0, std::nullopt).paint(&p, QRectF(rect()));
  }
};

// Counts the lead down in whole seconds, waking once a second.
class PlainHeadsUpPill final : public QWidget {
 public:
  // The first label is made before the clock starts, so it shows the full lead.
  PlainHeadsUpPill(BreakKind kind, Micros lead, std::function<void()> onPostpone) : kind_(kind), lead_(lead) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pill_ = new PlainPill(label(), std::move(onPostpone));
    layout->addWidget(pill_);
    clock_.start();
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    // Checks four times a second, so the shown number changes soon after each second boundary
    // instead of drifting up to a second behind it.
    timer_.start(250);
  }

 private:
  // Rounds up, so 0 appears only once the lead is used up: with a 60 s lead, 250 ms in leaves
  // 59.75 s and shows 60, and 59.2 s in leaves 0.8 s and shows 1. An overrun lead counts as 0.
  int secondsLeft() const {
    const auto left = lead_ - std::chrono::milliseconds(clock_.isValid() ? clock_.elapsed() : 0);
    return left.count() > 0 ? static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count()) : 0;
  }
  QString label() const {
    return QStringLiteral("%1 in %2 s")
        .arg(kind_ == BreakKind::micro ? QStringLiteral("Eye break") : QStringLiteral("Rest break"))
        .arg(secondsLeft());
  }
  // Finds the label by the object name PlainPill gives it; if the two names differ, the countdown
  // stands still without an error. At zero only the timer stops. The pill stays up until its owner
  // removes it.
  void tick() {
    if (auto* text = pill_->findChild<ShellLabel*>(QStringLiteral("pill.text"))) text->setText(label());
    if (secondsLeft() == 0) timer_.stop();
  }
  BreakKind kind_;
  Micros lead_;
  PlainPill* pill_;
  QElapsedTimer clock_;
  QTimer timer_;
};

// The pill window: a backdrop in the shadow colour that the window's shape leaves visible only
// as the hard shadow below the stadium.
class PlainPillBackdrop final : public QWidget {
 public:
  explicit PlainPillBackdrop(QWidget* pill) {
    setObjectName(QStringLiteral("pill.window"));
    auto* layout = new QVBoxLayout(this);
    // Leaves a strip of kPillShadow px below the pill, where the backdrop's fill shows as the
    // shadow.
    layout->setContentsMargins(0, 0, 0, kPillShadow);
    layout->addWidget(pill);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), PeluTokens::of(this).shadow); }
};

}  // namespace

// The view is created without a parent, so the caller has to take ownership or give it one. The
// same holds for the two pills below.
QWidget* createBreakView(BreakViewArgs args) { return new PlainBreakView(std::move(args)); }

QWidget* createHeadsUpPill(BreakKind kind, Micros lead, std::function<void()> onPostpone) {
  return new PlainHeadsUpPill(kind, lead, std::move(onPostpone));
}

QWidget* createNoticePill(const QString& message, std::function<void()> onPostpone) {
  return new PlainPill(message, std::move(onPostpone));
}

// Adding the pill to the backdrop's layout makes it a child of the backdrop, so deleting the
// returned widget deletes the pill too.
QWidget* wrapPillWindow(QWidget* pill) { return new PlainPillBackdrop(pill); }

}  // namespace pelu
