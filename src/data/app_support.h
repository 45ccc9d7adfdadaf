#pragma once
// The current user's application-support folder, where the preference file and the history
// folder live (QStandardPaths::AppDataLocation). Tests and tools may point it elsewhere.

#include <QString>

namespace pelu {

class AppSupport {
 public:
  // The folder's absolute path: the override when one is set, else the platform's location.
  // Empty when the platform has none.
  static QString dir();
  // Points the folder at `path` (an empty string restores the platform's location).
  static void setOverride(const QString& path);
};

}  // namespace pelu
