#pragma once
// Feeding raw frames to an external encoder program (ffmpeg) on its standard input.
//
// The program is started directly with an argument list, never through a shell, so no path or
// argument is ever read as shell syntax. Its failure is reported with its own error output:
// when it cannot start, when it stops reading before the last frame, or when it exits with a
// failure. Writing to an encoder that has gone away is an error, not a signal that ends the
// generator.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace pelu::assetgen {

// Runs `program` with `arguments`, writes frame(0) .. frame(count - 1) to its standard input in
// order, closes it and waits for the program to finish. Throws std::runtime_error, naming
// `what` (the output being made), when anything fails.
void pipeFramesTo(const QString& program, const QStringList& arguments, int count,
                  const std::function<QByteArray(int)>& frame, const QString& what);

}  // namespace pelu::assetgen
