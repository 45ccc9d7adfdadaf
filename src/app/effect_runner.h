#pragma once
// Carries out the scheduler's effects against the platform services.
//
// The reducer answers a list of effects. run() carries out one and answers whether it ended the
// active break; runList() walks a list in order as one job:
//  - a HideHeadsUp that a later ShowBreak follows is not run (the break replaces the pill);
//  - an effect that fails is reported and the rest still run; a ShowBreak that failed is then
//    handed to the breakNotShown hook (the desktop feeds it back as BreakPresentFailed);
//  - after the last effect the listDone hook learns whether any effect ended the active break
//    (a DismissBreak, or a LogHistory of a break that is over).
// The runner has no queue of its own: its owner runs one list after another (the desktop from its
// serial work queue). A runner destroyed part-way through a list runs nothing more and fails the
// list's job.
//
// What only the owner knows reaches the runner through EffectHooks; a hook left unset skips its
// part, except prepareBreak, without which a ShowBreak fails.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/job.h"
#include "core/time/now.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/effect.h"
#include "data/prefs_store.h"
#include "platform/interfaces/platform_services.h"
#include "platform/interfaces/tray_status.h"

namespace pelu {

struct EffectHooks {
  // Prepares the break of a ShowBreak (exercise, blink set), records it as the active break and
  // answers its request.
  std::function<Job<BreakRequest>(const ShowBreak&)> prepareBreak;
  // The exercise id of the active break (empty without one): it fills a logged break that names
  // none.
  std::function<std::string()> activeExerciseId;
  // The configured length of a break kind (a notice's minutes).
  std::function<Micros(BreakKind)> breakLength;
  // What the tray shows now: an UpdateTray rebuilds it rather than using the effect's fields.
  std::function<TrayStatus()> trayStatus;
  // The text a PersistSnapshot writes.
  std::function<std::string()> snapshotText;
  // A ShowBreak failed (the failure has been reported).
  std::function<void(BreakKind)> breakNotShown;
  // A list has run; `breakOver` when one of its effects ended the active break.
  std::function<void(bool breakOver)> listDone;
};

class EffectRunner : public QObject {
  Q_OBJECT

 public:
  // Routine snapshot writes happen at most once per this much monotonic time.
  static constexpr Micros kSnapshotThrottle = std::chrono::seconds(30);

  // `reportContext` names the owner in the failures the runner reports.
  EffectRunner(PlatformServices services, PrefsStore prefs, EffectHooks hooks, std::string reportContext,
               QObject* parent = nullptr);

  // Runs the effects in order (see the class comment). Never fails while the runner lives.
  Job<void> runList(std::vector<Effect> effects, Now now);
  // Runs one effect at `now`; answers whether it ended the active break. Its failure is the
  // job's, except a failed history append, which is reported and still counts as logged.
  Job<bool> run(const Effect& effect, const Now& now);
  // Prepares and shows a break; `prepared` runs between the two.
  Job<void> showBreak(const ShowBreak& show, std::function<void()> prepared = {});

  // The monotonic time of the last snapshot write, which throttles the next PersistSnapshot.
  const std::optional<Micros>& lastPersistMono() const { return lastPersistMono_; }
  // Records a snapshot written elsewhere (an unthrottled flush); none lets the next one write.
  void notePersisted(std::optional<Micros> mono) { lastPersistMono_ = mono; }

  // Whether a list ends the break shown without recording it: it dismisses the break and logs no
  // break record.
  static bool endsBreakUnrecorded(const std::vector<Effect>& effects);
  static bool showsBreak(const std::vector<Effect>& effects);

 private:
  Job<void> runFrom(std::shared_ptr<const std::vector<Effect>> effects, std::size_t from, Now now,
                    std::shared_ptr<bool> breakOver);
  void report(const std::exception_ptr& error) const;

  PlatformServices services_;
  PrefsStore prefs_;
  EffectHooks hooks_;
  std::string reportContext_;
  std::optional<Micros> lastPersistMono_;
};

}  // namespace pelu
