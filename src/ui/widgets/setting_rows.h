#pragma once
// The building blocks of the settings screens. Texts are plain text.
//
// - PeluSettingRow(title, subtitle, trailing, divider): a full-width column: a 2 px dashed
//   divider when `divider`, then, 8 px above and below, the title (PeluTokens::rowTitle, ink)
//   over the subtitle (rowSubtitle, inkMuted) taking the free width, 14 px, the trailing control.
// - PeluSwitchRow(title, subtitle, value, onChanged, divider): a setting row whose trailing
//   control is a PeluSwitch. A click anywhere on the row calls onChanged(!value) once (a click
//   on the switch too: the switch takes it). Read as one toggle named by the title and
//   subtitle. Pass the new value back with setValue().
// - PeluSubBlock(header, children, divider, disabled, dividerGap): a column: when `divider`, a
//   gap of `dividerGap` (8 at most uses), a dashed divider and 4 px; the header (stays live
//   while the block is disabled); the body rows. Disabled: the body is drawn at 0.45, takes no
//   pointer input or focus and reads as not enabled.
// - PeluSubHeader(title, trailing): at least 48 px tall, 8 px above and below; the title
//   (subHeader, ink, a heading) taking the free width, 14 px, the trailing control.
// - SectionHeader(text, padding): the text upper-cased in PeluTokens::sectionHeader (inkMuted),
//   start-aligned, inside `padding`; read as a heading with the text as given.
// - PeluTag(label): a small outlined stadium ("Coming soon"): PeluTokens::tag in inkMuted, 9 × 4
//   inside a 2 px inkMuted border, no fill.

#include <QList>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/kernel/semantics.h"

class QBoxLayout;
class QVBoxLayout;

namespace pelu {

class PeluLabel;
class PeluSwitch;

class PeluSettingRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPadY = 8;
  static constexpr int kGap = 14;

  PeluSettingRow(const QString& title, std::optional<QString> subtitle, QWidget* trailing, bool divider = false,
                 QWidget* parent = nullptr);

  PeluLabel* titleLabel() const { return title_; }
  PeluLabel* subtitleLabel() const { return subtitle_; }
  QWidget* trailing() const { return trailing_; }
  void setTitle(const QString& title);
  void setSubtitle(std::optional<QString> subtitle);

 private:
  PeluLabel* title_;
  PeluLabel* subtitle_ = nullptr;
  QVBoxLayout* texts_;
  QWidget* trailing_;
};

class PeluSwitchRow : public PeluSettingRow, public SemanticsSource {
  Q_OBJECT
 public:
  PeluSwitchRow(const QString& title, std::optional<QString> subtitle, bool value, std::function<void(bool)> onChanged,
                bool divider = false, QWidget* parent = nullptr);

  bool value() const;
  void setValue(bool value);
  PeluSwitch* switchControl() const { return switch_; }

  Semantics semantics() const override;
  bool doSemanticsAction(const QString& action) override;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void toggle();
  PeluSwitch* switch_;
  std::function<void(bool)> onChanged_;
  bool down_ = false;
};

class PeluSubHeader : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinHeight = 48;
  PeluSubHeader(const QString& title, QWidget* trailing, QWidget* parent = nullptr);
  PeluLabel* titleLabel() const { return title_; }
  QWidget* trailing() const { return trailing_; }

 private:
  PeluLabel* title_;
  QWidget* trailing_;
};

class PeluSubBlock : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kDisabledOpacity = 0.45;

  PeluSubBlock(QWidget* header, QList<QWidget*> children, bool divider = false, bool disabled = false,
               int dividerGap = 8, QWidget* parent = nullptr);

  QWidget* header() const { return header_; }
  QWidget* body() const { return body_; }
  bool isDisabled() const { return disabled_; }
  void setDisabled(bool disabled);

 private:
  QWidget* header_;
  QWidget* body_;
  bool disabled_ = false;
};

class SectionHeader : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  SectionHeader(const QString& text, QMargins padding, QWidget* parent = nullptr);
  QString text() const { return text_; }
  PeluLabel* label() const { return label_; }
  Semantics semantics() const override;

 private:
  QString text_;
  PeluLabel* label_;
};

class PeluTag : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr double kPadX = 9;
  static constexpr double kPadY = 4;
  static constexpr double kBorder = 2;
  explicit PeluTag(const QString& label, QWidget* parent = nullptr);
  QString label() const { return label_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
};

}  // namespace pelu
