/*
 * Shows a page whose content depends on a job: the constructor sets up the selection, the app bar
 * and the caption, then starts the loader. If the job is already done the list is built at once,
 * otherwise a spinner stays until showApps replaces it. A press flips the row first and then
 * reaches AppPickerScreen::toggle, which updates the selection, sets the row again and hands a
 * sorted copy to the owner. Rows are found by object name, "apps." plus the package name, so the
 * constructor of the row and toggle must build that name alike.
 */
#include "ui/screens/app_picker/app_picker_screen.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kernel/image_decode.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/dashed.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_icons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"

namespace pelu {

namespace {
// The nearest token scope's colours, else the app's (the theme in force).
const PeluTokens& tokensFor(const QWidget* w) { return PeluTokens::of(w); }
constexpr int kIcon = 36;
}  // namespace

PhoneSpinner::PhoneSpinner(QWidget* parent) : QWidget(parent) {
  setObjectName("apps.loading");
  setFixedSize(40, 40);
  // 18 degrees every 50 ms makes 20 steps, and so one second, for a full turn.
  tick_.setInterval(50);
  connect(&tick_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 18) % 360;
    update();
  });
  tick_.start();
}

void PhoneSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(tokensFor(this).primary, 4, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  // drawArc counts in sixteenths of a degree and runs counter-clockwise for positive angles, so
  // the negated start turns the arc clockwise. The 270 degree span leaves a quarter open, and the
  // inset of 4 keeps the 4 wide pen inside the widget.
  p.drawArc(QRectF(rect()).adjusted(4, 4, -4, -4), -angle_ * 16, 270 * 16);
}

AppCheckRow::AppCheckRow(const AppInfo& app, bool ticked, std::function<void(bool)> onToggle, QWidget* parent)
    : PeluControl(parent), label_(QString::fromStdString(app.label)), ticked_(ticked) {
  setObjectName(QString::fromStdString("apps." + app.packageName));
  // The icon comes from the phone host: decoded only within the size caps, at twice the size
  // it is drawn (sharp on high-density screens).
  if (app.iconPng && app.iconPng->size() <= std::size_t(kOutsideImageMaxBytes))
    icon_ = decodeOutsideImage(
        QByteArray(reinterpret_cast<const char*>(app.iconPng->data()), qsizetype(app.iconPng->size())),
        QSize(kIcon * 2, kIcon * 2));
  // The row changes its own tick before it calls out, so onToggle already sees the new state.
  // onToggle is called without a check and must not be empty.
  setOnPressed([this, onToggle = std::move(onToggle)] {
    const bool next = !ticked_;
    setTicked(next);
    onToggle(next);
  });
  // The icon is null when the app has none, when its bytes exceed the cap or when decoding gives
  // no image. The fallback lets mouse events through, so a press on it still reaches the row.
  if (icon_.isNull()) {
    auto* fallback = new PeluIcon(PeluIcons::apps, 22, std::nullopt, this);
    fallback->setObjectName("apps.fallbackIcon");
    fallback->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres the 22 pixel icon in the 36 pixel icon box of a 56 pixel high row: x = 12 + 7 = 19,
    // y = 17.
    fallback->setGeometry(12 + (kIcon - 22) / 2, (56 - 22) / 2, 22, 22);
  }
}

// Does not call onToggle, so toggle can set a row from inside that row's own callback without
// starting a loop.
void AppCheckRow::setTicked(bool on) {
  ticked_ = on;
  update();
}

Semantics AppCheckRow::semantics() const {
  Semantics s = PeluControl::semantics();
  s.role = QAccessible::CheckBox;
  s.name = label_;
  s.checkable = true;
  s.checked = ticked_;
  return s;
}

void AppCheckRow::paintEvent(QPaintEvent*) {
  const PeluTokens& t = tokensFor(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isHovered() || isPressedDown()) p.fillRect(rect(), QColor(t.ink.red(), t.ink.green(), t.ink.blue(), 14));
  const QRectF iconBox(12, (height() - kIcon) / 2.0, kIcon, kIcon);
  if (!icon_.isNull()) {
    // Scales to fit without distortion: a 72 × 36 image is drawn 36 × 18, centred in the box.
    QSizeF fit = QSizeF(icon_.size()).scaled(iconBox.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(iconBox.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), icon_);
  }
  const QRectF box(width() - 12 - 24, (height() - 24) / 2.0, 24, 24);
  // The 26 is the gap of 14 after the icon plus 12 before the tick box. In a row 240 wide the icon
  // ends at 48 and the box starts at 204, so the label runs from 62 to 192.
  PeluText::paint(&p, QRectF(iconBox.right() + 14, 0, box.left() - iconBox.right() - 26, height()), label_,
                  PeluTokens::listRow(), t.ink, Qt::AlignLeft | Qt::AlignVCenter);
  p.setPen(QPen(t.outline, 2));
  p.setBrush(ticked_ ? t.primary : t.surface);
  p.drawRoundedRect(box, 6, 6);
  if (ticked_) {
    p.setPen(QPen(t.onPrimary, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF(
        {box.topLeft() + QPointF(6, 12.5), box.topLeft() + QPointF(10.5, 17), box.topLeft() + QPointF(18, 8)}));
  }
  if (hasFocus()) {
    p.setPen(QPen(t.outline, 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
  }
}

AppPickerScreen::AppPickerScreen(const QString& title, Loader loader, std::vector<std::string> selected,
                                 OnChanged onChanged, const QString& caption, bool canPop, QWidget* parent)
    : PhonePage(parent), onChanged_(std::move(onChanged)) {
  setObjectName("apps");
  // Drops repeated ids and keeps the first of each. toggle erases a single match, so a second copy
  // would leave an app selected after it was unticked.
  for (std::string& id : selected)
    if (std::find(selected_.begin(), selected_.end(), id) == selected_.end()) selected_.push_back(std::move(id));
  bar_ = new PeluAppBar(title, canPop);
  connect(bar_, &PeluAppBar::backRequested, this, &AppPickerScreen::backRequested);
  add(bar_);
  auto* cap = new PeluLabel(caption, PeluTokens::body2(), &PeluTokens::inkMuted);
  cap->setObjectName("apps.caption");
  add(cap);

  apps_ = invokeJob([&loader] { return loader(); });
  if (apps_.isDone()) {
    showApps();
  } else {
    gap(48);
    auto* spinnerRow = new QWidget;
    auto* row = new QHBoxLayout(spinnerRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new PhoneSpinner, 0, Qt::AlignHCenter);
    add(spinnerRow);
    // The page may be closed before the loader answers; the guarded pointer then turns the answer
    // into a no-op.
    QPointer<AppPickerScreen> self(this);
    apps_.onDone([self](const Job<std::vector<AppInfo>>&) {
      if (self) self->showApps();
    });
  }
}

void AppPickerScreen::showApps() {
  // Keeps the first two entries, the bar and the caption, and drops what the loading state added
  // below them.
  truncate(2);
  // The failure test comes first, so value() is not read from a failed job.
  if (apps_.isFailed() || apps_.value().empty()) {
    auto* message = new PeluLabel("Couldn't load your apps.", PeluTokens::body());
    message->setObjectName("apps.error");
    add(new SectionCard(message));
    return;
  }
  auto* list = new QWidget;
  auto* col = new QVBoxLayout(list);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  bool first = true;
  for (const AppInfo& app : apps_.value()) {
    if (!first) col->addWidget(new DashedDivider);
    first = false;
    const bool ticked = std::find(selected_.begin(), selected_.end(), app.packageName) != selected_.end();
    col->addWidget(new AppCheckRow(app, ticked, [this, id = app.packageName](bool on) { toggle(id, on); }));
  }
  auto* card = new SectionCard(list);
  card->setObjectName("apps.list");
  card->setPadding(QMarginsF(4, 6, 4, 6));
  add(card);
}

// Safe to repeat: ticking an id that is already selected adds nothing, though onChanged_ is still
// called. The selection also changes when no row exists for the id, for instance while the list is
// loading; showApps then ticks the row from selected_.
void AppPickerScreen::toggle(const std::string& id, bool ticked) {
  auto it = std::find(selected_.begin(), selected_.end(), id);
  if (ticked && it == selected_.end()) selected_.push_back(id);
  if (!ticked && it != selected_.end()) selected_.erase(it);
  if (auto* row = findChild<AppCheckRow*>(QString::fromStdString("apps." + id))) row->setTicked(ticked);
  // Sorts a copy because selected_ keeps the order of adding: with "b" selected, ticking "a"
  // leaves b, a here and reports a, b.
  std::vector<std::string> sorted = selected_;
  std::sort(sorted.begin(), sorted.end());
  // An exception from the owner's callback is reported and stops here instead of passing through
  // Qt's event handling. The selection and the row keep their new state.
  try {
    if (onChanged_) onChanged_(sorted);
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "app picker change");
  }
}

}  // namespace pelu
