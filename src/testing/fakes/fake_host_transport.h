#pragma once
// An in-process stand-in for the Android host's side of the message channels (tests, tools).
//
// Each channel answers from a queue of one-off answers first, then from its standing handler;
// a channel with neither has no handler (the transport answers none). An answer is a value
// (sent as [value]), an error triple, [null], [], raw bytes or "no handler". Answers arrive
// synchronously or on the next event-loop turn. Every message sent is recorded with its
// decoded request.
//
//   FakeHostTransport host;
//   host.handle("MonitorHostApi.getSnapshot", [](const HostValue&) { return HostAnswer::of(snapshotMsg); });
//   host.answerNext("BreakHostApi.getBreakRequest", HostAnswer::error("busy", "try later"));

#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/host_channels.h"

namespace pelu {

struct HostAnswer {
  enum class Kind { value, error, nullItem, emptyList, raw, noHandler };
  Kind kind = Kind::emptyList;
  HostValue value;  // the value, or the error's code / message / details as a list
  HostBytes bytes;  // raw bytes

  static HostAnswer of(HostValue v) { return {Kind::value, std::move(v), {}}; }
  static HostAnswer error(std::string code, std::optional<std::string> message = std::nullopt,
                          HostValue details = HostValue()) {
    return {Kind::error,
            HostValue(HostList{HostValue(std::move(code)), message ? HostValue(*message) : HostValue(), details}),
            {}};
  }
  static HostAnswer null() { return {Kind::nullItem, {}, {}}; }
  static HostAnswer empty() { return {Kind::emptyList, {}, {}}; }
  static HostAnswer raw(HostBytes b) { return {Kind::raw, {}, std::move(b)}; }
  static HostAnswer noHandler() { return {Kind::noHandler, {}, {}}; }

  // The reply's bytes; none for "no handler".
  std::optional<HostBytes> encode() const {
    switch (kind) {
      case Kind::value:
        return HostMessageCodec::encode(HostValue(HostList{value}));
      case Kind::error:
        return HostMessageCodec::encode(value);
      case Kind::nullItem:
        return HostMessageCodec::encode(HostValue(HostList{HostValue()}));
      case Kind::emptyList:
        return HostMessageCodec::encode(HostValue(HostList{}));
      case Kind::raw:
        return bytes;
      case Kind::noHandler:
        return std::nullopt;
    }
    return std::nullopt;
  }
};

class FakeHostTransport : public HostTransport {
 public:
  using Handler = std::function<HostAnswer(const HostValue& request)>;
  enum class Delivery { sync, nextTurn };

  struct Sent {
    std::string channel;  // the full channel name
    HostBytes bytes;
    std::optional<HostValue> request;  // none when the bytes did not decode
  };

  void setDelivery(Delivery d) { delivery_ = d; }
  // `call` is the short form, "BreakHostApi.getBreakRequest".
  void handle(const std::string& call, Handler handler) { handlers_[hostChannelName(call)] = std::move(handler); }
  void removeHandler(const std::string& call) { handlers_.erase(hostChannelName(call)); }
  void answerNext(const std::string& call, HostAnswer answer) {
    queued_[hostChannelName(call)].push_back(std::move(answer));
  }

  Job<std::optional<HostBytes>> send(const std::string& channel, const HostBytes& message) override {
    Sent sent{channel, message, std::nullopt};
    try {
      sent.request = HostMessageCodec::decode(message);
    } catch (const std::exception&) {
    }
    sent_.push_back(sent);
    std::optional<HostBytes> reply = answerFor(channel, sent.request.value_or(HostValue()));
    if (delivery_ == Delivery::sync) return Job<std::optional<HostBytes>>::fromValue(reply);
    Job<std::optional<HostBytes>> job;
    QTimer::singleShot(0, [job, reply] { job.complete(reply); });
    return job;
  }

  const std::vector<Sent>& sent() const { return sent_; }
  // The decoded requests sent on one call, in order.
  std::vector<HostValue> requestsTo(const std::string& call) const {
    std::vector<HostValue> out;
    const std::string channel = hostChannelName(call);
    for (const Sent& s : sent_)
      if (s.channel == channel && s.request) out.push_back(*s.request);
    return out;
  }
  int countOf(const std::string& call) const {
    int n = 0;
    const std::string channel = hostChannelName(call);
    for (const Sent& s : sent_)
      if (s.channel == channel) ++n;
    return n;
  }
  void clearSent() { sent_.clear(); }

 private:
  std::optional<HostBytes> answerFor(const std::string& channel, const HostValue& request) {
    auto q = queued_.find(channel);
    if (q != queued_.end() && !q->second.empty()) {
      HostAnswer a = std::move(q->second.front());
      q->second.pop_front();
      return a.encode();
    }
    auto h = handlers_.find(channel);
    if (h == handlers_.end()) return std::nullopt;
    return h->second(request).encode();
  }

  Delivery delivery_ = Delivery::sync;
  std::map<std::string, Handler> handlers_;
  std::map<std::string, std::deque<HostAnswer>> queued_;
  std::vector<Sent> sent_;
};

}  // namespace pelu
