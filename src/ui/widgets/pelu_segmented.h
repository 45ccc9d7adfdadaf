#pragma once
// PeluSegmented<T>: the one-of-several picker. A row of labelled segments inside one
// stadium-shaped sticker (surface fill, 2.5 outline, hard shadow (0, 3)), the selected segment
// filled with primary and labelled in onPrimary, 2 px outline dividers between segments.
//
//   auto* theme = new PeluSegmented<ThemePreference>(
//       {{ThemePreference::light, "Sunny"}, {ThemePreference::dark, "Night"}, {ThemePreference::system, "System"}},
//       current, [&](const ThemePreference& v) { settings.setTheme(v); });
//   theme->setSelected(newValue);   // the owner passes the new value back; the control never
//                                   // changes its selection itself
//
// - Options: compact (segment height 38 and PeluTokens::chip labels instead of 42 and label),
//   disabled values (drawn at 0.45, not selectable, not focusable), semantic labels by value
//   (read instead of the visible label, e.g. "Music, coming soon").
// - Widths: each segment's natural width is its label's widest word + 24; segmentWidths() fits
//   them to the width inside the outline less the dividers. A label that does not fit its
//   segment is drawn at a text scale just below what fits. Widths never go below 0, however
//   narrow the control.
// - Keyboard: one tab stop (the selected segment when enabled, else the first enabled one);
//   arrows move the selection (Right/Down forward, Left/Up back, past disabled segments, no
//   wrap-around; arrow keys are always consumed); Enter / Space select the focused segment. A
//   click selects a segment and moves focus to it. onChanged runs only for an enabled segment
//   whose value differs from the selected one. The focus ring (radius 999) shows while any
//   segment has keyboard focus.
// - Each segment is a child widget named "PeluSegmented.segment.<i>" and is read as a radio
//   button (checked when selected, disabled when disabled) with a press action.

#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "ui/kernel/semantics.h"

namespace pelu {

class PeluFocusRing;
class PeluSegmentedBase;

// One segment's focus, input and accessibility node; the control paints it.
class PeluSegment : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  PeluSegment(PeluSegmentedBase* owner, int index);
  int index() const { return index_; }
  Semantics semantics() const override;
  bool doSemanticsAction(const QString& action) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  PeluSegmentedBase* owner_;
  int index_;
  bool down_ = false;
};

// The value-free part: segments by index.
class PeluSegmentedBase : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kOutline = 2.5;
  static constexpr double kDivider = 2;
  static constexpr double kPadX = 12;
  static constexpr int kHeight = 42;
  static constexpr int kCompactHeight = 38;
  static constexpr double kShadowY = 3;
  static constexpr double kDisabledOpacity = 0.45;

  // Fits natural widths into `available` (see the header comment); never negative.
  static std::vector<double> segmentWidths(const std::vector<double>& natural, double available);

  struct LayoutEntry {
    double width = 0;
    std::optional<double> textScale;  // the label's own scale when it does not fit unscaled
  };
  // One entry per segment for a control `maxWidth` wide (empty without segments).
  std::vector<LayoutEntry> layoutFor(double maxWidth) const;

  int count() const { return static_cast<int>(labels_.size()); }
  QString labelAt(int i) const { return labels_.at(i); }
  int selectedIndex() const { return selectedIndex_; }
  bool enabledAt(int i) const;
  int tabStop() const;
  bool isCompact() const { return compact_; }
  PeluSegment* segment(int i) const;
  // Segment i's box in the control's coordinates.
  QRectF segmentRect(int i) const;
  PeluFocusRing& focusRing() { return *ring_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  explicit PeluSegmentedBase(QWidget* parent);
  // Set by the typed control.
  void setModel(QStringList labels, int selectedIndex, std::vector<bool> disabled, QStringList semanticLabels,
                bool compact);
  // The typed control's reaction to a chosen segment whose value differs from the selection.
  virtual void chosen(int index) = 0;
  virtual bool differsFromSelected(int index) const = 0;

  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  friend class PeluSegment;
  void select(int i);
  bool onKey(int i, QKeyEvent* e);
  void syncSegments();
  void place();
  double rowHeight(const std::vector<LayoutEntry>& entries) const;

  QStringList labels_;
  QStringList semanticLabels_;
  std::vector<bool> disabled_;
  int selectedIndex_ = -1;
  bool compact_ = false;
  std::vector<PeluSegment*> segments_;
  PeluFocusRing* ring_;
};

template <typename T>
class PeluSegmented : public PeluSegmentedBase {
 public:
  using Segment = std::pair<T, QString>;

  PeluSegmented(std::vector<Segment> segments, std::optional<T> selected, std::function<void(const T&)> onChanged,
                bool compact = false, std::vector<T> disabled = {}, std::vector<Segment> semanticLabels = {},
                QWidget* parent = nullptr)
      : PeluSegmentedBase(parent),
        segments_(std::move(segments)),
        selected_(std::move(selected)),
        onChanged_(std::move(onChanged)),
        compact_(compact),
        disabled_(std::move(disabled)),
        semanticLabels_(std::move(semanticLabels)) {
    sync();
  }

  std::optional<T> selected() const { return selected_; }
  void setSelected(std::optional<T> value) {
    selected_ = std::move(value);
    sync();
  }
  void setSegments(std::vector<Segment> segments) {
    segments_ = std::move(segments);
    sync();
  }
  void setDisabled(std::vector<T> disabled) {
    disabled_ = std::move(disabled);
    sync();
  }
  void setCompact(bool compact) {
    compact_ = compact;
    sync();
  }
  void setSemanticLabels(std::vector<Segment> labels) {
    semanticLabels_ = std::move(labels);
    sync();
  }
  void setOnChanged(std::function<void(const T&)> onChanged) { onChanged_ = std::move(onChanged); }
  const T& valueAt(int i) const { return segments_.at(static_cast<size_t>(i)).first; }

 protected:
  void chosen(int index) override {
    if (!onChanged_) return;
    auto f = onChanged_;  // may replace itself
    f(valueAt(index));
  }
  bool differsFromSelected(int index) const override { return !selected_ || !(valueAt(index) == *selected_); }

 private:
  void sync() {
    QStringList labels, semantic;
    std::vector<bool> off;
    int sel = -1;
    for (size_t i = 0; i < segments_.size(); ++i) {
      const auto& [value, label] = segments_[i];
      labels << label;
      QString s;
      for (const auto& [v, text] : semanticLabels_)
        if (v == value) {
          s = text;
          break;
        }
      semantic << s;
      bool isOff = false;
      for (const T& d : disabled_) isOff = isOff || d == value;
      off.push_back(isOff);
      if (sel < 0 && selected_ && value == *selected_) sel = static_cast<int>(i);
    }
    setModel(labels, sel, off, semantic, compact_);
  }

  std::vector<Segment> segments_;
  std::optional<T> selected_;
  std::function<void(const T&)> onChanged_;
  bool compact_;
  std::vector<T> disabled_;
  std::vector<Segment> semanticLabels_;
};

}  // namespace pelu
