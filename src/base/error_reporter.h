#pragma once
// Where failures go.
//
// Two kinds of output, both single lines:
//  - log lines: recoverable problems, written as a fixed wording followed by the error, for
//    example "Preferences read failed: " + error. Use ErrorReporter::log(prefix, error).
//  - reports: a failure caught at the boundary of a job, slot or timer callback that nobody
//    else handles (a failed job on a SerialQueue, a throwing job listener). Use
//    ErrorReporter::report(error, context).
//
// Lines go to the Qt debug log (qDebug for log lines, qWarning for reports). Tests observe
// them with an ErrorCapture, which records every line written while it lives and keeps them
// off the console.

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace pelu {

// A failure handed to ErrorReporter::report.
struct ReportedError {
  std::string context;  // who caught it, e.g. the queue's name
  std::string error;    // the error's text (ErrorReporter::describe)
  friend bool operator==(const ReportedError&, const ReportedError&) = default;
};

class ErrorReporter {
 public:
  // Writes one debug-log line as given.
  static void logLine(std::string_view line);
  // Writes `prefix` followed by the error's text.
  static void log(std::string_view prefix, std::string_view error);
  static void log(std::string_view prefix, const std::exception_ptr& error);
  static void log(std::string_view prefix, const std::exception& error);
  // Reports a failure caught at a boundary. Never throws.
  static void report(const std::exception_ptr& error, std::string_view context) noexcept;
  // The text of an error: what() of a std::exception, "unknown error" otherwise,
  // "no error" for a null pointer.
  static std::string describe(const std::exception_ptr& error);
};

// Records the log lines and reports written while it lives (on any thread), and keeps them
// off the console. Captures nest: the innermost one receives the lines.
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  std::vector<std::string> lines() const;
  std::vector<ReportedError> reports() const;
  void clear();

 private:
  friend class ErrorReporter;
  ErrorCapture* previous_ = nullptr;
  std::vector<std::string> lines_;
  std::vector<ReportedError> reports_;
};

}  // namespace pelu
