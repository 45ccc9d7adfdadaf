#pragma once
// A landscape decoder the test completes by hand, and flat layer images.

#include <QImage>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "ui/scene/landscape_atlas.h"

namespace pelu::testing {

struct FakeLandscapeDecoder {
  struct Call {
    std::string asset;
    SceneTier tier;
    Job<SharedImage> job;
  };
  std::deque<Call> calls;
  std::set<std::string> missing;  // these fail at once
  bool immediate = false;         // answer every other asset at once with a flat image

  LandscapeAtlas::Decoder decoder() {
    return [this](const std::string& asset, SceneTier tier) {
      Job<SharedImage> job;
      calls.push_back(Call{asset, tier, job});
      if (missing.contains(asset))
        job.fail(std::make_exception_ptr(JobError("Cannot decode " + asset)));
      else if (immediate)
        job.complete(flat(Qt::blue));
      return job;
    };
  }
  void completeAll(QColor color = Qt::blue) {
    for (auto& c : calls)
      if (!c.job.isDone()) c.job.complete(flat(color));
  }
  static SharedImage flat(QColor color, QSize size = QSize(24, 10)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return std::make_shared<const QImage>(std::move(image));
  }
};

}  // namespace pelu::testing
