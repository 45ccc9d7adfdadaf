#pragma once
// The onboarding page's cat: the full-body cat, 150 px wide, following the pointer and idling.
// At every step change it glances up: its scheduled blinks, glances and pointer following
// pause (hold), it blinks and looks to (0.35, −1); 1400 ms after the last change it looks back
// to (0, 0) and carries on. No glance under reduced motion or without a cat scope.

#include <QWidget>

#include <memory>

class QTimer;

namespace pelu {

class CatController;
class PaintedCat;

class OnboardingCat final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 150;
  static constexpr int kGlanceMs = 1400;
  explicit OnboardingCat(QWidget* parent = nullptr);
  ~OnboardingCat() override;

  void glance();
  // A glance waits to look back.
  bool glancing() const;
  CatController* controller() const { return controller_.get(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ensureController();
  PaintedCat* cat_;
  std::unique_ptr<CatController> controller_;
  QTimer* back_;
};

}  // namespace pelu
