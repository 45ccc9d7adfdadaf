#pragma once
// Building blocks of the shell window, drawn in the app's design system while keeping the stock
// widget types its callers look for:
// - ShellButton: a QPushButton whose body is the app's primary or text button; activating the
//   body (click, Enter, Space) clicks the push button, and clicking the push button
//   programmatically works as before.
// - ShellLabel: a QLabel painted in one PeluTextStyle and colour role through PeluText (fixed
//   line pitch, word wrap, at most `maxLines` lines).
// - ShellCard: a sticker box (surface fill, outline, hard shadow) holding a layout.

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

#include "ui/theme/pelu_text_style.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

class PeluControl;

class ShellButton final : public QPushButton {
  Q_OBJECT
 public:
  enum class Kind { primary, text };

  ShellButton(Kind kind, const QString& label, QWidget* parent = nullptr);

  // Sets the label of the push button and of its body.
  void setLabel(const QString& label);
  PeluControl* body() const { return body_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override {}
  void resizeEvent(QResizeEvent* e) override;

 private:
  Kind kind_;
  PeluControl* body_ = nullptr;
};

class ShellLabel final : public QLabel {
  Q_OBJECT
 public:
  ShellLabel(const PeluTextStyle& style, PeluColorRole role = &PeluTokens::ink, QWidget* parent = nullptr);

  void setMaxLines(int lines);  // 0: no limit

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int shownLines(int lines) const { return maxLines_ > 0 ? std::min(lines, maxLines_) : lines; }
  PeluTextStyle style_;
  PeluColorRole role_;
  int maxLines_ = 0;
};

class ShellCard final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShadow = 4;
  explicit ShellCard(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace pelu
