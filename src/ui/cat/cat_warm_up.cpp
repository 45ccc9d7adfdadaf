#include "ui/cat/cat_warm_up.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "base/error_reporter.h"
#include "ui/cat/cat_atlas.h"

namespace pelu {
namespace {

// A hidden start paints nothing: the warm-up then begins after this long.
constexpr int kHiddenStartMs = 1000;

class FirstFrameWatch final : public QObject {
 public:
  explicit FirstFrameWatch(CatAtlas* atlas) : atlas_(atlas) {
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(kHiddenStartMs, this, [this] { fire(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The frame is painted once the paint event is handled: start on the next turn of the loop.
    if (event->type() == QEvent::Paint && !fired_) {
      fired_ = true;
      QMetaObject::invokeMethod(this, [this] { fire(); }, Qt::QueuedConnection);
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
