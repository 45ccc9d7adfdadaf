#pragma once
// Asynchronous jobs as continuation callbacks on the Qt event loop.
//
// Style (used by every asynchronous operation of the program):
//  - An asynchronous operation returns a Job<T> (T may be void). A Job is a small shared
//    completion object: copies refer to the same job. It is pending until its producer calls
//    complete(value) or fail(error) once; later calls are ignored.
//  - Any number of listeners observe it: onDone(f) gets the job, onSuccess(f) the value
//    (nothing for void), onFailure(f) the std::exception_ptr. Listeners run synchronously, in
//    the order they were added, on the thread that completes the job; a listener added to a
//    finished job runs at once. A listener that throws is reported (ErrorReporter) and the
//    others still run.
//  - then(f) chains: f runs on success with the value (or with no argument for Job<void>) and
//    may answer a plain value, nothing, or another Job; the result is a Job of that. A failure
//    skips f and passes on; an exception thrown by f fails the result. recover(f) turns a
//    failure into a value. settled() completes when the job ends either way.
//    then(context, f) is then(f) for a callback that belongs to a QObject: it is dropped, and
//    the result fails, when the object is gone.
//  - Failures are exceptions carried as std::exception_ptr: fail with any exception type
//    (callers may rethrow and catch by type) or with a message (JobError).
//  - invokeJob(f) runs f now and turns whatever it answers or throws into a Job; use it at
//    every boundary where a job starts, so no exception escapes.
//  - Work that must run one after another goes through a SerialQueue (serial_queue.h).
//  - Never spin an event loop inside a job; wait by chaining.
//
//   Job<int> readCount();
//   readCount().then([](const int& n) { return n + 1; })
//              .onSuccess([](const int& n) { qDebug() << n; })
//              .onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "count"); });

#include <QObject>
#include <QPointer>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/error_reporter.h"

namespace pelu {

// The error of a job failed with a message.
class JobError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename T = void>
class Job;

namespace detail {

template <typename T>
struct IsJob : std::false_type {};
template <typename T>
struct IsJob<Job<T>> : std::true_type {
  using Value = T;
};

template <typename T>
using JobStored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// What f answers, without references or const (a returned const Job& counts as a Job).
template <typename F, typename T>
struct CallResult {
  using type = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
};
template <typename F>
struct CallResult<F, void> {
  using type = std::remove_cvref_t<std::invoke_result_t<F&>>;
};

// Job<X> for a callable answering R: Job<U> stays, void gives Job<void>, a value Job<R>.
template <typename R>
struct JobOf {
  using type = Job<std::decay_t<R>>;
};
template <>
struct JobOf<void> {
  using type = Job<void>;
};
template <typename U>
struct JobOf<Job<U>> {
  using type = Job<U>;
};

}  // namespace detail

template <typename T>
class Job {
 public:
  using Value = T;
  using Stored = detail::JobStored<T>;

  // A pending job.
  Job() : s_(std::make_shared<State>()) {}

  // A job that has already succeeded.
  template <typename U = T>
  requires(!std::is_void_v<U>) static Job fromValue(U value) {
    Job j;
    j.complete(std::move(value));
    return j;
  }
  static Job fromValue() requires std::is_void_v<T> {
    Job j;
    j.complete();
    return j;
  }
  // A job that has already failed.
  static Job fromError(std::exception_ptr error) {
    Job j;
    j.fail(std::move(error));
    return j;
  }
  static Job fromError(const std::string& message) { return fromError(std::make_exception_ptr(JobError(message))); }

  bool isDone() const { return s_->done; }
  bool isOk() const { return s_->done && !s_->error; }
  bool isFailed() const { return s_->done && s_->error != nullptr; }

  // The value of a succeeded job. Rethrows the error of a failed one; throws JobError for a
  // pending one.
  const Stored& value() const {
    if (!s_->done) throw JobError("job not finished");
    if (s_->error) std::rethrow_exception(s_->error);
    return *s_->value;
  }
  // The error of a failed job, null otherwise.
  std::exception_ptr error() const { return s_->error; }
  std::string errorText() const { return s_->error ? ErrorReporter::describe(s_->error) : std::string(); }

  // Completing (the producer's side). Each answers false when the job was already done.
  template <typename U = T>
  requires(!std::is_void_v<U>) bool complete(U value) const {
    if (s_->done) return false;
    s_->value.emplace(std::move(value));
    return finish();
  }
  bool complete() const requires std::is_void_v<T> {
    if (s_->done) return false;
    s_->value.emplace();
    return finish();
  }
  bool fail(std::exception_ptr error) const {
    if (s_->done) return false;
    s_->error = error ? std::move(error) : std::make_exception_ptr(JobError("unknown error"));
    return finish();
  }
  bool fail(const std::string& message) const { return fail(std::make_exception_ptr(JobError(message))); }

  // Listeners.
  const Job& onDone(std::function<void(const Job&)> listener) const {
    if (!listener) return *this;
    if (s_->done) {
      callListener(listener);
    } else {
      s_->listeners.push_back(std::move(listener));
    }
    return *this;
  }
  template <typename F>
  const Job& onSuccess(F f) const {
    return onDone([f = std::move(f)](const Job& j) mutable {
      if (!j.isOk()) return;
      if constexpr (std::is_void_v<T>) {
        f();
      } else {
        f(*j.s_->value);
      }
    });
  }
  template <typename F>
  const Job& onFailure(F f) const {
    return onDone([f = std::move(f)](const Job& j) mutable {
      if (j.isFailed()) f(j.s_->error);
    });
  }

  // Chains f behind this job (see the header comment).
  template <typename F>
  auto then(F f) const {
    using R = typename detail::CallResult<F, T>::type;
    using Out = typename detail::JobOf<R>::type;
    Out out;
    onDone([out, f = std::move(f)](const Job& j) mutable {
      if (j.isFailed()) {
        out.fail(j.s_->error);
        return;
      }
      try {
        if constexpr (detail::IsJob<R>::value) {
          R inner = callWithValue(f, j);
          inner.onDone([out](const R& done) { forwardInto(done, out); });
        } else if constexpr (std::is_void_v<R>) {
          callWithValue(f, j);
          out.complete();
        } else {
          out.complete(callWithValue(f, j));
        }
      } catch (...) {
        out.fail(std::current_exception());
      }
    });
    return out;
  }

  // then(f) for a callback that belongs to `context`: f runs only while the context lives.
  // When the context is gone by the time this job ends, f is dropped and the result fails
  // with a JobError ("<class> destroyed"), so nothing waits forever.
  template <typename C, typename F>
  requires std::derived_from<C, QObject>
  auto then(C* context, F f) const {
    QPointer<C> guard(context);
    return then([guard, f = std::move(f)](auto&&... value) mutable -> decltype(auto) {
      if (!guard) throw JobError(std::string(C::staticMetaObject.className()) + " destroyed");
      return f(std::forward<decltype(value)>(value)...);
    });
  }

  // Turns a failure into a value: f gets the error and answers a value (nothing for void) or
  // a Job of the same type; an exception thrown by f fails the result.
  template <typename F>
  Job recover(F f) const {
    Job out;
    onDone([out, f = std::move(f)](const Job& j) mutable {
      if (!j.isFailed()) {
        forwardInto(j, out);
        return;
      }
      try {
        using R = std::remove_cvref_t<std::invoke_result_t<F&, std::exception_ptr>>;
        if constexpr (detail::IsJob<R>::value) {
          R inner = f(j.s_->error);
          inner.onDone([out](const R& done) { forwardInto(done, out); });
        } else if constexpr (std::is_void_v<T>) {
          f(j.s_->error);
          out.complete();
        } else {
          out.complete(f(j.s_->error));
        }
      } catch (...) {
        out.fail(std::current_exception());
      }
    });
    return out;
  }

  // Succeeds when this job ends, successfully or not.
  Job<void> settled() const {
    Job<void> out;
    onDone([out](const Job&) { out.complete(); });
    return out;
  }

  // The same job without its value; a failure passes on.
  Job<void> discardValue() const {
    Job<void> out;
    onDone([out](const Job& j) {
      if (j.isFailed()) {
        out.fail(j.error());
      } else {
        out.complete();
      }
    });
    return out;
  }

  // Whether two handles refer to the same job.
  bool sameAs(const Job& other) const { return s_ == other.s_; }

  // Copies the outcome of a finished job into another (pending) one of the same type.
  template <typename U>
  static void forwardInto(const Job<U>& from, const Job<U>& to) {
    if (from.isFailed()) {
      to.fail(from.error());
    } else if constexpr (std::is_void_v<U>) {
      to.complete();
    } else {
      to.complete(from.value());
    }
  }

 private:
  template <typename>
  friend class Job;

  struct State {
    bool done = false;
    std::optional<Stored> value;
    std::exception_ptr error;
    std::vector<std::function<void(const Job&)>> listeners;
  };

  template <typename F>
  static decltype(auto) callWithValue(F& f, const Job& j) {
    if constexpr (std::is_void_v<T>) {
      return f();
    } else {
      return f(*j.s_->value);
    }
  }

  void callListener(const std::function<void(const Job&)>& listener) const {
    try {
      listener(*this);
    } catch (...) {
      ErrorReporter::report(std::current_exception(), "Job listener");
    }
  }

  bool finish() const {
    s_->done = true;
    auto listeners = std::move(s_->listeners);
    s_->listeners.clear();
    for (const auto& l : listeners) callListener(l);
    return true;
  }

  std::shared_ptr<State> s_;
};

// Runs f now and answers its outcome as a job: a Job it answers as is, a value or nothing
// as a finished job, an exception as a failed job.
template <typename F>
auto invokeJob(F&& f) {
  using R = std::remove_cvref_t<std::invoke_result_t<F&>>;
  using Out = typename detail::JobOf<R>::type;
  try {
    if constexpr (detail::IsJob<R>::value) {
      return Out(f());
    } else if constexpr (std::is_void_v<R>) {
      f();
      return Out::fromValue();
    } else {
      return Out::fromValue(f());
    }
  } catch (...) {
    return Out::fromError(std::current_exception());
  }
}

}  // namespace pelu
