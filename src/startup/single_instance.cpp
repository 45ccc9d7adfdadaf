/*
 * Keeps one copy per folder with two parts: a lock file decides who runs, and a local socket
 * carries the request of a later start. claim() tries the lock and, when it is held, connects to
 * the holder through handOver(); the holder, which began listening right after it took the lock,
 * answers "ok" from onConnection(). The starting side blocks in bounded waits, while the running
 * side needs its event loop to accept and answer.
 */
#include "startup/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include "base/error_reporter.h"

namespace pelu {

namespace {

constexpr int kMaxRequestBytes = 16;
constexpr int kPeerTimeoutMs = 3000;
// A Unix socket path holds at most 107 bytes.
constexpr int kMaxSocketPath = 100;

QByteArray requestFor(bool hidden) { return hidden ? QByteArrayLiteral("hidden\n") : QByteArrayLiteral("show\n"); }

}  // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder), lock_(QDir(folder).filePath(kLockFileName)) {
  lock_.setStaleLockTime(0);  // stale only when its owner is gone
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() {
  // The server closes before the lock is given up, so a copy that gets the lock does not meet this
  // one still listening.
  server_.close();
  if (lock_.isLocked()) lock_.unlock();
}

QString SingleInstance::socketName(const QString& folder) {
#ifndef _WIN32
  const QString path = QDir(folder).filePath("pelu-pelu.sock");
  // The length counts encoded bytes, not characters, so a folder name with accents reaches the
  // limit sooner.
  if (path.toLocal8Bit().size() <= kMaxSocketPath) return path;
#endif
  const QByteArray hash = QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha256);
  return QStringLiteral("pelu-pelu-") + QString::fromLatin1(hash.toHex().left(24));
}

SingleInstance::Claim SingleInstance::claim(bool hidden, int waitMs) {
  if (!QDir().mkpath(folder_)) {
    ErrorReporter::logLine("Single copy: no application-support folder, running without the guard");
    return Claim::running;
  }
  const QDeadlineTimer deadline(waitMs);
  for (;;) {
    if (lock_.tryLock(0)) {
      listen();
      return Claim::running;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
      ErrorReporter::logLine("Single copy: the lock file cannot be written, running without the guard");
      return Claim::running;
    }
    // Held by a live copy: it may still be starting, so the hand-over is tried until the
    // deadline (the lock may also come free meanwhile).
    if (handOver(hidden, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 100)))) return Claim::handedOver;
    // Checked after the attempt, and the attempt gets at least 100 ms, so even a waitMs of 0 tries
    // the hand-over once.
    if (deadline.hasExpired()) return Claim::noAnswer;
    QThread::msleep(100);
  }
}

void SingleInstance::listen() {
  const QString name = socketName(folder_);
  // The lock is ours, so a socket left by a copy that died is stale.
  QLocalServer::removeServer(name);
  // Without a socket this copy still runs and keeps the lock; later starts then end with noAnswer.
  if (!server_.listen(name))
    ErrorReporter::logLine("Single copy: cannot listen for later starts: " + server_.errorString().toStdString());
}

void SingleInstance::onConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is the timer's context, so the call is dropped when the socket is deleted first.
    QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        // The longest request is 7 bytes, so more than 16 without a newline cannot become one.
        if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kMaxRequestBytes + 1);
      if (line == requestFor(false)) {
        emit showRequested();
      } else if (line != requestFor(true)) {
        socket->abort();  // not a start of this program
        return;
      }
      socket->write("ok\n");
      // Closes only after the pending answer has been written; the disconnected signal then
      // deletes the socket.
      socket->disconnectFromServer();
    });
  }
}

bool SingleInstance::handOver(bool hidden, int waitMs) {
  QLocalSocket socket;
  socket.connectToServer(socketName(folder_));
  if (!socket.waitForConnected(std::min(waitMs, 1000))) return false;
  socket.write(requestFor(hidden));
  if (!socket.waitForBytesWritten(waitMs)) return false;
  const QDeadlineTimer deadline(waitMs);
  while (!socket.canReadLine()) {
    if (deadline.hasExpired() ||
        !socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
      return false;
  }
  return socket.readLine(kMaxRequestBytes) == "ok\n";
}

}  // namespace pelu
