#pragma once
// Requests to end the program that reach it from outside its window: SIGTERM (the session or
// service manager, kill), SIGINT and SIGHUP (the terminal).
//
// The signal handler does nothing but write the signal's number to a pipe (the only safe thing
// to do there); a socket notifier on the event loop reads it and calls the program's handler,
// so the program ends through its orderly quit like any other request. On Windows nothing is
// installed: the end of the session arrives as the application's commit-data request.

#include <functional>

namespace pelu {

class TerminationSignals {
 public:
  // Installs the signal handlers once per process; `handler` then runs on the event loop once
  // per signal received, with its number (a later call replaces the handler). False when
  // nothing could be installed (no application object, no pipe) and on Windows.
  static bool install(std::function<void(int)> handler);
};

}  // namespace pelu
