#pragma once
// The statistics that the home and stats screens show: the last seven days, today, and the
// longest stretch of work today.
//
// Reloads from the history store when the store's revision changes (delivered queued) and
// when asked (refresh). Overlapping refreshes collapse: a refresh asked for while one runs
// only makes the running one take one more pass, so a burst of appends causes at most two
// reads in a row and one `changed` signal.

#include <functional>
#include <memory>
#include <optional>

#include <QMetaObject>
#include <QObject>

#include "base/job.h"
#include "core/history/stats.h"
#include "core/time/local_time.h"
#include "data/observable_history_store.h"

namespace pelu {

class StatsController : public QObject {
  Q_OBJECT
 public:
  using LiveStretch = std::function<Micros()>;
  using Clock = std::function<WallTime()>;

  // Starts listening to the store's revision at once but loads nothing. `liveStretch` gives
  // the current longest stretch of work today (desktop: the scheduler's; phones: zero); the
  // clock defaults to the system's wall clock.
  StatsController(std::shared_ptr<ObservableHistoryStore> history, LiveStretch liveStretch, Clock clock = {},
                  QObject* parent = nullptr);
  ~StatsController() override;

  // Reads the seven local days that end today and recomputes. When a refresh is running it
  // only asks that one for another pass and answers at once. A failed read fails the job,
  // keeps `week` and sends no signal.
  Job<void> refresh();

  // The last computed week; none until the first refresh has finished.
  const std::optional<WeekStats>& week() const { return week_; }
  // The last day of `week`, or an empty day at local midnight of today before the first
  // refresh.
  DayStats today() const;
  // The larger of today's logged longest stretch (whole seconds) and the live stretch; the
  // logged value when both are equal.
  Micros longestStretchToday() const;

  bool isRefreshing() const { return running_; }
  // Stops listening and sending `changed`; a running refresh finishes silently.
  void dispose();
  bool isDisposed() const { return disposed_; }

 signals:
  // The statistics were recomputed.
  void changed();

 private:
  void runPass(Job<void> out);
  void onRevision();

  std::shared_ptr<ObservableHistoryStore> history_;
  LiveStretch liveStretch_;
  Clock clock_;
  std::optional<WeekStats> week_;
  bool running_ = false;
  bool again_ = false;
  bool disposed_ = false;
  QMetaObject::Connection revisionConnection_;
};

}  // namespace pelu
