#pragma once
// One running copy of the program per user profile.
//
// The first copy takes a lock file in the application-support folder (broken only when the
// process that holds it is gone, never because of its age) and listens on a local socket that
// only the same user can reach. A later start finds the lock held, tells the running copy
// what it was started for ("show": bring the window up; "hidden": nothing) and ends.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace pelu {

class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kLockFileName = "pelu-pelu.lock";
  static constexpr int kHandOverWaitMs = 5000;

  enum class Claim {
    running,     // this is the profile's copy
    handedOver,  // another copy runs and took the request: end this one
    noAnswer,    // another copy holds the lock but did not answer in time
  };

  // `folder`: the application-support folder.
  explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the profile for this copy, or hands the start over (`hidden`: the start asks for
  // nothing to be shown). A folder that cannot hold the lock lets the copy run (logged).
  Claim claim(bool hidden, int waitMs = kHandOverWaitMs);

  // The local socket's name for a folder: the socket file inside it where the path allows,
  // else a name derived from it.
  static QString socketName(const QString& folder);

 signals:
  // A later start asked for the app window.
  void showRequested();

 private:
  void listen();
  void onConnection();
  bool handOver(bool hidden, int waitMs);

  QString folder_;
  QLockFile lock_;
  QLocalServer server_;
};

}  // namespace pelu
