#pragma once
// The UI environment every control reads: reduced motion, text scale and the focus-highlight
// mode. One process-wide instance; tests set the values directly.

#include <QObject>

namespace pelu {

enum class HighlightMode {
  traditional,  // keyboard and mouse use: focused controls show their focus ring
  touch,        // after touch input: no focus rings
};

class UiEnvironment : public QObject {
  Q_OBJECT
 public:
  static UiEnvironment& instance();

  bool reducedMotion() const { return reducedMotion_; }
  double textScale() const { return textScale_; }
  HighlightMode highlightMode() const { return highlightMode_; }

  void setReducedMotion(bool on);
  void setTextScale(double scale);  // values <= 0 are taken as 1
  void setHighlightMode(HighlightMode mode);

  // Follows input: touch events switch the highlight mode to touch, key presses and presses of
  // a real mouse to traditional. Installed on the application once (idempotent).
  void watchInput();

 signals:
  void reducedMotionChanged(bool on);
  void textScaleChanged(double scale);
  void highlightModeChanged(pelu::HighlightMode mode);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  UiEnvironment();
  bool reducedMotion_ = false;
  double textScale_ = 1.0;
  HighlightMode highlightMode_ = HighlightMode::traditional;
  bool watching_ = false;
};

}  // namespace pelu
