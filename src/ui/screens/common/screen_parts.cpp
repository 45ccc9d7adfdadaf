#include "ui/screens/common/screen_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kernel/pelu_control.h"
#include "ui/screens/common/screen_scroll.h"
#include "ui/screens/shell/shell_widgets.h"
#include "ui/widgets/dashed.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"

namespace pelu {

namespace {

class NavRow final : public PeluControl {
 public:
  NavRow(PeluIcons icon, const QString& label, std::function<void()> onTap) : icon_(icon), label_(label) {
    setOnPressed(std::move(onTap));
    setMinimumHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return QSize(200, 52); }
  Semantics semantics() const override {
    Semantics s = PeluControl::semantics();
    s.role = QAccessible::Button;
    s.name = label_;
    return s;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const PeluTokens& t = PeluTokens::of(this);
    if (isHovered()) p.fillRect(rect(), t.hover);
    auto drawIcon = [&](PeluIcons icon, QPointF at, QColor color) {
      p.save();
      p.translate(at);
      const PeluIconStroke stroke = iconStroke(icon);
      p.setPen(QPen(color, stroke.width, Qt::SolidLine, stroke.cap, stroke.join));
      p.setBrush(Qt::NoBrush);
      p.drawPath(iconPath(icon));
      p.restore();
    };
    drawIcon(icon_, QPointF(8, (height() - 24) / 2.0), t.ink);
    drawIcon(PeluIcons::chevronRight, QPointF(width() - 32, (height() - 24) / 2.0), t.inkMuted);
    p.setPen(t.ink);
    p.setFont(PeluTokens::listRow().font());
    p.drawText(QRectF(44, 0, width() - 84, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
  }

 private:
  PeluIcons icon_;
  QString label_;
};

}  // namespace

PeluLabel* textLine(const QString& text, const PeluTextStyle& style, PeluColorRole role, const char* key,
                    Qt::Alignment align) {
  auto* label = new PeluLabel(text, style, role);
  label->setAlignment(align);
  if (key != nullptr) label->setObjectName(QLatin1String(key));
  return label;
}

QWidget* sectionCard(QWidget* child, const std::optional<QString>& title, const QMarginsF& padding) {
  auto* card = new SectionCard(child, title);
  card->setPadding(padding);
  return card;
}

QWidget* navRow(PeluIcons icon, const QString& label, std::function<void()> onTap, const char* key) {
  auto* row = new NavRow(icon, label, std::move(onTap));
  if (key != nullptr) row->setObjectName(QLatin1String(key));
  return row;
}

QWidget* dashedDivider() { return new DashedDivider; }

QWidget* switchRow(const QString& label, bool value, std::function<void(bool)> onChanged, const char* key) {
  auto* box = new QCheckBox(label);
  box->setObjectName(QLatin1String(key));
  box->setChecked(value);
  QObject::connect(box, &QCheckBox::toggled, box, [onChanged](bool on) {
    if (onChanged) onChanged(on);
  });
  return box;
}

void setSwitchRowValue(QWidget* row, bool value) {
  if (auto* box = qobject_cast<QCheckBox*>(row)) {
    const QSignalBlocker block(box);
    box->setChecked(value);
  }
}

bool switchRowValue(const QWidget* row) {
  const auto* box = qobject_cast<const QCheckBox*>(row);
  return box != nullptr && box->isChecked();
}

QWidget* plainPage(const QString& title, const QString& line) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new ScreenScroll(QMargins(20, 4, 20, 28), false, page);
  scroll->column()->addWidget(new PeluAppBar(title, true));
  scroll->column()->addWidget(sectionCard(textLine(line, PeluTokens::body(), &PeluTokens::inkMuted), std::nullopt,
                                          QMarginsF(16, 16, 16, 16)));
  scroll->column()->addStretch(1);
  layout->addWidget(scroll);
  return page;
}

}  // namespace pelu
