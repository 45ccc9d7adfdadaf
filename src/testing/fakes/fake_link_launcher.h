#pragma once
// The external-link launcher on this machine (tests, the phone-simulation program): it "opens"
// only the return links of the tracked-app table (a known scheme followed by "://") and answers
// false for anything else. Every attempt is recorded; a test can make the next one fail.

#include <optional>
#include <string>
#include <vector>

#include "base/job.h"
#include "platform/interfaces/tracked_apps.h"

namespace pelu {

class FakeLinkLauncher {
 public:
  Job<bool> launch(const std::string& uri) {
    attempts_.push_back(uri);
    if (failNext_) {
      std::string message = *failNext_;
      failNext_.reset();
      return Job<bool>::fromError(message);
    }
    for (const TrackedAppInfo& app : TrackedApps::all()) {
      if (app.returnUri() && *app.returnUri() == uri) {
        launched_.push_back(uri);
        return Job<bool>::fromValue(true);
      }
    }
    return Job<bool>::fromValue(false);
  }
  // A launcher function over this fake (it must outlive the function).
  std::function<Job<bool>(const std::string&)> launcher() {
    return [this](const std::string& uri) { return launch(uri); };
  }

  void failNext(std::string message) { failNext_ = std::move(message); }
  const std::vector<std::string>& attempts() const { return attempts_; }
  const std::vector<std::string>& launched() const { return launched_; }

 private:
  std::vector<std::string> attempts_;
  std::vector<std::string> launched_;
  std::optional<std::string> failNext_;
};

}  // namespace pelu
