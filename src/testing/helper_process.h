#pragma once
// The helper programs that tests start as processes of their own (several writers at once, a
// process killed in the middle of a write, a private X server). They are built beside the test
// programs, in the test-helpers folder, and are not tests themselves.

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace pelu::testing {

// The path of helper program `name` (e.g. "pelu-test-prefs-writer").
inline QString helperProgram(const QString& name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("test-helpers/") + name);
}

}  // namespace pelu::testing
