/*
 * Follows the pointer in the window holding a root widget and publishes its position at most once
 * per frame. CatScope filters the window's events, keeps the newest sample and lets a FrameClock
 * callback pass it to CatScopeData, which stores it and signals. Widgets below the root reach that
 * data through maybeOf.
 */
#include "ui/cat/cat_scope.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>

#include "ui/cat/cat_atlas.h"
#include "ui/kernel/frame_clock.h"
#include "ui/scene/landscape_atlas.h"

namespace pelu {

std::string CatPointerSample::toString() const {
  const long long us = timeStamp.count();
  const long long abs = us < 0 ? -us : us;
  char stamp[64];
  // 3,661,000,005 microseconds prints as 1:01:01.000005; a negative stamp is split by its absolute
  // value and gets the sign in front.
  std::snprintf(stamp, sizeof stamp, "%s%lld:%02lld:%02lld.%06lld", us < 0 ? "-" : "", abs / 3'600'000'000LL,
                (abs / 60'000'000LL) % 60, (abs / 1'000'000LL) % 60, abs % 1'000'000LL);
  char offset[96];
  std::snprintf(offset, sizeof offset, "Offset(%.1f, %.1f)", position.x(), position.y());
  return std::string("CatPointerSample(") + offset + ", " + stamp + ")";
}

CatScopeData::CatScopeData(bool enabled, CatAtlas* catAtlas, LandscapeAtlas* landscapeAtlas, QObject* parent)
    : QObject(parent), enabled_(enabled), catAtlas_(catAtlas), landscapeAtlas_(landscapeAtlas) {}

void CatScopeData::publish(const CatPointerSample& sample) {
  // Stored before the signal, so that slots already read the new sample.
  pointer_ = sample;
  emit pointerChanged();
}

CatScope::CatScope(QWidget* root, bool enabled, CatAtlas* catAtlas, LandscapeAtlas* landscapeAtlas)
    : QObject(root),
      data_(new CatScopeData(enabled, catAtlas != nullptr ? catAtlas : &CatAtlas::instance(),
                             landscapeAtlas != nullptr ? landscapeAtlas : &LandscapeAtlas::instance(), this)) {
  setObjectName(QStringLiteral("catScope"));
  root->installEventFilter(this);
  watchWindow();
}

CatScope::~CatScope() {
  if (frameCallback_ != 0) FrameClock::instance().cancelFrameCallback(frameCallback_);
  if (window_) window_->removeEventFilter(this);
}

QWidget* CatScope::root() const { return qobject_cast<QWidget*>(parent()); }

CatScopeData* CatScope::maybeOf(const QWidget* widget) {
  // Climbs from the widget itself towards the window, so the nearest scope wins. Looking at direct
  // children only keeps a scope nested deeper in another branch from being picked up.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* scope = w->findChild<CatScope*>(QString(), Qt::FindDirectChildrenOnly)) return &scope->data();
  }
  return nullptr;
}

void CatScope::watchWindow() {
  QWidget* r = root();
  QWindow* handle = r != nullptr ? r->window()->windowHandle() : nullptr;
  // Does nothing if the window is unchanged; otherwise the filter moves from the old window to the
  // new one. The handle is null until a native window exists.
  if (handle == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = handle;
  if (window_) window_->installEventFilter(this);
}

bool CatScope::eventFilter(QObject* watched, QEvent* event) {
  if (watched == root()) {
    // The top-level window is made (or replaced) when the content is shown or reparented.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange || event->type() == QEvent::WinIdChange)
      watchWindow();
    return false;
  }
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        onPointer(e->position(), std::chrono::milliseconds(e->timestamp()));
        break;
      }
      case QEvent::HoverMove: {
        auto* e = static_cast<QHoverEvent*>(event);
        onPointer(e->position(), std::chrono::milliseconds(e->timestamp()));
        break;
      }
      default:
        break;
    }
  }
  return false;  // never consumed
}

void CatScope::onPointer(QPointF position, std::chrono::microseconds timeStamp) {
  waiting_ = CatPointerSample{position, timeStamp};
  // With a callback pending, a newer move just replaces the waiting sample: three moves before a
  // frame give one signal.
  if (frameCallback_ != 0) return;
  QPointer<CatScope> self(this);
  frameCallback_ = FrameClock::instance().scheduleFrameCallback([self](std::chrono::microseconds) {
    if (!self) return;
    // The id and the waiting sample are cleared before publishing, so a move that arrives during
    // the signal can schedule the next frame and is not lost.
    self->frameCallback_ = 0;
    auto sample = std::move(self->waiting_);
    self->waiting_.reset();
    if (sample) self->data_->publish(*sample);
  });
}

}  // namespace pelu
