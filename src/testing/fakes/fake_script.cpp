/*
 * Matches scripted failures, holds and pending calls to fakes by method name. The template
 * answer() consumes entries through takeFailure() and takeHold(), and the release methods later
 * finish what it parked. Entries for one method are used in the order they were added.
 */
#include "testing/fakes/fake_script.h"

namespace pelu {

std::vector<std::string> FakeScript::callsTo(std::string_view method) const {
  std::vector<std::string> out;
  // The "(" must follow the name directly: "show" matches "show(...)" but not "showBreak(...)",
  // whose next character is "B".
  for (const std::string& c : calls_)
    if (c.size() > method.size() && c.compare(0, method.size(), method) == 0 && c[method.size()] == '(')
      out.push_back(c);
  return out;
}

void FakeScript::failNext(const std::string& method, const std::string& message) {
  failNext(method, std::make_exception_ptr(JobError(message)));
}

void FakeScript::failNext(const std::string& method, std::exception_ptr error) {
  failures_.push_back(Failure{method, std::move(error)});
}

void FakeScript::holdNext(const std::string& method) { holds_.push_back(method); }

int FakeScript::heldCount(std::string_view method) const {
  int n = 0;
  for (const Held& h : held_)
    if (h.method == method) ++n;
  return n;
}

bool FakeScript::release(const std::string& method) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->method != method) continue;
    Held h = std::move(*it);
    // Removed before completion, so whatever complete() sets off no longer finds this call among
    // the held ones.
    held_.erase(it);
    h.complete();
    return true;
  }
  return false;
}

bool FakeScript::releaseWithError(const std::string& method, const std::string& message) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->method != method) continue;
    Held h = std::move(*it);
    held_.erase(it);
    h.fail(std::make_exception_ptr(JobError(message)));
    return true;
  }
  return false;
}

void FakeScript::releaseAll() {
  // Rechecks the queue each round, so calls that become held during a completion are finished too.
  while (!held_.empty()) {
    Held h = std::move(held_.front());
    held_.pop_front();
    h.complete();
  }
}

// answer() asks here before takeHold(), so with both scripted the first call fails and the hold
// waits for the next one.
std::exception_ptr FakeScript::takeFailure(const std::string& method) {
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->method != method) continue;
    std::exception_ptr e = it->error;
    failures_.erase(it);
    return e;
  }
  return nullptr;
}

bool FakeScript::takeHold(const std::string& method) {
  for (auto it = holds_.begin(); it != holds_.end(); ++it) {
    if (*it != method) continue;
    holds_.erase(it);
    return true;
  }
  return false;
}

}  // namespace pelu
