// pelu-test-prefs-writer <file>
//
// Writes the preference file over and over until it is killed (PrefsKillTest.
// KilledWriterLeavesOldOrNewFile), alternating two whole contents: pp.big is 1 MiB of 'a'
// (even rounds) or 'b' (odd rounds) followed by the round, then pp.round is the round.
// Prints "ready" once two rounds are on disk, so that every kill lands on a rewrite (however
// slowly the program runs, e.g. under the sanitizers).

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "data/json_prefs_file.h"

namespace {

constexpr int kValueSize = 1 << 20;  // large enough that a write takes a while

std::string valueOf(char c, int round) { return std::string(kValueSize, c) + std::to_string(round); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: pelu-test-prefs-writer <file>\n");
    return 2;
  }
  pelu::JsonPrefsFile file(QString::fromLocal8Bit(argv[1]));
  for (int round = 0;; ++round) {
    file.setString("pp.big", valueOf(round % 2 == 0 ? 'a' : 'b', round));
    file.setString("pp.round", std::to_string(round));
    if (round == 1) {
      std::fputs("ready\n", stdout);
      std::fflush(stdout);
    }
  }
}
