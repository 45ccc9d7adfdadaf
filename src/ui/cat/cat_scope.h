#pragma once
// The cat scope of a window: it watches every pointer move and hover anywhere in the window
// (an event filter on the top-level QWindow that never consumes an event, so buttons under
// the pointer still click), publishes at most one pointer sample per display frame (the
// newest), and hands the cats below it one shared CatScopeData: the samples, the cat atlas
// and the landscape atlas.
//
// Attach it to the root widget of a window's content:
//   new CatScope(root, /*enabled=*/true);   // owned by `root`
// Views find it with CatScope::maybeOf(widget), which looks at the widget and its ancestors.
// A cat outside any enabled scope stays still (PaintedCat).

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWindow>
#include <chrono>
#include <optional>
#include <string>

class QWidget;

namespace pelu {

class CatAtlas;
class LandscapeAtlas;

struct CatPointerSample {
  QPointF position;                        // in window coordinates
  std::chrono::microseconds timeStamp{0};  // the pointer event's time stamp
  // "CatPointerSample(Offset(12.0, 34.0), 0:00:01.234000)".
  std::string toString() const;
};

class CatScopeData final : public QObject {
  Q_OBJECT
 public:
  CatScopeData(bool enabled, CatAtlas* catAtlas, LandscapeAtlas* landscapeAtlas, QObject* parent = nullptr);

  // The latest published sample, or none yet.
  const std::optional<CatPointerSample>& pointer() const { return pointer_; }
  bool enabled() const { return enabled_; }
  CatAtlas& catAtlas() const { return *catAtlas_; }
  LandscapeAtlas& landscapeAtlas() const { return *landscapeAtlas_; }
  // Asked before each cat controller is made; the hook yields no seed, so every controller
  // uses an unseeded random source.
  std::optional<unsigned> nextSeed() const { return std::nullopt; }

  void publish(const CatPointerSample& sample);

 signals:
  // A new sample was published (every sample counts as a change).
  void pointerChanged();

 private:
  std::optional<CatPointerSample> pointer_;
  bool enabled_;
  CatAtlas* catAtlas_;
  LandscapeAtlas* landscapeAtlas_;
};

class CatScope final : public QObject {
  Q_OBJECT
 public:
  // Attaches to `root` (which owns the scope). The atlases default to the shared instances.
  CatScope(QWidget* root, bool enabled, CatAtlas* catAtlas = nullptr, LandscapeAtlas* landscapeAtlas = nullptr);
  ~CatScope() override;

  CatScopeData& data() { return *data_; }
  QWidget* root() const;

  // The data of the nearest scope at or above `widget`, or null outside any scope.
  static CatScopeData* maybeOf(const QWidget* widget);

  // Whether a sample waits for the next frame (for tests).
  bool hasPendingFrame() const { return frameCallback_ != 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow();
  void onPointer(QPointF position, std::chrono::microseconds timeStamp);

  CatScopeData* data_;
  QPointer<QWindow> window_;
  std::optional<CatPointerSample> waiting_;
  int frameCallback_ = 0;
};

}  // namespace pelu
