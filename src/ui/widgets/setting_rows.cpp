/*
 * Builds the rows, headers, blocks and tags of a settings list, mostly from nested Qt box layouts.
 * The switch row acts as a single control: a click on the row, the switch's own callback and the
 * accessibility actions all end in toggle(), which hands the opposite of the current value to the
 * owner's callback. The disabled state of a block reaches its body but not its header. Labels
 * whose text is already spoken by their container are hidden from assistive technology.
 */
#include "ui/widgets/setting_rows.h"

#include <QAccessibleActionInterface>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/dashed.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/pelu_switch.h"

namespace pelu {
namespace {}  // namespace

// --- PeluSettingRow -------------------------------------------------------------------------

PeluSettingRow::PeluSettingRow(const QString& title, std::optional<QString> subtitle, QWidget* trailing, bool divider,
                               QWidget* parent)
    : QWidget(parent), trailing_(trailing) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (divider) column->addWidget(new DashedDivider);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, kPadY, 0, kPadY);
  row->setSpacing(kGap);
  texts_ = new QVBoxLayout;
  texts_->setSpacing(0);
  texts_->setContentsMargins(0, 0, 0, 0);
  title_ = new PeluLabel(title, PeluTokens::rowTitle(), &PeluTokens::ink);
  texts_->addWidget(title_);
  // The stretch of 1 gives the texts all the spare width, while the trailing widget keeps its own
  // and stays centred vertically.
  row->addLayout(texts_, 1);
  if (trailing_) row->addWidget(trailing_, 0, Qt::AlignVCenter);
  // Attaching the row to the installed column is what parents the title and the trailing widget to
  // this widget.
  column->addLayout(row);
  // Runs last because it appends to texts_, which must already hold the title for the subtitle to
  // land below it.
  setSubtitle(std::move(subtitle));
}

void PeluSettingRow::setTitle(const QString& title) { title_->setText(title); }

void PeluSettingRow::setSubtitle(std::optional<QString> subtitle) {
  if (!subtitle) {
    // Deleting a widget also takes it out of its layout, and deleting null does nothing, so
    // clearing twice is harmless. The pointer must be reset, since it decides below between
    // creating and updating the label.
    delete subtitle_;
    subtitle_ = nullptr;
    return;
  }
  if (!subtitle_) {
    subtitle_ = new PeluLabel(*subtitle, PeluTokens::rowSubtitle(), &PeluTokens::inkMuted);
    texts_->addWidget(subtitle_);
  } else {
    subtitle_->setText(*subtitle);
  }
}

// --- PeluSwitchRow --------------------------------------------------------------------------

PeluSwitchRow::PeluSwitchRow(const QString& title, std::optional<QString> subtitle, bool value,
                             std::function<void(bool)> onChanged, bool divider, QWidget* parent)
    : PeluSettingRow(title, std::move(subtitle), new PeluSwitch(value, {}), divider, parent),
      switch_(static_cast<PeluSwitch*>(trailing())),
      onChanged_(std::move(onChanged)) {
  installPeluAccessibility();
  // The row presents itself as one checkable element whose name already holds the title and
  // subtitle, so the switch is merged and the labels are hidden to keep them from being read
  // twice.
  switch_->setMergedIntoParent(true);
  titleLabel()->setSemanticsHidden(true);
  if (subtitleLabel()) subtitleLabel()->setSemanticsHidden(true);
  // The value passed by the switch is ignored; toggle() works it out from the current state, so
  // both ways in report the same thing.
  switch_->setOnChanged([this](bool) { toggle(); });
  setCursor(Qt::PointingHandCursor);
}

bool PeluSwitchRow::value() const { return switch_->value(); }
void PeluSwitchRow::setValue(bool value) { switch_->setValue(value); }

void PeluSwitchRow::toggle() {
  if (!onChanged_) return;
  // The copy keeps the function alive while it runs, even if the callback destroys this row and
  // onChanged_ with it. toggle() does not set the switch itself: with the value off, it only calls
  // f(true).
  auto f = onChanged_;
  f(!switch_->value());
}

void PeluSwitchRow::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    // Accepting the press makes Qt send the matching release here, even when the pointer has left
    // the row by then.
    down_ = true;
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void PeluSwitchRow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && down_) {
    down_ = false;
    e->accept();
    // Releasing outside the row cancels the click. down_ is cleared and the event accepted
    // beforehand, so nothing here touches the row after the callback.
    if (rect().contains(e->position().toPoint())) toggle();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

Semantics PeluSwitchRow::semantics() const {
  Semantics s;
  s.role = QAccessible::Button;
  s.checkable = true;
  s.checked = switch_->value();
  const PeluLabel* sub = subtitleLabel();
  // The subtitle follows on a second line of the name, as in "Sound\nPlays on taps"; without one
  // the title stands alone.
  s.name = sub ? titleLabel()->text() + QLatin1Char('\n') + sub->text() : titleLabel()->text();
  s.actions = {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()};
  return s;
}

bool PeluSwitchRow::doSemanticsAction(const QString& action) {
  // Press and toggle do the same thing; any other action is refused by returning false.
  if (action != QAccessibleActionInterface::pressAction() && action != QAccessibleActionInterface::toggleAction())
    return false;
  toggle();
  return true;
}

// --- PeluSubHeader --------------------------------------------------------------------------

PeluSubHeader::PeluSubHeader(const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent), trailing_(trailing) {
  setMinimumHeight(kMinHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(14);
  title_ = new PeluLabel(title, PeluTokens::subHeader(), &PeluTokens::ink);
  title_->setHeader(true);
  // The title takes the spare width, which pushes the trailing widget to the far edge.
  row->addWidget(title_, 1, Qt::AlignVCenter);
  if (trailing_) row->addWidget(trailing_, 0, Qt::AlignVCenter);
}

// --- PeluSubBlock ---------------------------------------------------------------------------

PeluSubBlock::PeluSubBlock(QWidget* header, QList<QWidget*> children, bool divider, bool disabled, int dividerGap,
                           QWidget* parent)
    : QWidget(parent), header_(header), body_(new QWidget) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (divider) {
    // dividerGap counts only together with a divider; without one the block starts directly with
    // its header.
    column->addSpacing(dividerGap);
    column->addWidget(new DashedDivider);
    column->addSpacing(4);
  }
  // The header goes into the outer column rather than body_, so it stays usable and unfaded while
  // the rows are disabled, for instance when it holds the control that enables them.
  if (header_) column->addWidget(header_);
  body_->setObjectName(QStringLiteral("pelu.subBlock.body"));
  auto* rows = new QVBoxLayout(body_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (QWidget* w : children) rows->addWidget(w);
  column->addWidget(body_);
  setDisabled(disabled);
}

// Hides QWidget's non-virtual setDisabled(); called through a QWidget pointer, Qt's own version
// would run and disable the header too.
void PeluSubBlock::setDisabled(bool disabled) {
  disabled_ = disabled;
  // A disabled subtree takes no input or focus and reads as not enabled.
  body_->setEnabled(!disabled);
  if (disabled) {
    auto* fade = new QGraphicsOpacityEffect(body_);
    fade->setOpacity(kDisabledOpacity);
    // The body takes ownership of the effect and deletes the one it had, so repeated calls do not
    // stack fades; passing null restores full opacity.
    body_->setGraphicsEffect(fade);
  } else {
    body_->setGraphicsEffect(nullptr);
  }
}

// --- SectionHeader --------------------------------------------------------------------------

SectionHeader::SectionHeader(const QString& text, QMargins padding, QWidget* parent) : QWidget(parent), text_(text) {
  installPeluAccessibility();
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(padding);
  box->setSpacing(0);
  // Capitals are for display only. text_ keeps the original spelling, which semantics() gives as
  // the heading's name in place of the hidden label.
  label_ = new PeluLabel(text.toUpper(), PeluTokens::sectionHeader(), &PeluTokens::inkMuted);
  label_->setSemanticsHidden(true);
  box->addWidget(label_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

Semantics SectionHeader::semantics() const {
  Semantics s;
  s.role = QAccessible::Heading;
  s.header = true;
  s.name = text_;
  return s;
}

// --- PeluTag --------------------------------------------------------------------------------

PeluTag::PeluTag(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {
  installPeluAccessibility();
  // The tag measures its text itself, so a new text scale changes its size as well as its look.
  // Passing `this` as context ends the connection when the tag is destroyed.
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] {
    updateGeometry();
    update();
  });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PeluTag::sizeHint() const {
  PeluText t(label_, PeluTokens::tag());
  // Padding and border count once per side, and rounding up keeps a fractional text width from
  // being cut. paintEvent() must inset the text by the same amounts.
  return QSize(static_cast<int>(std::ceil(t.maxIntrinsicWidth() + 2 * (kPadX + kBorder))),
               static_cast<int>(std::ceil(t.linePitch() + 2 * (kPadY + kBorder))));
}

Semantics PeluTag::semantics() const {
  Semantics s;
  s.role = QAccessible::StaticText;
  s.name = label_;
  return s;
}

void PeluTag::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& t = PeluTokens::of(this);
  const QRectF box(rect());
  const double half = kBorder / 2;
  // A pen is centred on its path, so moving the path in by half the border keeps the whole stroke
  // inside the widget. A radius of half the height gives round ends: a line box 18 high gets
  // radius 9.
  const QRectF line = box.adjusted(half, half, -half, -half);
  p.setPen(QPen(t.inkMuted, kBorder));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(line, line.height() / 2, line.height() / 2);
  PeluText::paint(&p, box.adjusted(kPadX + kBorder, kPadY + kBorder, -kPadX - kBorder, -kPadY - kBorder), label_,
                  PeluTokens::tag(), t.inkMuted, Qt::AlignHCenter | Qt::AlignVCenter);
}

}  // namespace pelu
