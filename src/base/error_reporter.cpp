/*
 * Sends log lines and reports either to the innermost live ErrorCapture or to Qt's debug output.
 * Captures form a stack linked through previous_, with the top held in one process-wide pointer.
 * That pointer and the captures' records are guarded by one mutex, which lets lines arrive from
 * any thread.
 */
#include "base/error_reporter.h"

#include <mutex>

#include <QDebug>
#include <QString>

namespace pelu {

namespace {

std::mutex& captureMutex() {
  static std::mutex m;
  return m;
}

ErrorCapture*& currentCapture() {
  static ErrorCapture* current = nullptr;
  return current;
}

}  // namespace

void ErrorReporter::logLine(std::string_view line) {
  {
    // The lock ends before qDebug() runs, because a Qt message handler that logged again would
    // deadlock on this non-recursive mutex.
    std::lock_guard lock(captureMutex());
    if (ErrorCapture* capture = currentCapture()) {
      capture->lines_.emplace_back(line);
      return;
    }
  }
  qDebug().noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

void ErrorReporter::log(std::string_view prefix, std::string_view error) {
  std::string line(prefix);
  line += error;
  logLine(line);
}

void ErrorReporter::log(std::string_view prefix, const std::exception_ptr& error) { log(prefix, describe(error)); }

void ErrorReporter::log(std::string_view prefix, const std::exception& error) { log(prefix, error.what()); }

void ErrorReporter::report(const std::exception_ptr& error, std::string_view context) noexcept {
  // Since the method is noexcept, an escaping exception, such as a failed string allocation, would
  // end in std::terminate.
  try {
    ReportedError r{std::string(context), describe(error)};
    {
      std::lock_guard lock(captureMutex());
      if (ErrorCapture* capture = currentCapture()) {
        capture->reports_.push_back(std::move(r));
        return;
      }
    }
    qWarning().noquote() << QString::fromStdString(r.context) + QStringLiteral(": ") + QString::fromStdString(r.error);
  } catch (...) {
    // Reporting must never fail its caller.
  }
}

std::string ErrorReporter::describe(const std::exception_ptr& error) {
  // Rethrowing is how the exception's type is found below, and rethrow_exception requires a
  // non-null pointer.
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

ErrorCapture::ErrorCapture() {
  std::lock_guard lock(captureMutex());
  previous_ = currentCapture();
  currentCapture() = this;
}

ErrorCapture::~ErrorCapture() {
  std::lock_guard lock(captureMutex());
  // Captures must end in the reverse order of their creation, since each puts back the pointer it
  // saved.
  if (currentCapture() == this) currentCapture() = previous_;
}

std::vector<std::string> ErrorCapture::lines() const {
  std::lock_guard lock(captureMutex());
  return lines_;
}

std::vector<ReportedError> ErrorCapture::reports() const {
  std::lock_guard lock(captureMutex());
  return reports_;
}

void ErrorCapture::clear() {
  std::lock_guard lock(captureMutex());
  lines_.clear();
  reports_.clear();
}

}  // namespace pelu
