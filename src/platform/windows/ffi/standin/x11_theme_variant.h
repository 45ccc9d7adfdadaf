#pragma once
// The Linux stand-in's dark title bar: the window's _GTK_THEME_VARIANT property ("dark" or
// "light"), which window managers that follow GTK's hint use to draw the frame dark.

class QWindow;

namespace pelu {

// Sets the hint on the window's X window; does nothing off X11 or for a window not created.
void setX11ThemeVariant(QWindow* window, bool dark);
// The hint's value on the window ("dark", "light"), or empty when unset or not on X11.
const char* x11ThemeVariant(QWindow* window);

}  // namespace pelu
