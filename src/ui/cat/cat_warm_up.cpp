#include "ui/cat/cat_warm_up.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "base/error_reporter.h"
#include "ui/cat/cat_atlas.h"

namespace pelu {
namespace {

// A frame of the program's own: any widget's paint but the tray icon's (a tray that embeds the
// icon as a small window paints it while the program sits hidden).
bool isProgramFrame(QObject* receiver) {
  const auto* widget = qobject_cast<QWidget*>(receiver);
  if (widget == nullptr) return false;
  const QWidget* window = widget->window();
  return window == nullptr || !window->inherits("QSystemTrayIconSys");
}

class FirstFrameWatch final : public QObject {
 public:
  explicit FirstFrameWatch(CatAtlas* atlas) : QObject(QCoreApplication::instance()), atlas_(atlas) {
    setObjectName(QStringLiteral("pelu.catWarmUpWatch"));
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // The frame is painted once the paint event is handled: start on the next turn of the loop.
    if (event->type() == QEvent::Paint && !fired_ && isProgramFrame(receiver)) {
      fired_ = true;
      QMetaObject::invokeMethod(
          this, [this] { fire(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void fire() {
    if (done_) return;
    done_ = true;
    QCoreApplication::instance()->removeEventFilter(this);
    atlas_->warmUp().onFailure(
        [](std::exception_ptr error) { ErrorReporter::report(error, "while warming up the cat atlas"); });
    deleteLater();
  }

  CatAtlas* atlas_;
  bool fired_ = false;
  bool done_ = false;
};

}  // namespace

void warmUpCatAtlasAfterFirstFrame(CatAtlas* atlas) {
  new FirstFrameWatch(atlas != nullptr ? atlas : &CatAtlas::instance());  // deletes itself
}

}  // namespace pelu
