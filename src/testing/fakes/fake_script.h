#pragma once
// The scripting shared by the fake platform services (tests only).
//
// Every call is recorded as text, e.g. "showBreak(BreakRequest({...}))". Per method name a
// test can make the next call fail (failNext) or stay pending (holdNext) until it releases
// it; a held call answers the value the fake would have answered.
//
//   FakeBreakPresenter presenter;
//   presenter.script().holdNext("showBreak");
//   Job<void> shown = presenter.showBreak(request);   // pending
//   presenter.script().release("showBreak");          // now done
//   presenter.script().failNext("dismissBreak", "gone");

#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/job.h"

namespace pelu {

class FakeScript {
 public:
  // Calls in order.
  const std::vector<std::string>& calls() const { return calls_; }
  // The calls of one method (those starting with method + "(").
  std::vector<std::string> callsTo(std::string_view method) const;
  int countOf(std::string_view method) const { return static_cast<int>(callsTo(method).size()); }
  void clearCalls() { calls_.clear(); }

  void failNext(const std::string& method, const std::string& message);
  void failNext(const std::string& method, std::exception_ptr error);
  void holdNext(const std::string& method);

  // Calls of `method` now held.
  int heldCount(std::string_view method) const;
  // Finishes the oldest held call of `method` with its answer (or with an error). False when
  // none is held.
  bool release(const std::string& method);
  bool releaseWithError(const std::string& method, const std::string& message);
  // Finishes every held call with its answer, oldest first.
  void releaseAll();

  // For fakes: records `call` and answers `value` as scripted for `method`.
  template <typename T>
  Job<T> answer(const std::string& method, std::string call, detail::JobStored<T> value = {}) {
    calls_.push_back(std::move(call));
    if (std::exception_ptr e = takeFailure(method)) return Job<T>::fromError(e);
    Job<T> job;
    if (takeHold(method)) {
      held_.push_back(Held{method,
                           [job, value] {
                             if constexpr (std::is_void_v<T>) {
                               (void)value;
                               job.complete();
                             } else {
                               job.complete(value);
                             }
                           },
                           [job](std::exception_ptr e) { job.fail(std::move(e)); }});
      return job;
    }
    if constexpr (std::is_void_v<T>) {
      job.complete();
    } else {
      job.complete(std::move(value));
    }
    return job;
  }

 private:
  struct Failure {
    std::string method;
    std::exception_ptr error;
  };
  struct Held {
    std::string method;
    std::function<void()> complete;
    std::function<void(std::exception_ptr)> fail;
  };
  std::exception_ptr takeFailure(const std::string& method);
  bool takeHold(const std::string& method);

  std::vector<std::string> calls_;
  std::deque<Failure> failures_;
  std::deque<std::string> holds_;
  std::deque<Held> held_;
};

}  // namespace pelu
