/*
 * Runs an encoder as a child process and feeds it frames one at a time, blocking the calling
 * thread. Queued data is bounded, so painting waits for a slow encoder. The order is start, write,
 * drain, close the input, then check how the process ended.
 */
#include "video_encoder.h"

#include <QProcess>

#include <stdexcept>
#include <string>

namespace pelu::assetgen {

namespace {

// Keeps at most this much queued for the encoder, so frames are not all held in memory.
constexpr qint64 kMaxQueuedBytes = 8 * 1024 * 1024;

std::string outputOf(QProcess& process) {
  QString text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  if (text.isEmpty()) text = QStringLiteral("no error output");
  return text.toStdString();
}

[[noreturn]] void failed(QProcess& process, const QString& program, const QString& what, const std::string& how) {
  // Stops the process before its error text is read, so the message holds what it had written.
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(-1);
  }
  throw std::runtime_error(program.toStdString() + " failed to make " + what.toStdString() + " (" + how +
                           "): " + outputOf(process));
}

}  // namespace

void pipeFramesTo(const QString& program, const QStringList& arguments, int count,
                  const std::function<QByteArray(int)>& frame, const QString& what) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, arguments);  // written to; its error output is read
  if (!process.waitForStarted(-1))
    throw std::runtime_error("cannot start " + program.toStdString() + " for " + what.toStdString() + ": " +
                             process.errorString().toStdString());
  for (int i = 0; i < count; ++i) {
    const QByteArray bytes = frame(i);
    if (process.state() != QProcess::Running || process.write(bytes) != bytes.size())
      failed(process, program, what, "it stopped reading at frame " + std::to_string(i + 1));
    // About four frames of 960 x 540 BGRA, at 2,073,600 bytes each, fit under the limit.
    while (process.bytesToWrite() > kMaxQueuedBytes) {
      // A failed wait counts as an error only once the process has stopped; otherwise the loop
      // tries again.
      if (!process.waitForBytesWritten(-1) && process.state() != QProcess::Running)
        failed(process, program, what, "it stopped reading at frame " + std::to_string(i + 1));
    }
  }
  while (process.bytesToWrite() > 0) {
    if (!process.waitForBytesWritten(-1)) failed(process, program, what, "it stopped reading before the last frame");
  }
  // End of input tells the encoder to finish its file. Without it the endless wait below would
  // hang.
  process.closeWriteChannel();
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit) failed(process, program, what, "it crashed");
  if (process.exitCode() != 0) failed(process, program, what, "exit code " + std::to_string(process.exitCode()));
}

}  // namespace pelu::assetgen
