#pragma once
// InAppPillLayer: the heads-up pill of the phones, laid over the bottom-right corner of the app
// (a 320 × 68 box, 24 from the right edge and 20 from the bottom edge). The app under it stays
// live and usable: the layer covers only the pill's box, and only while a pill shows.
//
// It follows the in-app presenter's heads-up value:
// - a heads-up: HeadsUpPill (kind, lead) keyed by the heads-up value, with "Postpone" only while
//   the snooze allowance says so; a new heads-up drops a postponed label still showing;
// - no heads-up, but a postponed label: NoticePill with the label, keyed "headsUp.postponed";
// - neither: nothing.
// Postpone asks the owner for the length (by the break kind), shows "Postponed <n> min" for
// 1600 ms (a new postpone restarts it) and then tells the presenter (which hides the heads-up
// and reports the snooze).

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/scheduler/enums.h"
#include "core/time/local_time.h"
#include "platform/interfaces/in_app_presenter.h"

namespace pelu {

class PillWindowLayout;
class UiTimer;

class InAppPillLayer final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBoxWidth = 320;
  static constexpr int kBoxHeight = 68;
  static constexpr int kRight = 24;
  static constexpr int kBottom = 20;
  static constexpr int kLabelMs = 1600;

  using SnoozeAllowed = std::function<bool()>;
  using PostponeFor = std::function<Micros(BreakKind)>;

  // Lays itself out over `parent` (call place() when the parent's size changes).
  InAppPillLayer(std::shared_ptr<InAppPresenter> presenter, SnoozeAllowed snoozeAllowed, PostponeFor postponeFor,
                 QWidget* parent);
  ~InAppPillLayer() override;

  // Moves the box to the parent's bottom-right corner.
  void place();
  // The pill on show (HeadsUpPill or NoticePill), or null.
  QWidget* pill() const;
  const std::optional<QString>& postponedLabel() const { return label_; }

 private:
  void onHeadsUp();
  void rebuild();
  void postpone(BreakKind kind);

  std::shared_ptr<InAppPresenter> presenter_;
  SnoozeAllowed snoozeAllowed_;
  PostponeFor postponeFor_;
  std::optional<QString> label_;
  UiTimer* labelTimer_ = nullptr;
  QPointer<PillWindowLayout> box_;
  // What the pill on show was built for: the heads-up, or the label.
  std::optional<InAppHeadsUp> shownHeadsUp_;
  std::optional<QString> shownLabel_;
};

}  // namespace pelu
