#include "ui/screens/home/today_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/screens/common/screen_parts.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {

namespace {

// Three eyes, the first `open` of them open.
class BlinkEyes final : public QWidget {
 public:
  BlinkEyes() { setFixedSize(3 * 22 + 2 * 6, 16); }
  void setOpen(int open) {
    open_ = open;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const PeluTokens& t = PeluTokens::of(this);
    for (int i = 0; i < 3; ++i) {
      const QRectF eye(i * 28 + 1, 1, 20, 14);
      p.setPen(QPen(t.outline, 2));
      if (i < open_) {
        p.setBrush(t.surface);
        p.drawEllipse(eye);
        p.setBrush(t.pupil);
        p.setPen(Qt::NoPen);
        p.drawEllipse(eye.center(), 3.5, 3.5);
      } else {
        p.setBrush(Qt::NoBrush);
        p.drawArc(eye.adjusted(0, -4, 0, -4), 200 * 16, 140 * 16);
      }
    }
  }

 private:
  int open_ = 0;
};

}  // namespace

TodayCard::TodayCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("home.today"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  breaks_ = textLine(QString(), PeluTokens::body(), &PeluTokens::ink, "home.todayBreaks");
  rest_ = textLine(QString(), PeluTokens::body(), &PeluTokens::ink, "home.todayRest");
  snoozeBox_ = new QWidget;
  auto* snoozeLayout = new QVBoxLayout(snoozeBox_);
  snoozeLayout->setContentsMargins(0, 2, 0, 0);
  snoozes_ = textLine(QString(), PeluTokens::caption(), &PeluTokens::inkMuted, "home.todaySnoozes");
  snoozeLayout->addWidget(snoozes_);
  auto* eyesRow = new QHBoxLayout;
  eyesRow->setContentsMargins(0, 0, 0, 0);
  eyesRow->setSpacing(10);
  auto* eyes = new BlinkEyes;
  eyes_ = eyes;
  blinkSets_ = textLine(QString(), PeluTokens::caption(), &PeluTokens::inkMuted, "home.blinkSets");
  eyesRow->addWidget(eyes_, 0, Qt::AlignVCenter);
  eyesRow->addWidget(blinkSets_, 1, Qt::AlignVCenter);
  column->addWidget(breaks_);
  column->addWidget(rest_);
  column->addWidget(snoozeBox_);
  column->addSpacing(12);
  column->addLayout(eyesRow);
  column->addSpacing(2);
  column->addWidget(textLine(QString::fromUtf8(kHomeBlinkNote), PeluTokens::caption(), &PeluTokens::inkMuted));
  rest_->hide();
  snoozeBox_->hide();
}

bool TodayCard::show(const TodayLines& lines) {
  bool changed = false;
  auto setLine = [&](PeluLabel* label, QWidget* box, const std::optional<std::string>& text) {
    const bool visible = text.has_value();
    const QString t = visible ? QString::fromStdString(*text) : QString();
    if (label->text() != t) {
      label->setText(t);
      changed = true;
    }
    if (box->isVisibleTo(this) != visible) {
      box->setVisible(visible);
      changed = true;
    }
  };
  setLine(breaks_, breaks_, lines.breaks);
  setLine(rest_, rest_, lines.rest);
  setLine(snoozes_, snoozeBox_, lines.snoozes);
  setLine(blinkSets_, blinkSets_, lines.blinkSets);
  if (shownEyes_ != lines.blinkSetsShown) {
    shownEyes_ = lines.blinkSetsShown;
    static_cast<BlinkEyes*>(eyes_)->setOpen(shownEyes_);
    changed = true;
  }
  return changed;
}

}  // namespace pelu
