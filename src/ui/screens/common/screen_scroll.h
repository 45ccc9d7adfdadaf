#pragma once
// The scrolling column of a page: a frameless, transparent vertical scroll area whose content
// takes the full width and holds one QVBoxLayout with the given margins. With `fillHeight` the
// content is at least as tall as the visible area, so a stretch in the column pushes what
// follows it to the bottom of the page.

#include <QMargins>
#include <QScrollArea>

class QVBoxLayout;

namespace pelu {

class ScreenScroll final : public QScrollArea {
  Q_OBJECT
 public:
  ScreenScroll(const QMargins& margins, bool fillHeight, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  QVBoxLayout* column() const { return column_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();
  QWidget* content_;
  QVBoxLayout* column_;
  bool fillHeight_;
};

}  // namespace pelu
