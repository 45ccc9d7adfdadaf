// Encoding and decoding one monitor snapshot message (the Android scheduler reads one on every
// refresh). Target: under 2 µs each.
#include <benchmark/benchmark.h>

#include "platform/android/host_message_codec.h"

namespace {

using namespace pelu;

HostValue snapshotReply() {
  MonitorSnapshotMsg m;
  m.running = true;
  m.microActiveSec = 734;
  m.shortActiveSec = 2810;
  m.nextDueInSec = 466;
  m.pendingKind = BreakKindMsg::micro;
  m.quiet = {"call", "micCam"};
  return HostValue(HostList{HostValue(m)});
}

void BM_EncodeMonitorSnapshot(benchmark::State& state) {
  const HostValue reply = snapshotReply();
  for (auto _ : state) {
    HostBytes bytes = HostMessageCodec::encode(reply);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_EncodeMonitorSnapshot);

void BM_DecodeMonitorSnapshot(benchmark::State& state) {
  const HostBytes bytes = HostMessageCodec::encode(snapshotReply());
  for (auto _ : state) {
    HostValue v = HostMessageCodec::decode(bytes);
    benchmark::DoNotOptimize(&v);
  }
}
BENCHMARK(BM_DecodeMonitorSnapshot);

}  // namespace
