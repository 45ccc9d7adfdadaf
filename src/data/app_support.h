#pragma once
// The current user's application-support folder, where the preference file and the history
// folder live (QStandardPaths::AppDataLocation). Tests and tools may point it elsewhere.

#include <QString>

#include <cstdint>

namespace pelu {

class AppSupport {
 public:
  // The folder's absolute path: the override when one is set, else the platform's location.
  // Empty when the platform has none.
  static QString dir();
  // Points the folder at `path` (an empty string restores the platform's location).
  static void setOverride(const QString& path);

  // Moves a damaged file of the folder aside: renames `path` to path + ".corrupt-" +
  // `epochMillis` and answers the new path. Answers an empty string when the file does not
  // exist; throws std::runtime_error with the system's message when the rename fails.
  static QString moveAside(const QString& path, std::int64_t epochMillis);
};

}  // namespace pelu
