#pragma once
// A layout that places its items in rows, left to right, wrapping to a new row when the next
// item would not fit, and centres each row. Items keep their size hints (never wider than the
// layout). Hidden widgets take no room.

#include <QLayout>
#include <QList>

namespace pelu {

class CentredFlowLayout final : public QLayout {
 public:
  CentredFlowLayout(int hSpacing, int vSpacing, QWidget* parent = nullptr);
  ~CentredFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> items_;
  int hSpacing_;
  int vSpacing_;
};

}  // namespace pelu
