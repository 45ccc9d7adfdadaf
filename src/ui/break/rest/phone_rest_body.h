#pragma once
// The phone's dark rest: "Phone down. Close your eyes." while the sound counts the rest down.
//
// - PhoneRestScreen: the dark screen itself, a view without state of its own: on a plain
//   0xFF0E0B09 fill ("phoneRest.screen"), a centred column of the progress ring with the short
//   time left ("phoneRest.ring", spoken as the long form), the title one sentence a line
//   ("phoneRest.title", a heading), the caption ("phoneRest.caption"), the sound pill
//   ("phoneRest.sound") and the actions it is given, all in the night token set. The break
//   screen's phone rest shows it, and so does a rest scene on a phone while resting.
// - PhoneRestBody: the break screen's view for the "phone_short" exercise on phones. It reads
//   the break clock, moves the ring and labels in whole seconds (it rebuilds once a second and
//   once at the end, not on every frame), tells the break screen 15 s before the end (the return
//   cue) and at the end (finished), each once, and offers the controls: before the end Snooze,
//   Skip (after the friction's skip delay) and under strict friction the hold-to-leave escape;
//   at the end only Done.
// - ShrinkBalanced: the screen's centred texts, held to their balanced width.

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "core/scheduler/enums.h"
#include "core/time/local_time.h"
#include "ui/widgets/balanced_text.h"

namespace pelu {

class ExerciseClock;
class SoundPill;

// A centred text at its balanced width; optionally marked as a heading.
class ShrinkBalanced final : public BalancedText {
  Q_OBJECT
 public:
  ShrinkBalanced(const QString& text, const PeluTextStyle& style, QColor color, bool header = false,
                 QWidget* parent = nullptr);
  bool isHeader() const { return header_; }
  Semantics semantics() const override;

 private:
  bool header_;
};

class PhoneRestScreen final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRing = 56;
  static constexpr QRgb kFill = 0xFF0E0B09;
  static constexpr QRgb kRingColor = 0xD9FFF1C9;
  static constexpr QRgb kTrackColor = 0x33FFF1C9;
  static constexpr QRgb kLabelColor = 0xEBFFF1C9;
  static constexpr QRgb kTitleColor = 0xFFFFF1C9;
  static constexpr QRgb kCaptionColor = 0xB8FFF1C9;

  explicit PhoneRestScreen(QWidget* parent = nullptr);

  // "Phone down. Close your eyes." → "Phone down.\nClose your eyes." (trimmed; every ". " ends
  // a line).
  static QString titleLines(const QString& title);
  // "Nature", "Music" or "Sound off".
  static QString soundLabel(RestSound sound);

  void setProgress(double progress);
  // The short time left on the ring and its spoken form.
  void setLabels(const QString& label, const QString& spoken);
  void setSound(RestSound sound);
  void setTitle(const QString& title);
  void setCaption(const std::optional<QString>& caption);
  // The views under the sound pill (owned from now on; a new set replaces the old).
  void setActions(QWidget* actions);
  // Whether the content keeps inside the display's safe area (the desktop has none to keep).
  void setSafeArea(bool on) { safeArea_ = on; }

  double progress() const { return progress_; }
  QString label() const { return label_; }
  QString spokenLabel() const { return spoken_; }
  QWidget* ring() const { return ring_; }
  ShrinkBalanced* title() const { return title_; }
  ShrinkBalanced* caption() const { return caption_; }
  SoundPill* soundPill() const { return pill_; }
  QWidget* actions() const { return actions_; }
  bool safeArea() const { return safeArea_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void applyNightTokens();

  double progress_ = 0;
  QString label_;
  QString spoken_;
  bool safeArea_ = false;
  QWidget* ring_ = nullptr;
  ShrinkBalanced* title_ = nullptr;
  QWidget* captionGap_ = nullptr;
  ShrinkBalanced* caption_ = nullptr;
  SoundPill* pill_ = nullptr;
  QWidget* actionsSlot_ = nullptr;
  QPointer<QWidget> actions_;
};

struct PhoneRestInputs {
  std::chrono::microseconds total{0};
  Friction friction = Friction::balanced;
  RestSound sound = RestSound::nature;  // the break screen passes nature for music
  QString title = QStringLiteral("Phone down. Close your eyes.");
  std::optional<QString> caption;
  bool active = true;  // off once the break screen leaves the break
  std::function<void()> onSkip, onDone, onEscape, onFinished, onReturn;
  std::vector<std::chrono::microseconds> snoozeOptions;  // empty: no snooze offered
  std::function<void(std::chrono::microseconds)> onSnooze;
  std::optional<QString> doneLabel;  // "Done" when absent
};

class PhoneRestBody final : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds kReturnLead{15};

  // `elapsed`: the break clock (its published elapsed time, listened to while the body lives).
  PhoneRestBody(PhoneRestInputs inputs, ExerciseClock* elapsed, QWidget* parent = nullptr);
  ~PhoneRestBody() override;

  // The balanced friction's skip delay is 5 s, gentle's 0; strict has none.
  static std::optional<std::chrono::microseconds> skipDelay(Friction friction);

  void setActive(bool active);
  void setSnoozeOptions(std::vector<std::chrono::microseconds> options);

  PhoneRestScreen* screen() const { return screen_; }
  const PhoneRestInputs& inputs() const { return in_; }
  std::int64_t shownSecond() const { return second_; }
  bool atEnd() const { return atEnd_; }
  bool returnFired() const { return returnFired_; }
  bool finishedFired() const { return finishedFired_; }
  // How often the body has rebuilt (once a whole second and once at the end).
  int buildCount() const { return builds_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  // What the controls show; they are made again only when it changes.
  struct Plan {
    bool atEnd = false;
    bool active = true;
    bool skip = false;
    std::vector<std::chrono::microseconds> snooze;
    bool operator==(const Plan&) const = default;
  };
  bool read();
  void onTick();
  void fire();
  void build();
  QWidget* controls(const Plan& plan);

  PhoneRestInputs in_;
  QPointer<ExerciseClock> clock_;
  PhoneRestScreen* screen_ = nullptr;
  std::chrono::microseconds now_{0};
  std::int64_t second_ = 0;
  bool atEnd_ = false;
  bool returnFired_ = false;
  bool finishedFired_ = false;
  bool firstShown_ = false;
  int builds_ = 0;
  std::optional<Plan> plan_;
};

}  // namespace pelu
