#pragma once
// What replaces a completed break for 1200 ms: the happy cat, a check mark that draws itself in
// a disc at the cat's lower right, and the message "Nice. Back to it.". It runs once for its
// length (not shortened by reduced motion, which only shows the text and check at once) and then
// calls onDone exactly once; a view removed before the end never calls back. For assistive
// technology it is one live region named by the message, announced when it is shown.

#include <QWidget>

class QGraphicsOpacityEffect;

#include <functional>

#include "ui/kernel/semantics.h"

namespace pelu {

class AnimationController;
class CompletionCheck;
class PaintedCat;

class CompletionView final : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr double kCatWidth = 170;
  static constexpr int kCheckSize = 64;
  static constexpr int kGap = 18;

  CompletionView(std::function<void()> onDone, QString message = QStringLiteral("Nice. Back to it."),
                 int lengthMs = 1200, QWidget* parent = nullptr);
  ~CompletionView() override;

  // The timeline at t ms (0..length): the content's opacity (soft in-out over 400 ms) and the
  // check's progress (quick-out over 400 ms from 150 ms); both 1 under reduced motion.
  static double fadeAt(double tMs, bool reduced);
  static double checkAt(double tMs, bool reduced);

  QString message() const { return message_; }
  double timeMs() const;
  bool calledBack() const { return called_; }
  PaintedCat* cat() const { return cat_; }
  // The check's drawn progress (for tests).
  double checkProgress() const;

  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void onFrame();
  QRectF contentRect() const;

  std::function<void()> onDone_;
  QString message_;
  int lengthMs_;
  AnimationController* run_;
  PaintedCat* cat_;
  QGraphicsOpacityEffect* catFade_;
  CompletionCheck* check_;
  double paintedOpacity_ = -1;
  bool called_ = false;
  bool announced_ = false;
};

}  // namespace pelu
