#pragma once
// Waiting for a widget's next frame without blocking the event loop.

#include <QWidget>

#include <chrono>

#include "base/job.h"

namespace pelu {

// Asks `widget` to repaint and completes after its next paint has been handled, or after
// `limit`, whichever comes first. Completes at once for a null or hidden widget (nothing can
// be drawn). Never fails.
Job<void> waitForNextPaint(QWidget* widget, std::chrono::milliseconds limit);

// The top-level widget of the host window (QtHostWindowService::shared()), or null.
QWidget* hostTopLevelWidget();

}  // namespace pelu
