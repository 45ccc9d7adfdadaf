/*
 * Sets and reads the window property that holds the frame's dark or light hint, talking to the X
 * server over the connection Qt already has open. Both functions return early when there is no X11
 * connection or no created window.
 */
#include "platform/windows/ffi/standin/x11_theme_variant.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <string>
#include <string_view>

// X11 last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace pelu {

namespace {

Display* x11Display() {
  auto* app = qGuiApp;
  if (app == nullptr) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

}  // namespace

void setX11ThemeVariant(QWindow* window, bool dark) {
  Display* display = x11Display();
  if (display == nullptr || window == nullptr || window->handle() == nullptr) return;
  const Atom variant = XInternAtom(display, "_GTK_THEME_VARIANT", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const char* value = dark ? "dark" : "light";
  // Format 8 makes the length a count of bytes, and the terminating null is not stored.
  XChangeProperty(display, static_cast<::Window>(window->winId()), variant, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value),
                  static_cast<int>(std::char_traits<char>::length(value)));
  XFlush(display);
}

const char* x11ThemeVariant(QWindow* window) {
  Display* display = x11Display();
  // The handle test comes before winId(), which would otherwise create the native window as a side
  // effect.
  if (display == nullptr || window == nullptr || window->handle() == nullptr) return "";
  const Atom variant = XInternAtom(display, "_GTK_THEME_VARIANT", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const char* answer = "";
  // The length 16 counts 32-bit units, so at most 64 bytes are read.
  if (XGetWindowProperty(display, static_cast<::Window>(window->winId()), variant, 0, 16, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const std::string_view text(reinterpret_cast<const char*>(data), count);
    // The answer is a string literal, not a pointer into data, so it stays valid after XFree.
    answer = text == "dark" ? "dark" : text == "light" ? "light" : "";
  }
  if (data != nullptr) XFree(data);
  return answer;
}

}  // namespace pelu
