#pragma once
// The break options panel of a rest scene and the rule that shows it.
//
// RestControlsVisibility: shown on activity (pointer travel, a pointer press, a key), hidden
// again 3 s after the last activity, but never while the pointer is held down on the panel or
// keyboard focus is inside it (it hides 3 s after the release or the focus leaving). Listeners
// hear only real changes of visible(). The idle timer runs on the UI clock (tests drive it by
// hand); after dispose() every call does nothing.
//
// RestControls: one sticker card ("Break options" for assistive technology) holding, top to
// bottom with 4 px between: Done (key "break.done"; enabled only while active and doneEnabled);
// unless done, a row of "Snooze <n> min" / "Snooze <n> s" buttons ("break.snooze.<seconds>",
// the break screen's own label rule) and "Skip" ("break.skip"), present under gentle and
// balanced friction even while empty; under strict friction before Done unlocks the caption
// "Done unlocks when the timer ends." ("rest.strictCaption"); and the hold-to-leave "I need to
// go" ("break.escape", 3 s). Inactive (the break is being left): every button is disabled and a
// completed hold does nothing. Keyed "rest.controls".

#include <QObject>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "core/scheduler/enums.h"

namespace pelu {

class LongPressEscapeButton;
class PeluLabel;
class PeluPrimaryButton;
class PeluTextButton;
class UiTimer;

class RestControlsVisibility final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIdleMs = 3000;

  explicit RestControlsVisibility(QObject* parent = nullptr);

  bool visible() const { return visible_; }
  bool disposed() const { return disposed_; }
  void activity();
  void setPointerDown(bool down);
  void setFocusInside(bool inside);
  void dispose();

 signals:
  void visibleChanged(bool visible);

 private:
  void arm();
  void onIdle();

  bool visible_ = false;
  bool focusInside_ = false;
  bool pointerDown_ = false;
  bool disposed_ = false;
  UiTimer* idle_ = nullptr;
};

struct RestControlsState {
  using Micros = std::chrono::microseconds;
  Friction friction = Friction::balanced;
  bool done = false;
  bool doneEnabled = false;
  std::vector<Micros> snoozeOptions;
  bool showSkip = false;
  bool showEscape = false;
  bool active = true;
  std::optional<QString> doneLabel;
  bool operator==(const RestControlsState&) const = default;
};

class RestControls final : public QWidget {
  Q_OBJECT
 public:
  using Micros = std::chrono::microseconds;

  struct Actions {
    std::function<void()> onDone;
    std::function<void(Micros)> onSnooze;
    std::function<void()> onSkip;
    std::function<void()> onEscape;
  };

  RestControls(RestControlsState state, Actions actions, QWidget* parent = nullptr);

  const RestControlsState& state() const { return state_; }
  void setState(const RestControlsState& state);

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();

  RestControlsState state_;
  Actions actions_;
  QWidget* column_ = nullptr;
};

}  // namespace pelu
