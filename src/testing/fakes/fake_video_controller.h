#pragma once
// A scriptable video controller: initialize() answers a job the test finishes (or leaves
// pending), the test sets the value and emits its changes, any call can be made to throw, and
// every call is recorded. FakeVideoFactory makes them, counts them and can fail.

#include <QImage>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/break/rest/video_controller.h"

namespace pelu {

class FakeVideoController final : public VideoController {
 public:
  explicit FakeVideoController(std::string asset) : asset(std::move(asset)) {}

  std::string asset;
  Job<void> init;  // pending until the test finishes it
  VideoValue current;
  QImage frame;
  bool throwOnPlay = false;
  bool throwOnPause = false;
  bool throwOnDispose = false;
  bool disposed = false;
  std::vector<std::string> calls;

  Job<void> initialize() override {
    calls.push_back("initialize");
    return init;
  }
  VideoValue value() const override { return current; }
  void setVolume(double v) override { calls.push_back("volume " + std::to_string(static_cast<int>(v * 100))); }
  void setLooping(bool on) override { calls.push_back(on ? "loop" : "noloop"); }
  void play() override {
    calls.push_back("play");
    if (throwOnPlay) throw std::runtime_error("play broke");
    current.playing = true;
  }
  void pause() override {
    calls.push_back("pause");
    if (throwOnPause) throw std::runtime_error("pause broke");
    current.playing = false;
  }
  void dispose() override {
    calls.push_back("dispose");
    if (throwOnDispose) throw std::runtime_error("dispose broke");
    disposed = true;
  }
  QImage currentFrame() const override { return frame; }

  // Finishes initialisation successfully (initialised, a 1920 × 1080 video).
  void finishInit() {
    current.initialized = true;
    current.size = QSize(1920, 1080);
    init.complete();
  }
  // A frame has been shown: position moves past zero.
  void showFrame() {
    if (frame.isNull()) {
      frame = QImage(64, 36, QImage::Format_RGB32);
      frame.fill(Qt::darkBlue);
    }
    current.position = std::chrono::milliseconds(40);
    emit frameChanged();
    emit valueChanged();
  }
  void raise(const std::string& error) {
    current.error = error;
    emit valueChanged();
  }
  bool called(const std::string& call) const {
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }
};

struct FakeVideoFactory {
  std::vector<std::shared_ptr<FakeVideoController>> made;
  bool throws = false;

  VideoControllerFactory factory() {
    return [this](const std::string& asset) -> std::shared_ptr<VideoController> {
      if (throws) throw std::runtime_error("no decoder today");
      auto c = std::make_shared<FakeVideoController>(asset);
      made.push_back(c);
      return c;
    };
  }
  FakeVideoController* last() const { return made.empty() ? nullptr : made.back().get(); }
};

}  // namespace pelu
