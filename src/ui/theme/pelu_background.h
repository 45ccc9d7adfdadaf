#pragma once
// Fills its area with the token set's background and shows one child on it.

#include <QWidget>

namespace pelu {

class PeluBackground : public QWidget {
  Q_OBJECT
 public:
  explicit PeluBackground(QWidget* child = nullptr, QWidget* parent = nullptr);
  void setChild(QWidget* child);
  QWidget* child() const { return child_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* child_ = nullptr;
};

}  // namespace pelu
