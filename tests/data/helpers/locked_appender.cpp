// pelu-test-locked-appender <file> <writer>
//
// One of several processes appending to one file at once (LockedAppendTest.
// SeveralProcessesLoseAndTearNoLine): appends the writer's numbered blocks in order, each
// under the whole-file lock. Exits 0 once every append succeeded. No Qt: it is also built for
// Windows and run under wine.

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/helpers/locked_append_blocks.h"
#include "data/locked_append.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pelu-test-locked-appender <file> <writer>\n");
    return 2;
  }
  try {
    const std::filesystem::path file(argv[1]);
    for (int n = 0; n < pelu::testing::kAppendsPerWriter; ++n)
      pelu::appendLocked(file, pelu::testing::appendBlock(argv[2], n));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "append failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
