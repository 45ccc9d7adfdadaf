#pragma once
// A frameless vertical scroll area that paints nothing of its own (window and viewport are
// transparent), for content laid over a painted background. It takes no keyboard focus.

class QScrollArea;
class QWidget;

namespace pelu {

QScrollArea* clearScrollArea(QWidget* parent);

}  // namespace pelu
