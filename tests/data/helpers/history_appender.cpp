// pelu-test-history-appender <folder> <id>
//
// One of several processes appending to one month file at once (HistoryStoreTest.
// SeveralProcessesLoseAndTearNoLine): appends 150 long break records whose exercise names
// carry <id> and their number, in order. Exits 0 once every append succeeded.

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "core/history/history_event.h"
#include "data/jsonl_history_store.h"
#include "testing/job_wait.h"
#include "testing/zone_guard.h"

int main(int argc, char** argv) {
  using namespace pelu;
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: pelu-test-history-appender <folder> <id>\n");
    return 2;
  }
  const std::string id = argv[2];
  testing::ZoneGuard zone(3600);
  JsonlHistoryStore store(QString::fromLocal8Bit(argv[1]), [] { return pelu::testing::fromLocal(2025, 3, 10); });
  Job<void> last;
  for (int i = 0; i < 150; ++i) {
    // Long lines make a torn write visible.
    const HistoryEvent event = HistoryEvent::breakEvent(BreakKind::micro, BreakOutcome::completed, 40, 40, 30, false,
                                                        false, Friction::balanced, PlatformKind::windows,
                                                        pelu::testing::fromLocal(2025, 3, 10, 12, 0, 0) + Millis(i),
                                                        id + "-" + std::to_string(i) + "-" + std::string(300, 'x'));
    last = store.append(event);
  }
  if (!waitForJob(last, 60000)) {
    std::fprintf(stderr, "appends did not finish\n");
    return 1;
  }
  if (!last.isOk()) {
    std::fprintf(stderr, "append failed: %s\n", last.errorText().c_str());
    return 1;
  }
  return 0;
}
