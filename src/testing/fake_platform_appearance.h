/*
 * Holds a brightness and a text scale that a test can change, passing each change on through the
 * inherited changed signal.
 */
#pragma once
// A platform appearance that tests set by hand.

#include "ui/screens/shell/platform_appearance.h"

namespace pelu {

class FakePlatformAppearance final : public PlatformAppearance {
 public:
  explicit FakePlatformAppearance(bool dark = false, double textScale = 1.0, QObject* parent = nullptr)
      : PlatformAppearance(parent), dark_(dark), textScale_(textScale) {}
  bool isDark() const override { return dark_; }
  double textScale() const override { return textScale_; }

  // Stored before the signal, so slots read the new value; setting an unchanged value signals too.
  void setDark(bool dark) {
    dark_ = dark;
    emit changed();
  }
  void setTextScale(double scale) {
    textScale_ = scale;
    emit changed();
  }

 private:
  bool dark_;
  double textScale_;
};

}  // namespace pelu
