/*
 * Covers a window with a time picker and hands the chosen minute of the day back through a
 * callback. open() builds the dialog, sizes it to the window and focuses the hours; buttons and
 * arrow keys then change the hour or minute through the step methods, which refresh both labels in
 * sync(). accept() and reject() are the two endings and share a flag, so just the first of them
 * takes effect. The dialog deletes itself on closing, so a caller must not use the returned
 * pointer after that.
 */
#include "ui/screens/settings/time_of_day_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "base/error_reporter.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"

namespace pelu {

namespace {

// Pads with a zero to two decimal places: 7 becomes "07", 30 stays "30".
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// A C++ remainder keeps the sign of v, so n is added before the second remainder: wrap(-1, 24)
// goes from -1 to 23. n must be positive.
int wrap(int v, int n) { return ((v % n) + n) % n; }

}  // namespace

TimeOfDayDialog* TimeOfDayDialog::open(QWidget* over, int minuteOfDay, std::function<void(int)> onPicked) {
  QWidget* window = over != nullptr ? over->window() : nullptr;
  auto* dialog = new TimeOfDayDialog(window, minuteOfDay, std::move(onPicked));
  // The dialog is a child of the window, so its geometry is relative to it and rect() covers it
  // whole. Without a window it stands alone as a top-level widget.
  if (window != nullptr) dialog->setGeometry(window->rect());
  dialog->show();
  dialog->raise();
  // The hours take the focus once the dialog is shown, so the arrow keys work without a click.
  dialog->hourColumn_->setFocus(Qt::OtherFocusReason);
  return dialog;
}

TimeOfDayDialog::TimeOfDayDialog(QWidget* window, int minuteOfDay, std::function<void(int)> onPicked)
    : QWidget(window), onPicked_(std::move(onPicked)) {
  setObjectName(QStringLiteral("timePicker"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  // Any start value is brought into 0 to 1439 first, which keeps both fields in range: 1350 gives
  // 22 and 30, while 1500 wraps to 60 and gives 1 and 0.
  const int m = wrap(minuteOfDay, 24 * 60);
  hour_ = m / 60;
  minute_ = m % 60;
  if (window != nullptr) window->installEventFilter(this);

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* title = new PeluLabel(QStringLiteral("Pick a time"), PeluTokens::cardTitle(), &PeluTokens::ink);
  title->setHeader(true);
  column->addWidget(title);

  // Builds one column and stores its label through the reference, so both columns must exist
  // before sync() writes to the labels. Each button keeps its own copy of `step`, as the parameter
  // is gone once the column is built. The event filter on the box is what brings its arrow keys to
  // this dialog.
  auto makeColumn = [this](PeluLabel*& label, const char* key, const QString& what, std::function<void(int)> step,
                           int buttonStep) {
    auto* box = new QWidget;
    box->setObjectName(QLatin1String(key));
    box->setFocusPolicy(Qt::StrongFocus);
    box->setAccessibleName(what);
    box->installEventFilter(this);
    auto* c = new QVBoxLayout(box);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(4);
    auto* up = new PeluTextButton(QStringLiteral("+"), [step, buttonStep] { step(buttonStep); });
    up->setObjectName(QLatin1String(key) + QStringLiteral(".up"));
    up->setAccessibleName(QStringLiteral("Later ") + what);
    auto* down = new PeluTextButton(QString::fromUtf8("\u2212"), [step, buttonStep] { step(-buttonStep); });
    down->setObjectName(QLatin1String(key) + QStringLiteral(".down"));
    down->setAccessibleName(QStringLiteral("Earlier ") + what);
    label = new PeluLabel(QString(), PeluTokens::countdown(), &PeluTokens::ink);
    label->setWrap(false);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    c->addWidget(up, 0, Qt::AlignHCenter);
    c->addWidget(label, 0, Qt::AlignHCenter);
    c->addWidget(down, 0, Qt::AlignHCenter);
    return box;
  };
  auto* clock = new QHBoxLayout;
  clock->setSpacing(12);
  clock->addStretch(1);
  hourColumn_ = makeColumn(
      hourLabel_, "timePicker.hour", QStringLiteral("hour"), [this](int by) { stepHour(by); }, 1);
  minuteColumn_ = makeColumn(
      minuteLabel_, "timePicker.minute", QStringLiteral("minute"), [this](int by) { stepMinute(by); }, 5);
  clock->addWidget(hourColumn_);
  auto* colon = new PeluLabel(QStringLiteral(":"), PeluTokens::countdown(), &PeluTokens::ink);
  colon->setWrap(false);
  colon->setSemanticsHidden(true);
  clock->addWidget(colon, 0, Qt::AlignVCenter);
  clock->addWidget(minuteColumn_);
  clock->addStretch(1);
  column->addLayout(clock);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addStretch(1);
  auto* cancel = new PeluTextButton(QStringLiteral("Cancel"), [this] { reject(); });
  cancel->setObjectName(QStringLiteral("timePicker.cancel"));
  auto* ok = new PeluPrimaryButton(QStringLiteral("OK"), [this] { accept(); });
  ok->setObjectName(QStringLiteral("timePicker.ok"));
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  column->addLayout(buttons);

  auto* card = new SectionCard(body);
  card->setPadding(QMarginsF(20, 20, 20, 20));
  card->setMargin(QMarginsF(0, 0, 0, 0));
  card_ = card;
  auto* outer = new QVBoxLayout(this);
  outer->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addStretch(1);
  card->setFixedWidth(320);
  middle->addWidget(card);
  middle->addStretch(1);
  outer->addLayout(middle);
  outer->addStretch(1);
  sync();
}

void TimeOfDayDialog::stepHour(int by) {
  hour_ = wrap(hour_ + by, 24);
  sync();
}

// Minutes wrap without carrying into the hour: 22:58 plus 5 becomes 22:03, and 22:00 minus 5
// becomes 22:55.
void TimeOfDayDialog::stepMinute(int by) {
  minute_ = wrap(minute_ + by, 60);
  sync();
}

void TimeOfDayDialog::sync() {
  hourLabel_->setText(twoDigits(hour_));
  minuteLabel_->setText(twoDigits(minute_));
}

// The time and the callback are copied out before close(), because closing hands this object over
// for deletion; from there on just the locals are used. The callback therefore runs with the
// dialog already closed. An exception it throws is reported here and does not travel on into Qt's
// event handling.
void TimeOfDayDialog::accept() {
  if (done_) return;
  done_ = true;
  const int picked = minuteOfDay();
  auto onPicked = onPicked_;
  close();
  try {
    if (onPicked) onPicked(picked);
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "TimeOfDayDialog");
  }
}

// Shares done_ with accept(), so a cancel after an OK, or a second cancel, does nothing.
void TimeOfDayDialog::reject() {
  if (done_) return;
  done_ = true;
  close();
}

void TimeOfDayDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor scrim = PeluTokens::of(this).ink;
  scrim.setAlphaF(0.35);
  p.fillRect(rect(), scrim);
}

// Receives the keys that the focused child left unhandled, as Qt passes ignored key events up to
// the parent.
void TimeOfDayDialog::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      accept();
      return;
    default:
      QWidget::keyPressEvent(e);
  }
}

void TimeOfDayDialog::mousePressEvent(QMouseEvent* e) {
  QWidget::mousePressEvent(e);
  // Presses that a child ignores also arrive here, with their position mapped to the dialog.
  // Testing the card's rectangle keeps a press on its padding from cancelling.
  if (!card_->geometry().contains(e->position().toPoint())) reject();
}

bool TimeOfDayDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
  } else if ((watched == hourColumn_ || watched == minuteColumn_) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int by = key->key() == Qt::Key_Up ? 1 : key->key() == Qt::Key_Down ? -1 : 0;
    if (by != 0) {
      if (watched == hourColumn_)
        stepHour(by);
      else
        stepMinute(by);
      // Returning true ends the event here, so one press makes one step. Other keys go on as
      // usual, which lets Escape and Enter reach keyPressEvent().
      return true;
    }
  } else if ((watched == hourColumn_ || watched == minuteColumn_) &&
             (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    static_cast<QWidget*>(watched)->update();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pelu
