#pragma once
// Pieces shared by the phone pages:
// - PhonePage: a page on the background colour holding one vertically scrolling column (the
//   app bar first); add() appends a widget, gap() a fixed space.
// - ChoiceChip: a stadium chip with a label, selectable (filled in primary when selected).
// - WrapRow: lays its children out left to right, wrapping to new rows (fixed gaps).

#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/kernel/pelu_control.h"

class QVBoxLayout;

namespace pelu {

class PeluLabel;

class PhonePage : public QWidget {
  Q_OBJECT
 public:
  explicit PhonePage(QWidget* parent = nullptr);
  void add(QWidget* w);
  void gap(int px);
  // Removes every item after the first `keep` ones (deleting their widgets).
  void truncate(int keep);
  int count() const;
  QScrollArea* scrollArea() const { return scroll_; }
  QWidget* content() const { return content_; }

 private:
  QScrollArea* scroll_;
  QWidget* content_;
  QVBoxLayout* column_;
};

class ChoiceChip : public PeluControl {
  Q_OBJECT
 public:
  static constexpr double kBorder = 2;
  ChoiceChip(const QString& label, bool selected, std::function<void()> onSelected, QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  QString label() const { return label_; }
  QSize sizeHint() const override;
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
  bool selected_;
};

class WrapRow : public QWidget {
  Q_OBJECT
 public:
  WrapRow(int hGap, int vGap, QWidget* parent = nullptr);
  void addWidget(QWidget* w);
  QList<QWidget*> items() const { return items_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  int place(int width, bool apply);
  QList<QWidget*> items_;
  int hGap_;
  int vGap_;
};

}  // namespace pelu

namespace pelu {

// A list row with a radio or tick box at its end, a title and an optional subtitle. Disabled
// (dimmed, no action) when built without an action.
class TickRow : public PeluControl {
  Q_OBJECT
 public:
  enum class Kind { radio, check };
  TickRow(Kind kind, const QString& title, std::optional<QString> subtitle, bool ticked, std::function<void()> onTap,
          QWidget* parent = nullptr);
  bool isTicked() const { return ticked_; }
  QString title() const { return title_; }
  std::optional<QString> subtitle() const { return subtitle_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double textWidth(int w) const { return w - 6 - 14 - 24 - 12; }
  Kind kind_;
  QString title_;
  std::optional<QString> subtitle_;
  bool ticked_;
};

}  // namespace pelu
