#pragma once
// The onboarding page's cat, 150 px wide: it glances up at every step change (a blink and a
// look up and to the right, back to the centre 1400 ms after the last change).

#include <QPointer>
#include <QWidget>

class QTimer;

namespace pelu {

class ShellCatHead;

class OnboardingCat final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 150;
  static constexpr int kGlanceMs = 1400;
  explicit OnboardingCat(QWidget* parent = nullptr);

  void glance();
  bool glancing() const;

 private:
  ShellCatHead* head_;
  QTimer* back_;
};

}  // namespace pelu
