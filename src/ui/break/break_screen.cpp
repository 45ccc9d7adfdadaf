/*
 * Shows one break and reports its outcome through the feedback sink. The constructor builds one of
 * three bodies (rest scene, phone rest or exercise) over a shared clock; the first painted frame
 * starts the clock and the fade-in, and ticks then drive the actions and the automatic completion.
 * An ending is first stored as pending feedback and reported after the fade or the completion
 * view, and the destructor delivers what is still owed. The finished, completed and exiting flags
 * gate these paths. The sink may destroy the screen, so no member is touched after the outcome is
 * reported.
 */
#include "ui/break/break_screen.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "base/error_reporter.h"
#include "ui/break/action_row.h"
#include "ui/break/break_cue_player.h"
#include "ui/break/completion_view.h"
#include "ui/break/rest/phone_rest_body.h"
#include "ui/break/rest/rest_scene_body.h"
#include "platform/interfaces/ambient_player.h"
#include "platform/interfaces/cue_sound_player.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/exercise_player/exercise_player.h"
#include "ui/kernel/animation_controller.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/long_press_escape_button.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/toast.h"
#include "ui/kernel/clear_scroll_area.h"

namespace pelu {

namespace {

using namespace std::chrono_literals;

const CubicEasing kEnterCurve(0.33, 1, 0.68, 1);
const CubicEasing kExitCurve(0.32, 0, 0.67, 0);

// Truncates to whole seconds and takes a negative span as zero: 59.9 s gives 59.
std::int64_t wholeSeconds(Micros d) {
  return std::chrono::duration_cast<std::chrono::seconds>(std::max(d, Micros(0))).count();
}

void reportFailure(const char* where) { ErrorReporter::report(std::current_exception(), where); }

}  // namespace

// Fades and scales the break's content as one group: the content is rendered offscreen once per
// frame of the animation and drawn at the group's opacity and scale about its centre. Off when
// fully shown, so the running break draws straight to the window.
class EnterEffect final : public QGraphicsEffect {
 public:
  explicit EnterEffect(QObject* parent) : QGraphicsEffect(parent) {}
  void set(double opacity, double scale) {
    if (opacity == opacity_ && scale == scale_) return;
    opacity_ = opacity;
    scale_ = scale;
    // Under reduced motion the scale stays at 1, so the opacity alone decides when the effect goes
    // off.
    setEnabled(!(opacity_ >= 1.0 && scale_ >= 1.0));
    update();
  }

 protected:
  void draw(QPainter* painter) override {
    if (opacity_ <= 0) return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) return;
    painter->save();
    // The pixmap is already in device coordinates; with the painter's transform left on, it would
    // be transformed a second time.
    painter->setWorldTransform(QTransform());
    painter->setOpacity(opacity_);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(pixmap.size());
    const QPointF centre = QPointF(offset) + QPointF(size.width() / 2, size.height() / 2);
    // Moves the centre to the origin, scales and moves back, so the centre stays put. At scale
    // 0.98 a pixmap 1000 wide is inset by 10 on each side.
    painter->translate(centre);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
  }

 private:
  // Outside the range the screen passes, so the first set() is not mistaken for an unchanged one.
  double opacity_ = -1;
  double scale_ = -1;
};

// A null exercise is replaced by a default one, so the rest of the class reads exercise_ without a
// check.
BreakScreen::BreakScreen(BreakRequest request, std::shared_ptr<const Exercise> exercise, ScheduleConfig config,
                         FeedbackSink onFeedback, BreakScreenOptions options, QWidget* parent)
    : QWidget(parent),
      request_(std::move(request)),
      exercise_(exercise ? std::move(exercise) : std::make_shared<const Exercise>()),
      config_(std::move(config)),
      onFeedback_(std::move(onFeedback)),
      options_(options) {
  setObjectName(QStringLiteral("break.screen"));
  // The screen fills all it covers with the flat background: nothing under it is painted.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("BreakScreen"));
  rules_ = BreakRules{request_.friction, request_.kind, options_.canSnooze,
                      exercise_->restScene.has_value() && request_.friction == Friction::strict};

  clock_ = new ExerciseClock(options_.ticker, this);
  cues_ = new BreakCuePlayer(options_.haptics, config_.soundCues, this);
  if (cues_->haptics())
    cueHint_ = QStringLiteral("You'll feel a buzz at the end.");
  else if (config_.soundCues)
    cueHint_ = QStringLiteral("A rising tone tells you to open.");

  enter_ = new AnimationController(kEnterMs, this);
  // The fade runs even under reduced motion; the handler below then holds the scale at 1 and only
  // the opacity moves.
  enter_->setIgnoresReducedMotion(true);
  connect(enter_, &AnimationController::valueChanged, this, [this] {
    const double v = enterValue();
    // The scale covers the last two percent: an eased value of 0.5 gives 0.99.
    const double scale = UiEnvironment::instance().reducedMotion() ? 1.0 : 0.98 + 0.02 * v;
    effect_->set(v, scale);
  });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QWidget(this);
  frame_->setObjectName(QStringLiteral("break.frame"));
  outer->addWidget(frame_);
  effect_ = new EnterEffect(frame_);
  // Set before the first paint, so the content does not flash up at full opacity ahead of the
  // fade.
  effect_->set(0, UiEnvironment::instance().reducedMotion() ? 1.0 : 0.98);
  frame_->setGraphicsEffect(effect_);
  auto* frameLayout = new QVBoxLayout(frame_);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  scene_ = options_.initialScene;
  if (isRestScene()) {
    buildRestView();
    // With toasts on, the host holds the rest body, so the host is what goes into the layout.
    frameLayout->addWidget(toastHost_ != nullptr ? static_cast<QWidget*>(toastHost_) : rest_);
  } else if (isPhoneRest()) {
    buildPhoneRestView();
    frameLayout->addWidget(phoneRest_);
  } else {
    buildExerciseView();
    frameLayout->addWidget(scroll_);
  }

  // Computed here because gentle friction offers Skip from time zero, before a tick has come.
  skipVisible_ = rules_.skipVisible(Micros(0), false);
  refreshActions();
  connect(clock_, &ExerciseClock::elapsedChanged, this, &BreakScreen::onTick);
  // Installed on the application because paints and input of the child widgets are delivered to
  // them, not to this widget.
  qApp->installEventFilter(this);
  // The rest scene's assets, once the screen stands.
  QPointer<BreakScreen> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) self->resolveScene();
      },
      Qt::QueuedConnection);
}

BreakScreen::~BreakScreen() {
  qApp->removeEventFilter(this);
  // An exit or a completion already decided but not yet reported is reported now.
  std::optional<BreakFeedback> owed;
  // At most one of the two is set: exitWith() refuses after completion, and complete() refuses
  // once an exit has begun.
  if (pendingExit_)
    owed = *pendingExit_;
  else if (pendingCompletion_)
    owed = BreakFeedback(*pendingCompletion_);
  pendingExit_.reset();
  pendingCompletion_.reset();
  if (cues_) cues_->silence();
  stopAmbient();
  if (clock_) clock_->dispose();
  if (owed && onFeedback_) {
    // Called last, when cues, ambient sound and clock are already shut down, and from a local
    // copy. An exception must not leave the destructor.
    FeedbackSink sink = std::move(onFeedback_);
    try {
      sink(*owed);
    } catch (...) {
      reportFailure("BreakScreen");
    }
  }
}

double BreakScreen::enterValue() const {
  const double v = enter_->value();
  // Forward runs ease out; the reverse run eases in.
  const bool reversing = enter_->isAnimating() && enter_->target() < v;
  // exiting_ selects the exit curve even at moments when the controller is not running in reverse.
  return reversing || exiting_ ? kExitCurve.transform(v) : kEnterCurve.transform(v);
}

// The player runs on the screen's clock and sends step cues and cue sounds to the cue player. Its
// finish goes to onFinished(), which only unlocks Done; the break itself ends through complete()
// or one of the exits.
void BreakScreen::buildExerciseView() {
  scroll_ = clearScrollArea(frame_);
  scroll_->setObjectName(QStringLiteral("break.scroll"));

  exerciseView_ = new QWidget;
  exerciseView_->setObjectName(QStringLiteral("break.exercise"));
  exerciseView_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(exerciseView_);
  column->setContentsMargins(20, 10, 20, 16);
  column->setSpacing(0);

  auto* kicker = new PeluLabel(exercise_->kicker ? QString::fromStdString(*exercise_->kicker) : QString(),
                               PeluTokens::caption(), &PeluTokens::inkMuted, exerciseView_);
  kicker->setObjectName(QStringLiteral("break.kicker"));
  kicker->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  kicker->setMinimumHeight(18);
  auto* title = new PeluLabel(QString::fromStdString(exercise_->title), PeluTokens::stepTitle(), &PeluTokens::inkMuted,
                              exerciseView_);
  title->setObjectName(QStringLiteral("break.title"));
  title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  title->setHeader(true);

  QPointer<BreakScreen> self(this);
  ExercisePlayer::Callbacks callbacks;
  callbacks.onFinished = [this] { onFinished(); };
  callbacks.onCue = [this](StepCue cue) { cues_->play(cue); };
  callbacks.onSound = [this](CueSound sound) { cues_->playSound(sound); };
  player_ = new ExercisePlayer(exercise_, clock_, std::move(callbacks), cueHint_, exerciseView_);
  player_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

  column->addWidget(kicker);
  column->addWidget(title);
  column->addWidget(player_, 1);
  buildActions();
  scroll_->setWidget(exerciseView_);
}

void BreakScreen::buildActions() {
  // The cast relies on the vertical box layout that buildExerciseView() installs, so this must run
  // after it.
  auto* column = static_cast<QVBoxLayout*>(exerciseView_->layout());
  done_ = new PeluPrimaryButton(options_.doneLabel.value_or(QStringLiteral("Done")), {}, exerciseView_);
  done_->setObjectName(QStringLiteral("break.done"));
  column->addWidget(done_, 0, Qt::AlignHCenter);
  column->addSpacing(6);

  auto* row = new ActionRow(exerciseView_);
  row->setObjectName(QStringLiteral("break.actions"));
  for (Micros d : rules_.snoozeOptions()) {
    auto* b = new PeluTextButton(
        snoozeLabel(d), [this, d] { snooze(d); }, false, row);
    b->setObjectName(BreakRules::snoozeKey(d));
    // The length is kept beside its button because refreshActions() builds the handler anew from
    // it.
    snoozeButtons_.emplace_back(d, b);
  }
  skip_ = new PeluTextButton(
      QStringLiteral("Skip"), [this] { skip(); }, false, row);
  skip_->setObjectName(QStringLiteral("break.skip"));
  column->addWidget(row);

  escapeBox_ = new QWidget(exerciseView_);
  auto* escapeLayout = new QVBoxLayout(escapeBox_);
  escapeLayout->setContentsMargins(0, 6, 0, 0);
  escape_ = new LongPressEscapeButton([this] { escape(); }, QStringLiteral("I need to go"), kEscapeHold, escapeBox_);
  escape_->setObjectName(QStringLiteral("break.escape"));
  escapeLayout->addWidget(escape_, 0, Qt::AlignHCenter);
  column->addWidget(escapeBox_);
}

// Brings the controls in line with the flags; call it after changing finished_, exiting_ or
// skipVisible_ while the break stays on screen. The two rest bodies are updated through their own
// setters. A null done_ means that the exercise's buttons were not built, so nothing further
// applies.
void BreakScreen::refreshActions() {
  syncRestView();
  if (phoneRest_ != nullptr) {
    phoneRest_->setActive(!exiting_);
    phoneRest_->setSnoozeOptions(phoneRestSnoozeOptions());
  }
  if (done_ == nullptr) return;
  // Done gets a handler only once the break has finished and no ending has been chosen.
  const bool doneOn = finished_ && !exiting_ && !completed_;
  done_->setOnPressed(doneOn ? std::function<void()>([this] { complete(false); }) : std::function<void()>());
  const bool snoozeOn = rules_.snoozeShown(finished_);
  for (auto& [d, b] : snoozeButtons_) {
    b->setVisible(snoozeOn);
    const Micros length = d;
    b->setOnPressed(exiting_ ? std::function<void()>() : std::function<void()>([this, length] { snooze(length); }));
  }
  skip_->setVisible(skipVisible_);
  skip_->setOnPressed(exiting_ ? std::function<void()>() : std::function<void()>([this] { skip(); }));
  escapeBox_->setVisible(rules_.escapeShown(finished_));
  // The row has no Qt layout that would notice a button being shown or hidden, so it must be told
  // to break its lines again.
  if (auto* row = dynamic_cast<ActionRow*>(skip_->parentWidget())) row->relayout();
}

void BreakScreen::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The widget is declared opaque, so it has to fill each exposed area itself.
  p.fillRect(event->rect(), PeluTokens::of(this).background);
  noteFrame();
}

void BreakScreen::noteFrame() {
  // The flag is set before queuing, so repeated paints lead to one call. Queuing moves the signal
  // and the owner's callback out of the paint event.
  if (!firstFrameQueued_) {
    firstFrameQueued_ = true;
    QPointer<BreakScreen> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (self) self->afterFirstFrame();
        },
        Qt::QueuedConnection);
  }
}

void BreakScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Counterpart of hideEvent(), which mutes the clock while the screen is hidden.
  clock_->setMuted(false);
  // Keys are handled in this widget's keyPressEvent(), so it takes the focus when shown.
  setFocus(Qt::OtherFocusReason);
}

void BreakScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  clock_->setMuted(true);
}

void BreakScreen::afterFirstFrame() {
  framePainted_ = true;
  QPointer<BreakScreen> alive(this);
  emit firstFrame();
  // A handler of the signal may have destroyed the screen; the same check follows the feedback
  // call below.
  if (!alive) return;
  try {
    if (!shownSent_) {
      shownSent_ = true;
      QPointer<BreakScreen> self(this);
      if (onFeedback_) onFeedback_(FeedbackShown{request_.kind});
      if (!self) return;
    }
    // Started only now, so time spent before the first paint does not count towards the break.
    clock_->start();
    enter_->forward();
  } catch (...) {
    reportFailure("BreakScreen");
  }
}

// The ambient part and the action part catch their exceptions separately, so a failing ambient
// player does not hold up Skip or the automatic completion.
void BreakScreen::onTick(Micros t) {
  try {
    // The rest modes' tick: the ambient start and the end of a ducking.
    maybeStartAmbient();
    if (unduckAt_ && clock_->elapsed() >= *unduckAt_) {
      unduckAt_.reset();
      if (ambientOn_) AmbientPlayer::instance()->duck(1.0);
    }
  } catch (...) {
    reportFailure("BreakScreen");
  }
  if (exiting_) return;
  try {
    const bool skip = rules_.skipVisible(t, finished_);
    // The controls are refreshed only when the answer flips, for example at 5 s under balanced
    // friction.
    if (skip != skipVisible_) {
      skipVisible_ = skip;
      refreshActions();
    }
    if (finished_ && !completed_) {
      // The grace counts from the end of the exercise or the last input, whichever is later. With
      // a 20 s exercise and a 10 s grace, completion comes at 30 s; input at 25 s moves it to 35
      // s.
      const Micros since = std::max(exercise_->total(), lastInteraction_);
      if (t - since >= config_.autoCompleteGrace) complete(true);
    }
  } catch (...) {
    reportFailure("BreakScreen");
  }
}

bool BreakScreen::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The first frame: the first paint of the screen or of anything in it, or the first repaint
  // of its window while it is shown (content covered by the enter fade paints nothing itself).
  if (!firstFrameQueued_ && (type == QEvent::Paint || type == QEvent::UpdateRequest) && isVisible()) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w != nullptr && (w == this || isAncestorOf(w) || (type == QEvent::UpdateRequest && w == window()))) {
      noteFrame();
    }
  }
  if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Wheel ||
      type == QEvent::TouchBegin) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w != nullptr && (w == this || isAncestorOf(w))) interact();
  }
  // The filter only observes; returning false lets the event go on to its receiver.
  return false;
}

void BreakScreen::interact() {
  // Before the clock starts there is no break time to record, so earlier input is not noted.
  if (clock_->isStarted()) lastInteraction_ = clock_->now();
}

BreakKeyState BreakScreen::keyState() const {
  BreakKeyState s;
  s.finished = finished_;
  s.completed = completed_;
  s.exiting = exiting_;
  s.skipVisible = skipVisible_;
  // When this is set, Escape no longer skips, and finished rules out snoozing as well, so
  // answerKey() consumes the key without an action.
  s.finishedRestScene = exercise_->restScene.has_value() && finished_;
  return s;
}

void BreakScreen::keyPressEvent(QKeyEvent* event) {
  // The rest scene sees the key first, since a press may only reveal its controls; what it
  // declines goes on to the key table.
  if (restKey(event)) return;
  BreakKey key = BreakKey::other;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    key = BreakKey::enter;
  else if (event->key() == Qt::Key_Escape)
    key = BreakKey::escape;
  const BreakKeyAnswer answer = answerKey(rules_, key, keyState());
  if (!answer.handled) {
    // An ignored key event is passed on by Qt to the parent widget.
    event->ignore();
    return;
  }
  event->accept();
  switch (answer.action) {
    case BreakKeyAnswer::Action::complete:
      complete(false);
      break;
    case BreakKeyAnswer::Action::skip:
      skip();
      break;
    case BreakKeyAnswer::Action::snooze:
      snooze(answer.snooze);
      break;
    case BreakKeyAnswer::Action::none:
      break;
  }
}

bool BreakScreen::isPhoneRest() const {
  // Without an explicit phone option, the haptics option decides. An exercise that names a rest
  // scene does not get this body, whatever its id.
  return options_.phone.value_or(options_.haptics) && !exercise_->restScene && exercise_->exerciseId == "phone_short";
}

RestSound BreakScreen::restSound() const {
  // Music is mapped to nature here, so neither the rest bodies nor the choice of ambient sound
  // receives it.
  return config_.restSound == RestSound::music ? RestSound::nature : config_.restSound;
}

void BreakScreen::buildRestView() {
  RestSceneInputs in;
  in.phone = options_.phone.value_or(options_.haptics);
  in.total = exercise_->total();
  in.friction = request_.friction;
  in.sound = restSound();
  in.copy = exercise_->steps.empty()
                ? QStringLiteral("Look out a window, or close your eyes. The sound will tell you when.")
                : QString::fromStdString(exercise_->steps.front().text);
  in.title = exercise_->kicker ? QString::fromStdString(*exercise_->kicker) : QStringLiteral("Rest break");
  in.scene = scene_;
  in.showHint = exercise_->showHint;
  in.doneLabel = options_.doneLabel;
  QPointer<BreakScreen> self(this);
  // The callbacks hold a guarded pointer, so one that arrives after the screen is gone does
  // nothing.
  in.onSnooze = [self](Micros d) {
    if (self) self->snooze(d);
  };
  in.onSkip = [self] {
    if (self) self->skip();
  };
  in.onEscape = [self] {
    if (self) self->escape();
  };
  in.onDone = [self] {
    if (self) self->completeRest();
  };
  in.onReturn = [self] {
    if (self) self->onRestReturn();
  };
  in.onFinished = [self](bool early) {
    if (self) self->onRestFinished(early);
  };
  rest_ = new RestSceneBody(std::move(in), clock_, options_.videoFactory);
  rest_->setObjectName(QStringLiteral("break.restScene"));
  if (options_.showToasts) {
    toastHost_ = new ToastHost(rest_, 18, frame_);
    toastHost_->setObjectName(QStringLiteral("break.toasts"));
  } else {
    // The body was created without naming a parent, so without a toast host the frame has to
    // become its parent.
    rest_->setParent(frame_);
  }
}

// The phone's rest: the dark screen that counts the rest down (its own controls, its return cue
// 15 s before the end and its end).
void BreakScreen::buildPhoneRestView() {
  PhoneRestInputs in;
  in.total = exercise_->total();
  in.friction = request_.friction;
  in.sound = restSound();
  if (exercise_->steps.empty()) {
    in.title = QStringLiteral("Phone down. Close your eyes.");
  } else {
    in.title = QString::fromStdString(exercise_->steps.front().text);
    if (exercise_->steps.front().caption) in.caption = QString::fromStdString(*exercise_->steps.front().caption);
  }
  in.active = !exiting_;
  in.snoozeOptions = phoneRestSnoozeOptions();
  in.onSnooze = [this](Micros d) { snooze(d); };
  in.onSkip = [this] { skip(); };
  in.onEscape = [this] { escape(); };
  in.onDone = [this] { complete(false); };
  in.onFinished = [this] { onFinished(); };
  in.onReturn = [this] { onRestReturn(); };
  in.doneLabel = options_.doneLabel;
  phoneRest_ = new PhoneRestBody(std::move(in), clock_, frame_);
  // The phone body stands in for the exercise view. buildActions() is not run for it, so Done,
  // Skip and the snooze buttons of the exercise do not exist here.
  exerciseView_ = phoneRest_;
}

std::vector<Micros> BreakScreen::phoneRestSnoozeOptions() const {
  // The list becomes empty at the finish, so the refresh in onFinished() withdraws the snooze
  // options.
  if (!rules_.snoozeAllowed() || finished_) return {};
  return rules_.snoozeOptions();
}

void BreakScreen::resolveScene() {
  // The manifest is requested at most once, and only for a rest that has no scene yet; a scene
  // passed in the options is kept.
  if (!(isRestScene() || isPhoneRest()) || scene_ || manifestRequested_) return;
  manifestRequested_ = true;
  const std::optional<std::string> id = exercise_->restScene;
  const QString root = options_.assetRoot.isEmpty() ? SceneManifest::defaultAssetRoot() : options_.assetRoot;
  QPointer<BreakScreen> self(this);
  SceneManifest::loadAsync(root).onSuccess([self, id](const std::shared_ptr<const SceneManifest>& manifest) {
    if (!self || !manifest) return;  // a manifest that arrives after the screen went is ignored
    try {
      // The exercise's own scene comes first. With no id, as in a phone rest, or with no match,
      // the first available scene is used.
      const SceneAssets* found = id ? (*manifest)[*id] : nullptr;
      if (found == nullptr) {
        for (const auto& s : manifest->scenes())
          if (s.available) {
            found = &s;
            break;
          }
      }
      if (found == nullptr) return;  // no scene: no pictures, no ambient sound
      self->scene_ = *found;
      if (self->rest_ != nullptr) self->rest_->setScene(self->scene_);
      // Ticks could not start the sound while the scene was missing, so the start is tried as soon
      // as it is there.
      self->maybeStartAmbient();
    } catch (...) {
      reportFailure("BreakScreen");
    }
  });
}

void BreakScreen::maybeStartAmbient() {
  if (ambientTried_ || !(isRestScene() || isPhoneRest()) || exiting_ || completed_ || !scene_) return;
  if (!clock_->isStarted() || clock_->elapsed() < std::chrono::milliseconds(600)) return;
  // The conditions above may fail and are tried again on later ticks, the earliest success being
  // at 600 ms of break time. From here the one attempt is spent, even if the scene has no sound
  // for the setting.
  ambientTried_ = true;
  const std::optional<std::string> asset = scene_->ambientFor(restSound());
  if (!asset) return;
  // Set before the start and kept if the start fails, so stopAmbient() still sends a stop.
  ambientOn_ = true;
  invokeJob([&] { return AmbientPlayer::instance()->start(*asset); }).onFailure([](std::exception_ptr) {});
}

void BreakScreen::stopAmbient() {
  unduckAt_.reset();
  // A second call does nothing, which lets complete(), exitWith() and the destructor each call
  // this.
  if (!ambientOn_) return;
  ambientOn_ = false;
  invokeJob([] { return AmbientPlayer::instance()->stop(); }).onFailure([](std::exception_ptr) {});
}

// Gives the return cue once per break. A phone gets a one-shot sound and a light pulse; the
// desktop goes directly to the sound player, because playSound() would obey the sound-cue setting.
// Each output drops its own failure, so one that fails does not keep back the others.
void BreakScreen::onRestReturn() {
  if (exiting_ || completed_ || returnCueGiven_) return;
  returnCueGiven_ = true;
  if (options_.phone.value_or(options_.haptics)) {
    invokeJob([] {
      return AmbientPlayer::instance()->playOneShot("assets/sounds/done.wav");
    }).onFailure([](std::exception_ptr) {});
    try {
      cues_->play(StepCue::farEnd);
    } catch (...) {
    }
  } else {
    // The desktop plays the done sound whatever the sound-cue setting.
    try {
      const auto& player = cues_->soundPlayer();
      if (player && !isSilent(player.get())) player->play(CueSound::done);
    } catch (...) {
    }
  }
  if (ambientOn_) {
    try {
      AmbientPlayer::instance()->duck(0.6);
    } catch (...) {
    }
    // For a cue at 285 s, the ambient sound stays at 0.6 until the first tick at or after 286.7 s,
    // when onTick() sets it back to 1.0.
    unduckAt_ = clock_->elapsed() + std::chrono::milliseconds(1700);
  }
}

void BreakScreen::onRestFinished(bool early) {
  // Must come first: complete() refuses while finished_ is false.
  onFinished();
  if (early) complete(false);
}

void BreakScreen::completeRest() {
  if (exiting_ || completed_) return;
  if (!finished_) {
    // Done can arrive before the rest has run out, and complete() would refuse it then, so the
    // finish is recorded here. No refresh is needed, because complete() replaces the view at once.
    finished_ = true;
    skipVisible_ = rules_.skipVisible(clock_->elapsed(), true);
  }
  complete(false);
}

void BreakScreen::syncRestView() {
  if (rest_ == nullptr) return;
  rest_->setActive(!exiting_);
  // Stricter than for the exercise view: a rest scene under strict friction offers no snooze, and
  // Skip below goes away at the finish.
  const bool snoozeOn = rules_.snoozeAllowed() && !finished_ && !rules_.restStrict;
  rest_->setSnoozeOptions(snoozeOn ? rules_.snoozeOptions() : std::vector<Micros>{});
  rest_->setShowSkip(skipVisible_ && !finished_);
  rest_->setShowEscape(request_.friction == Friction::strict && !finished_);
}

// Returns true when the key needs no further handling, even if the event was left ignored; false
// hands it to the key table.
bool BreakScreen::restKey(QKeyEvent* event) {
  if (rest_ == nullptr || exiting_ || completed_) return false;
  switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      event->ignore();  // left unhandled, and no reveal
      return true;
    default:
      break;
  }
  // Read before noteActivity(), which may reveal the controls; read afterwards, the first key
  // could act on options that were not yet on screen.
  const bool wasShown = rest_->controlsVisible();
  rest_->noteActivity();
  if (!wasShown) {
    event->accept();  // the first key only reveals the options
    return true;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The screen's own focus (the window's focus widget, active or not).
    if (hasFocus() || window()->focusWidget() == this) {
      event->accept();
      rest_->pressDone();
    } else {
      // Another widget holds the focus, so Enter is not taken as Done.
      event->ignore();
    }
    return true;
  }
  return false;
}

void BreakScreen::onFinished() {
  if (finished_) return;
  finished_ = true;
  // Computed with the finish set, which is what brings up Skip under strict friction.
  skipVisible_ = rules_.skipVisible(clock_->elapsed(), true);
  refreshActions();
}

// Stores the result, quiets cues and ambient sound, and swaps in the completion view. The sink
// hears of it from onCompletionShown(), or from the destructor if the screen goes first.
void BreakScreen::complete(bool automatic) {
  if (exiting_ || completed_ || !finished_) return;
  // An automatic completion counts the exercise, not the idle grace after it. A 20 s exercise
  // completed automatically at 30 s reports 20; Done pressed when the clock reads 25 s reports 25.
  actualSec_ = automatic ? wholeSeconds(exercise_->total()) : wholeSeconds(clock_->now());
  completed_ = true;
  auto_ = automatic;
  pendingCompletion_ = FeedbackCompleted{request_.kind, *actualSec_, exercise_->farLookSec(), request_.blinkSet, auto_};
  clock_->pause();
  cues_->silence();
  stopAmbient();
  // The completion view replaces the break at once, without the exit animation.
  completion_ =
      new CompletionView([this] { onCompletionShown(); }, QStringLiteral("Nice. Back to it."), kCompletionMs, frame_);
  completion_->setObjectName(QStringLiteral("break.completion"));
  frame_->layout()->addWidget(completion_);
  if (scroll_ != nullptr) scroll_->hide();
  // The toast host contains the rest body, so hiding the host hides both.
  if (toastHost_ != nullptr)
    toastHost_->hide();
  else if (rest_ != nullptr)
    rest_->hide();
  if (phoneRest_ != nullptr) phoneRest_->hide();
  completion_->show();
  completion_->setFocus();
}

void BreakScreen::onCompletionShown() {
  if (!pendingCompletion_) return;
  const FeedbackCompleted done = *pendingCompletion_;
  // Cleared before reporting, so a destructor that runs inside the sink does not report the
  // completion again.
  pendingCompletion_.reset();
  emitNow(done);
}

void BreakScreen::emitNow(const BreakFeedback& feedback) {
  if (exiting_) return;
  exiting_ = true;
  if (onFeedback_) {
    try {
      onFeedback_(feedback);
    } catch (...) {
      reportFailure("BreakScreen");
    }
  }
  // Nothing is touched after calling back: the owner may be removing the screen.
}

void BreakScreen::snooze(Micros d) { exitWith(FeedbackSnoozed{request_.kind, d}, BreakRules::snoozedToast(d)); }
void BreakScreen::skip() { exitWith(FeedbackSkipped{request_.kind}, QStringLiteral("Skipped")); }
void BreakScreen::escape() { exitWith(FeedbackEscaped{request_.kind}, QStringLiteral("Left the break")); }

// Common path of snooze, skip and escape; the first one wins. It stops clock, cues and ambient
// sound and withdraws the controls at once, while the feedback waits until the fade-out is over.
void BreakScreen::exitWith(const BreakFeedback& feedback, const QString& toast) {
  if (exiting_ || completed_) return;
  exiting_ = true;
  pendingExit_ = feedback;
  clock_->pause();
  // Unlike the silence() in complete(), this also cuts off a cue sound that is still playing.
  cues_->stopAll();
  stopAmbient();
  refreshActions();
  QPointer<BreakScreen> self(this);
  auto fadeOut = [self] {
    // After a toast this runs later, when the screen may be gone.
    if (!self || !self->pendingExit_) return;
    // Connected before reverse(), so a finish inside that call is not missed.
    connect(self->enter_, &AnimationController::finished, self, &BreakScreen::exitFaded, Qt::SingleShotConnection);
    self->enter_->setDurationMs(kExitMs);
    self->enter_->reverse();
    // Covers a reverse run that ends without animating; a feedback still pending shows that the
    // signal has not already delivered it.
    if (self && !self->enter_->isAnimating() && self->pendingExit_) self->exitFaded();
  };
  // The rest-scene preview shows the exit's toast first; otherwise the fade-out starts at once.
  if (options_.showToasts && toastHost_ != nullptr) {
    toastHost_->show(toast).onDone([fadeOut](const Job<void>&) { fadeOut(); });
  } else {
    fadeOut();
  }
}

void BreakScreen::exitFaded() {
  // Both the finished signal and the direct call in exitWith() lead here. The first takes the
  // feedback and clears it before calling the sink, so neither the second nor the destructor
  // reports it again.
  if (!pendingExit_) return;
  const BreakFeedback feedback = *pendingExit_;
  pendingExit_.reset();
  if (onFeedback_) {
    try {
      onFeedback_(feedback);
    } catch (...) {
      reportFailure("BreakScreen");
    }
  }
}

}  // namespace pelu
