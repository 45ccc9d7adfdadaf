/*
 * Reads idle time, the active window and the notification state from the X server, adding the
 * login manager's lock for the last. The public functions all go through display(), which opens
 * one connection lazily and keeps it for later calls; without it the idle and window readings are
 * none, while the notification state can still come from the login manager. That connection, the
 * saved error handler and the retry counter are shared without a lock, so calls must stay on one
 * thread.
 */
#include "platform/windows/ffi/session_probe.h"

#include "platform/windows/ffi/logind_lock.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <unistd.h>

#include <vector>

namespace pelu {

std::optional<ForegroundInfo> sessionForegroundInfo(Win32Api&) { return x11session::activeWindowInfo(); }

namespace x11session {

namespace {

Display* connection = nullptr;
// Set when the connection opens; onXError passes errors of other connections on to it.
XErrorHandler previousHandler = nullptr;

// Errors on the probe's own connection (a window that went away between two reads) are
// ignored; others go to the handler that was there before.
int onXError(Display* display, XErrorEvent* event) {
  if (display == connection) return 0;
  return previousHandler != nullptr ? previousHandler(display, event) : 0;
}

// The probe's own connection to the X server, opened on first use; a failed open is retried
// at most once a minute's worth of calls (every 60th).
Display* display() {
  static int failures = 0;
  if (connection != nullptr) return connection;
  // The first failure sets the counter to 1, so the next 59 calls return at once and the one that
  // finds it at 60 tries again: attempts fall on calls 1, 61, 121 and so on.
  if (failures > 0 && (failures++ % 60) != 0) return nullptr;
  connection = XOpenDisplay(nullptr);
  if (connection == nullptr) {
    if (failures == 0) failures = 1;
    return nullptr;
  }
  // Xlib has one error handler for the whole process, and its default one exits. Replacing it
  // keeps a vanished window from ending the program.
  previousHandler = XSetErrorHandler(onXError);
  return connection;
}

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

// The values of a 32-bit property (windows, atoms, cardinals), empty when missing.
std::vector<unsigned long> property32(Display* d, Window w, const char* name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  // The length counts 32-bit units, so at most 1024 items are read. A property of another type
  // yields success with no items, which ends up as an empty list.
  if (XGetWindowProperty(d, w, atom(d, name), 0, 1024, False, type, &actualType, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    if (format == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items as longs
      out.assign(values, values + count);
    }
  }
  if (data != nullptr) XFree(data);
  return out;
}

bool hasAtom(const std::vector<unsigned long>& list, Atom a) {
  for (unsigned long v : list)
    if (v == a) return true;
  return false;
}

Window activeWindow(Display* d) {
  const auto active = property32(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  // A window manager may also store 0 here when nothing is active; that equals None, so callers
  // see both cases alike.
  return active.empty() ? None : static_cast<Window>(active.front());
}

bool screenSaverOn(Display* d) {
  int event = 0;
  int error = 0;
  if (!XScreenSaverQueryExtension(d, &event, &error)) return false;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr) return false;
  bool on = false;
  if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info)) on = info->state == ScreenSaverOn;
  XFree(info);
  return on;
}

IntRect monitorOf(Display* d, const IntRect& window) {
  // The centre decides for a window that spans monitors: from x = 1900 to 2500 it is 2200, which
  // lies on the right-hand one of two 1920-wide screens.
  const QPoint centre((window.left + window.right) / 2, (window.top + window.bottom) / 2);
  // QScreen needs a GUI application; with a plain QCoreApplication, or none, the whole X screen
  // serves as the monitor.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    QScreen* s = QGuiApplication::screenAt(centre);
    if (s == nullptr) s = QGuiApplication::primaryScreen();
    if (s != nullptr) {
      const QRect g = s->geometry();
      return IntRect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }
  }
  const int screen = DefaultScreen(d);
  return IntRect{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
}

}  // namespace

std::optional<std::uint32_t> idleMillis() {
  Display* d = display();
  if (d == nullptr) return std::nullopt;
  int event = 0;
  int error = 0;
  if (!XScreenSaverQueryExtension(d, &event, &error)) return std::nullopt;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr) return std::nullopt;
  std::optional<std::uint32_t> idle;
  if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info)) idle = static_cast<std::uint32_t>(info->idle);
  XFree(info);
  return idle;
}

std::optional<ForegroundInfo> activeWindowInfo() {
  Display* d = display();
  if (d == nullptr) return std::nullopt;
  const Window w = activeWindow(d);
  if (w == None) return std::nullopt;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, w, &attributes)) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = None;
  // The position in the attributes is relative to the parent, often the window manager's frame, so
  // the window's origin is translated to root coordinates.
  if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return std::nullopt;

  ForegroundInfo info;
  info.windowRect = IntRect{x, y, x + attributes.width, y + attributes.height};
  info.monitorRect = monitorOf(d, info.windowRect);
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint)) {
    if (hint.res_class != nullptr) {
      // Going through unsigned char prevents sign extension: byte 0xE9 becomes U+00E9, not 0xFFE9.
      for (const char* p = hint.res_class; *p != 0; ++p) info.className += static_cast<char16_t>(static_cast<unsigned char>(*p));
      XFree(hint.res_class);
    }
    if (hint.res_name != nullptr) XFree(hint.res_name);
  }
  const auto states = property32(d, w, "_NET_WM_STATE", XA_ATOM);
  const auto types = property32(d, w, "_NET_WM_WINDOW_TYPE", XA_ATOM);
  const auto pid = property32(d, w, "_NET_WM_PID", XA_CARDINAL);
  const bool fullscreen = hasAtom(states, atom(d, "_NET_WM_STATE_FULLSCREEN"));
  info.isShell = hasAtom(types, atom(d, "_NET_WM_WINDOW_TYPE_DESKTOP")) || hasAtom(types, atom(d, "_NET_WM_WINDOW_TYPE_DOCK"));
  // A window that states no process id counts as another program's.
  info.ownProcess = !pid.empty() && static_cast<pid_t>(pid.front()) == getpid();
  info.visible = attributes.map_state == IsViewable;
  info.iconic = hasAtom(states, atom(d, "_NET_WM_STATE_HIDDEN"));
  info.cloaked = false;
  info.captioned = !fullscreen;  // the window manager decorates every window but a full-screen one
  // Both directions are required; a window maximized only vertically is not zoomed.
  info.zoomed = hasAtom(states, atom(d, "_NET_WM_STATE_MAXIMIZED_VERT")) &&
                hasAtom(states, atom(d, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  return info;
}

std::optional<std::int32_t> notificationState() {
  Display* d = display();
  std::optional<bool> saver;
  // Stays empty without a connection, which lets notificationStateFrom tell "no answer" from
  // "off".
  if (d != nullptr) saver = screenSaverOn(d);
  // The screen saver already says "away": no need to ask the login manager.
  const std::optional<bool> locked = saver.value_or(false) ? std::nullopt : logindSessionLocked();
  bool fullscreen = false;
  // A lock or a running screen saver already decides the result as 1, so the window is read only
  // when neither holds.
  if (d != nullptr && !saver.value_or(false) && !locked.value_or(false)) {
    const auto info = activeWindowInfo();
    // The program's own full-screen window must not count as busy.
    if (info && !info->ownProcess) {
      const Window w = activeWindow(d);
      fullscreen =
          w != None && hasAtom(property32(d, w, "_NET_WM_STATE", XA_ATOM), atom(d, "_NET_WM_STATE_FULLSCREEN"));
    }
  }
  return notificationStateFrom(locked, saver, fullscreen);
}

}  // namespace x11session

}  // namespace pelu
