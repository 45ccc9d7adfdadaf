#pragma once
// The one application object the store and controller benchmarks need for their event loop.

#include <QCoreApplication>

namespace pelu {

inline QCoreApplication& benchApp() {
  static int argc = 1;
  static char name[] = "pelu-bench-app";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

}  // namespace pelu
