/*
 * Replaces Qt's tooltip windows with a bubble drawn inside the anchor's own window. One host
 * object filters the events of the whole application: a tooltip request leads to showFor, which
 * sizes, places and shows the bubble. The bubble is reused until an anchor in another window needs
 * it. Leaving the anchor, any press, key or wheel event, or a timeout hides it again.
 */
#include "ui/theme/pelu_tooltip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTimer>

#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {
namespace {
PeluTooltipHost* gHost = nullptr;
}

PeluTooltipBubble::PeluTooltipBubble(QWidget* window) : QWidget(window) {
  setObjectName(QStringLiteral("pelu.tooltip"));
  // Without this, a bubble under the pointer would take the mouse from the anchor, whose Leave
  // event would hide the bubble at once.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void PeluTooltipBubble::setText(const QString& text) {
  text_ = text;
  // No layout manages the bubble, so it sizes itself here; showFor reads size() straight after
  // this call.
  resize(sizeHint());
  update();
}

QSize PeluTooltipBubble::sizeHint() const {
  PeluText t(text_, PeluTokens::tooltip());
  t.layout(280);
  const QSizeF s = t.size();
  // Rounds up so the text is not squeezed into a narrower box: text of 100.2 by 16.5 gives 121 by
  // 31 with the padding.
  return QSize(static_cast<int>(std::ceil(s.width())) + 2 * kPadH, static_cast<int>(std::ceil(s.height())) + 2 * kPadV);
}

void PeluTooltipBubble::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Looked up from the bubble, which is a child of the window, so a token scope on the window
  // applies but one set only on the anchor does not.
  const PeluTokens& t = PeluTokens::of(this);
  p.setPen(Qt::NoPen);
  p.setBrush(t.primary);
  p.drawRoundedRect(QRectF(rect()), 10, 10);
  PeluText::paint(&p, QRectF(rect()).adjusted(kPadH, kPadV, -kPadH, -kPadV), text_, PeluTokens::tooltip(), t.onPrimary,
                  Qt::AlignHCenter | Qt::AlignVCenter);
}

PeluTooltipHost::PeluTooltipHost() : hideTimer_(new QTimer(this)) {
  hideTimer_->setSingleShot(true);
  connect(hideTimer_, &QTimer::timeout, this, [] { hide(); });
}

void PeluTooltipHost::install() {
  if (gHost || !qApp) return;
  gHost = new PeluTooltipHost;
  gHost->setParent(qApp);
  qApp->installEventFilter(gHost);
}

PeluTooltipBubble* PeluTooltipHost::currentBubble() {
  return gHost && gHost->bubble_ && gHost->bubble_->isVisible() ? gHost->bubble_.data() : nullptr;
}

void PeluTooltipHost::showFor(QWidget* anchor, const QString& text) {
  // Installs on demand, so callers need no earlier setup.
  install();
  if (!gHost || !anchor || text.isEmpty()) return;
  QWidget* window = anchor->window();
  if (!window || window == anchor) return;
  if (gHost->bubble_ && gHost->bubble_->parentWidget() != window) {
    gHost->bubble_->deleteLater();
    // deleteLater leaves the pointer set until the event loop runs, so it is cleared by hand to
    // make the next line create a bubble in the new window.
    gHost->bubble_ = nullptr;
  }
  if (!gHost->bubble_) gHost->bubble_ = new PeluTooltipBubble(window);
  PeluTooltipBubble* b = gHost->bubble_;
  gHost->anchor_ = anchor;
  b->setText(text);
  const QPoint a = anchor->mapTo(window, QPoint(0, 0));
  const QSize s = b->size();
  int x = a.x() + (anchor->width() - s.width()) / 2;
  int y = a.y() + anchor->height() + 8;
  // For an anchor at y 50 with height 30 and a bubble 28 high, y starts at 88; in a window 100
  // high that would end at 116, so the bubble moves above, to 14.
  if (y + s.height() > window->height()) y = a.y() - s.height() - 8;
  // The inner max keeps the upper bound at 4 or more when the bubble is wider than the window;
  // std::clamp requires bounds in order.
  x = std::clamp(x, 4, std::max(4, window->width() - s.width() - 4));
  b->move(x, std::max(4, y));
  b->show();
  b->raise();
  // Starting a running timer restarts it, so the five seconds count from the latest show.
  gHost->hideTimer_->start(5000);
}

void PeluTooltipHost::hide() {
  if (!gHost) return;
  gHost->hideTimer_->stop();
  if (gHost->bubble_) gHost->bubble_->hide();
  gHost->anchor_ = nullptr;
}

bool PeluTooltipHost::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && !w->isWindow()) {
        if (!w->toolTip().isEmpty())
          showFor(w, w->toolTip());
        else
          hide();
        // Consuming the event keeps Qt from opening its own tooltip window, also when the text is
        // empty.
        return true;
      }
      break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
      if (watched == anchor_) hide();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      // The event is still passed on below, so the click or key that closes the bubble also
      // reaches its target.
      if (bubble_ && bubble_->isVisible()) hide();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace pelu
