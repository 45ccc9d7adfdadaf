#pragma once
// A text widget in one PeluTextStyle and one colour role, laid out by PeluText (fixed line
// pitch, word wrap, height for width).

#include <QWidget>
#include <optional>

#include "ui/kernel/semantics.h"
#include "ui/theme/pelu_text_style.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

class PeluLabel : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  PeluLabel(const QString& text, const PeluTextStyle& style, PeluColorRole color = &PeluTokens::ink,
            QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  void setStyle(const PeluTextStyle& style);
  void setColorRole(PeluColorRole role);
  void setColor(std::optional<QColor> color);  // overrides the role
  void setAlignment(Qt::Alignment align);
  void setWrap(bool on);    // off: one line, ending in an ellipsis when it does not fit
  void setHeader(bool on);  // a heading for assistive technology
  bool isHeader() const { return header_; }
  // Leaves the text out of the accessibility tree (its owner reads it as part of its own node).
  void setSemanticsHidden(bool hidden) { semanticsHidden_ = hidden; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return wrap_; }
  int heightForWidth(int w) const override;

  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void changed();
  QString text_;
  PeluTextStyle style_;
  PeluColorRole role_;
  std::optional<QColor> color_;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
  bool wrap_ = true;
  bool header_ = false;
  bool semanticsHidden_ = false;
};

}  // namespace pelu
