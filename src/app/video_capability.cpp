/*
 * Decides whether rest-scene video may be tried and carries that decision from one run to the next
 * through the key-value store. init() reads the stored keys one after another, turns a latch left
 * at "1" into a trip, checks the decoder and then puts the finished object in the slot that
 * instance() reads. During the run, canPlay() answers from that state plus a fresh remote-session
 * test, while the attempt and record calls write their changes back through write(). Store
 * failures are logged and swallowed when reading and when writing, so the chains go on.
 */
#include "app/video_capability.h"

#include <QDebug>
#include <QString>

#include <charconv>

#include "platform/interfaces/key_value_store.h"
#include "platform/interfaces/video_probe.h"

namespace pelu {

namespace {

void log(const std::string& line) { qDebug().noquote() << QString::fromStdString(line); }

// Never holds null: it starts with a default capability, and setInstance() replaces null with a
// new one.
std::shared_ptr<VideoCapability>& slot() {
  static std::shared_ptr<VideoCapability> capability = std::make_shared<VideoCapability>();
  return capability;
}

// A key's text, none when it is missing or cannot be read (logged).
Job<std::optional<std::string>> readKey(const std::shared_ptr<KeyValueStore>& store, const char* key) {
  // invokeJob turns a throw from getString() into a failed job, so recover() handles it just like
  // a failure that arrives later.
  return invokeJob([&] { return store->getString(key); })
      .recover([key](std::exception_ptr e) -> std::optional<std::string> {
        log(std::string("Rest scene video: reading ") + key + " failed: " + ErrorReporter::describe(e));
        return std::nullopt;
      });
}

// A decimal count; missing, unreadable, not a number or negative gives 0.
long long readCount(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  long long v = 0;
  const char* first = text->data();
  const char* last = first + text->size();
  const auto r = std::from_chars(first, last, v);
  // The whole text must be a number in range: "12" gives 12, while "12x" stops early and gives 0,
  // as do "-1" and a count too large for long long.
  if (r.ec != std::errc() || r.ptr != last || v < 0) return 0;
  return v;
}

}  // namespace

std::shared_ptr<VideoCapability> VideoCapability::instance() { return slot(); }

void VideoCapability::setInstance(std::shared_ptr<VideoCapability> capability) {
  slot() = capability ? std::move(capability) : std::make_shared<VideoCapability>();
}

Job<std::shared_ptr<VideoCapability>> VideoCapability::init(std::shared_ptr<KeyValueStore> store,
                                                            std::shared_ptr<VideoProbe> probe) {
  bool supported = false;
  try {
    supported = probe && probe->supported();
  } catch (...) {
    supported = false;
  }
  if (!supported || !store) {
    auto off = std::make_shared<VideoCapability>();
    setInstance(off);
    return Job<std::shared_ptr<VideoCapability>>::fromValue(off);
  }

  auto state = std::make_shared<State>();
  state->supported = true;
  state->disabled = false;
  return readKey(store, kVideoDisabledKey)
      .then([store, state](const std::optional<std::string>& disabled) {
        // A missing or unreadable key compares unequal to "1", so video stays enabled.
        state->disabled = disabled == "1";
        return readKey(store, kVideoTripsKey);
      })
      .then([store, state](const std::optional<std::string>& trips) {
        state->trips = readCount(trips);
        return readKey(store, kVideoAttemptKey);
      })
      .then([store, probe, state](const std::optional<std::string>& attempt) {
        auto capability = std::make_shared<VideoCapability>(store, probe, *state);
        Job<void> writes = Job<void>::fromValue();
        State& s = capability->state_;
        if (attempt == "1") {
          // The previous run ended while a video was being opened.
          s.trips += 1;
          const long long trips = s.trips;
          // write() recovers from a store failure, so the count is still written when clearing the
          // latch fails.
          writes = capability->write(kVideoAttemptKey, "").then([capability, trips] {
            return capability->write(kVideoTripsKey, std::to_string(trips));
          });
          // A stored count of 0 becomes 1 and costs this run; a stored 1 becomes 2 and sets the
          // lasting disabled key.
          if (trips == 1) {
            log("Rest scene video: latch tripped once; using the still for this run.");
            s.trippedThisRun = true;
          } else {
            log("Rest scene video: latch tripped " + std::to_string(trips) +
                " times in a row; using the still from now on.");
            s.disabled = true;
            writes = writes.then([capability] { return capability->write(kVideoDisabledKey, "1"); });
          }
        }
        // The decoder.
        try {
          const VideoDecoderCheck check = probe->decoderCheck();
          s.decoderPresent = check.present;
          if (!check.present) log("Rest scene video: " + check.location + " missing; using the still.");
        } catch (...) {
          log("Rest scene video: decoder check failed: " + ErrorReporter::describe(std::current_exception()));
          s.decoderPresent = false;
        }
        // Installed after the writes end, so instance() keeps answering the earlier capability
        // until then.
        return writes.then([capability] {
          setInstance(capability);
          return capability;
        });
      });
}

bool VideoCapability::canPlay() {
  if (!state_.supported || !state_.decoderPresent || state_.disabled || state_.trippedThisRun) return false;
  if (!probe_) return true;
  try {
    return !probe_->remoteSession();
  } catch (...) {
    return false;
  }
}

Job<void> VideoCapability::write(const char* key, const std::string& value) {
  if (!store_) return Job<void>::fromValue();
  // The lambda may borrow value because invokeJob runs it at once; the recover callback can run
  // later, so it owns a copy of key.
  return invokeJob([&] { return store_->setString(key, value); })
      .recover([key = std::string(key)](std::exception_ptr e) {
        log("Rest scene video: writing " + key + " failed: " + ErrorReporter::describe(e));
      });
}

Job<void> VideoCapability::beginAttempt() { return write(kVideoAttemptKey, "1"); }

Job<void> VideoCapability::endAttempt() { return write(kVideoAttemptKey, ""); }

Job<void> VideoCapability::recordSuccess() {
  state_.failuresThisRun = 0;
  if (state_.trips == 0) return Job<void>::fromValue();
  state_.trips = 0;
  return write(kVideoTripsKey, "");
}

Job<void> VideoCapability::recordFailure() {
  state_.failuresThisRun += 1;
  // The first failure returns here, the second goes on to disable video, and later ones find
  // disabled set and write nothing.
  if (state_.failuresThisRun < 2 || state_.disabled) return Job<void>::fromValue();
  state_.disabled = true;
  log("Rest scene video failed " + std::to_string(state_.failuresThisRun) + " times; using the still from now on.");
  return write(kVideoDisabledKey, "1");
}

}  // namespace pelu
