#include "platform/windows/ffi/session_probe.h"

#include "platform/windows/ffi/standin/logind_lock.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/extensions/sync.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace pelu {

std::optional<ForegroundInfo> sessionForegroundInfo(Win32Api&) { return x11session::activeWindowInfo(); }

namespace x11session {

namespace {

Display* connection = nullptr;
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
  if (failures > 0 && (failures++ % 60) != 0) return nullptr;
  connection = XOpenDisplay(nullptr);
  if (connection == nullptr) {
    if (failures == 0) failures = 1;
    return nullptr;
  }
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
  return active.empty() ? None : static_cast<Window>(active.front());
}

// The screen saver extension's reading: idle time and whether the saver is on.
struct SaverReading {
  std::chrono::steady_clock::time_point at;
  std::uint32_t idle = 0;
  bool on = false;
};
std::optional<SaverReading> lastSaver;

// The screen saver's state is taken from an idle reading at most this old: the activity sample
// and the quiet checks of the same second then cost one round trip to the X server together.
constexpr auto kReuse = std::chrono::milliseconds(20);

bool recent(std::chrono::steady_clock::time_point at) { return std::chrono::steady_clock::now() - at < kReuse; }

ServerReadings readings;

// A fresh reading of the extension (stored for reuse), or none without it.
std::optional<SaverReading> readSaver(Display* d) {
  ++readings.idle;
  int event = 0;
  int error = 0;
  if (!XScreenSaverQueryExtension(d, &event, &error)) return std::nullopt;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr) return std::nullopt;
  std::optional<SaverReading> reading;
  if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info))
    reading = SaverReading{std::chrono::steady_clock::now(), static_cast<std::uint32_t>(info->idle),
                           info->state == ScreenSaverOn};
  XFree(info);
  lastSaver = reading;
  return reading;
}

// Idle time without asking the X server every second. The server's IDLETIME counter raises
// two alarms on the probe's connection: when input has stopped for kActiveBelowMs, and when
// input comes after such a stretch. Between the alarms (and screen-saver notices) idle time
// is the last exact reading plus the time since, held below kActiveBelowMs while no alarm
// said the mark was passed; every alarm or notice, and any reading older than
// kIdleAnchorMaxAge, brings a fresh reading. Thresholds of a second or more are thus exact;
// only idle times under a second are approximate. Without the SYNC extension or the counter,
// every call reads the server.
constexpr std::uint32_t kActiveBelowMs = 1000;
constexpr auto kIdleAnchorMaxAge = std::chrono::seconds(60);

struct IdleWatch {
  bool tried = false;
  bool ok = false;
  int syncEventBase = 0;
  int saverEventBase = 0;
};
IdleWatch idleWatch;
std::optional<SaverReading> idleAnchor;
bool idleAnchorStale = true;

void takeEvents(Display* d);

XSyncAlarm idleAlarm(Display* d, XSyncCounter counter, XSyncTestType test) {
  XSyncAlarmAttributes a{};
  a.trigger.counter = counter;
  a.trigger.value_type = XSyncAbsolute;
  XSyncIntToValue(&a.trigger.wait_value, static_cast<int>(kActiveBelowMs));
  a.trigger.test_type = test;
  XSyncIntToValue(&a.delta, 0);
  a.events = True;
  return XSyncCreateAlarm(
      d, XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType | XSyncCADelta | XSyncCAEvents, &a);
}

bool watchIdle(Display* d) {
  if (idleWatch.tried) return idleWatch.ok;
  idleWatch.tried = true;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XSyncQueryExtension(d, &idleWatch.syncEventBase, &error) || !XSyncInitialize(d, &major, &minor)) return false;
  if (!XScreenSaverQueryExtension(d, &idleWatch.saverEventBase, &error)) return false;
  int count = 0;
  XSyncSystemCounter* counters = XSyncListSystemCounters(d, &count);
  XSyncCounter idle = None;
  for (int i = 0; i < count; ++i)
    if (std::strcmp(counters[i].name, "IDLETIME") == 0) idle = counters[i].counter;
  if (counters != nullptr) XSyncFreeSystemCounterList(counters);
  if (idle == None) return false;
  XScreenSaverSelectInput(d, DefaultRootWindow(d), ScreenSaverNotifyMask);
  idleWatch.ok =
      idleAlarm(d, idle, XSyncPositiveTransition) != None && idleAlarm(d, idle, XSyncNegativeTransition) != None;
  return idleWatch.ok;
}

// The screen saver's reading as of now: exact or carried forward from the last exact one.
std::optional<SaverReading> saverNow(Display* d) {
  if (!watchIdle(d)) return readSaver(d);
  takeEvents(d);
  const auto now = std::chrono::steady_clock::now();
  if (!idleAnchor || idleAnchorStale || now - idleAnchor->at >= kIdleAnchorMaxAge) {
    idleAnchor = readSaver(d);
    idleAnchorStale = false;
    return idleAnchor;
  }
  SaverReading reading = *idleAnchor;
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - idleAnchor->at).count();
  std::uint64_t idle = reading.idle + static_cast<std::uint64_t>(since);
  if (reading.idle < kActiveBelowMs) idle = std::min<std::uint64_t>(idle, kActiveBelowMs - 1);
  reading.idle = static_cast<std::uint32_t>(std::min<std::uint64_t>(idle, UINT32_MAX));
  reading.at = now;
  return reading;
}

bool screenSaverOn(Display* d) {
  if (lastSaver && recent(lastSaver->at)) return lastSaver->on;
  const auto reading = saverNow(d);
  return reading && reading->on;
}

IntRect monitorOf(Display* d, const IntRect& window) {
  const QPoint centre((window.left + window.right) / 2, (window.top + window.bottom) / 2);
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
  const auto reading = saverNow(d);
  if (!reading) return std::nullopt;
  return reading->idle;
}

namespace {

// The active window as last read, with its full-screen state. The reading is kept while the
// window manager reports no change: the probe's connection listens for changes of the root's
// _NET_ACTIVE_WINDOW and for any property, geometry or mapping change of the active window,
// and drops the reading when one comes. Without changes, the idle program asks the X server
// nothing about windows; a reading older than kActiveMaxAge is taken again all the same.
struct ActiveReading {
  std::chrono::steady_clock::time_point at;
  std::optional<ForegroundInfo> info;
  bool fullscreen = false;
};
std::optional<ActiveReading> lastActive;
Window watchedWindow = None;
bool rootWatched = false;
constexpr auto kActiveMaxAge = std::chrono::seconds(10);

ActiveReading readActive(Display* d);

// Reads the events that reached the probe's connection without waiting, and drops the kept
// reading when one of them changes what it says.
// The active window's properties that a reading depends on.
bool readsProperty(Display* d, Atom property) {
  for (const char* name : {"_NET_WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_PID"})
    if (property == atom(d, name)) return true;
  return property == XA_WM_CLASS;
}

void takeEvents(Display* d) {
  const Atom activeAtom = atom(d, "_NET_ACTIVE_WINDOW");
  // One read from the connection per moment: the calls of the same second share it.
  static std::optional<std::chrono::steady_clock::time_point> lastRead;
  const bool read = !lastRead || !recent(*lastRead);
  if (read) lastRead = std::chrono::steady_clock::now();
  while (XEventsQueued(d, read ? QueuedAfterReading : QueuedAlready) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (idleWatch.ok && (event.type == idleWatch.syncEventBase + XSyncAlarmNotify ||
                         event.type == idleWatch.saverEventBase + ScreenSaverNotify)) {
      idleAnchorStale = true;
      continue;
    }
    const Window about = event.xany.window;
    if (about == None) continue;
    if (about == DefaultRootWindow(d)) {
      if (event.type == PropertyNotify && event.xproperty.atom == activeAtom) lastActive.reset();
    } else if (about == watchedWindow) {
      // Of the window's properties only those read count: a title that changes every second
      // (a terminal's, a player's) brings no new reading.
      if (event.type != PropertyNotify || readsProperty(d, event.xproperty.atom)) lastActive.reset();
    }
  }
}

// Listens for changes of the root's properties (once).
void watchRoot(Display* d) {
  if (rootWatched) return;
  XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);
  rootWatched = true;
}

// Listens on `window` instead of the window listened on before.
void watch(Display* d, Window window) {
  if (window == watchedWindow) return;
  if (watchedWindow != None) XSelectInput(d, watchedWindow, NoEventMask);  // may be gone: ignored
  if (window != None) XSelectInput(d, window, PropertyChangeMask | StructureNotifyMask);
  watchedWindow = window;
}

const ActiveReading& active(Display* d) {
  takeEvents(d);
  if (!lastActive || std::chrono::steady_clock::now() - lastActive->at >= kActiveMaxAge) lastActive = readActive(d);
  return *lastActive;
}

}  // namespace

namespace {

ActiveReading readActive(Display* d) {
  ++readings.activeWindow;
  ActiveReading reading{std::chrono::steady_clock::now(), std::nullopt, false};
  // Listening starts before the reads, so a change while they run is not missed.
  watchRoot(d);
  const Window w = activeWindow(d);
  watch(d, w);
  if (w == None) return reading;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, w, &attributes)) return reading;
  int x = 0;
  int y = 0;
  Window child = None;
  if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return reading;

  ForegroundInfo info;
  info.windowRect = IntRect{x, y, x + attributes.width, y + attributes.height};
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint)) {
    if (hint.res_class != nullptr) {
      for (const char* p = hint.res_class; *p != 0; ++p)
        info.className += static_cast<char16_t>(static_cast<unsigned char>(*p));
      XFree(hint.res_class);
    }
    if (hint.res_name != nullptr) XFree(hint.res_name);
  }
  const auto states = property32(d, w, "_NET_WM_STATE", XA_ATOM);
  const auto types = property32(d, w, "_NET_WM_WINDOW_TYPE", XA_ATOM);
  const auto pid = property32(d, w, "_NET_WM_PID", XA_CARDINAL);
  const bool fullscreen = hasAtom(states, atom(d, "_NET_WM_STATE_FULLSCREEN"));
  info.isShell =
      hasAtom(types, atom(d, "_NET_WM_WINDOW_TYPE_DESKTOP")) || hasAtom(types, atom(d, "_NET_WM_WINDOW_TYPE_DOCK"));
  info.ownProcess = !pid.empty() && static_cast<pid_t>(pid.front()) == getpid();
  info.visible = attributes.map_state == IsViewable;
  info.iconic = hasAtom(states, atom(d, "_NET_WM_STATE_HIDDEN"));
  info.cloaked = false;
  info.captioned = !fullscreen;  // the window manager decorates every window but a full-screen one
  info.zoomed = hasAtom(states, atom(d, "_NET_WM_STATE_MAXIMIZED_VERT")) &&
                hasAtom(states, atom(d, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  reading.info = info;
  reading.fullscreen = fullscreen;
  return reading;
}

}  // namespace

std::optional<ForegroundInfo> activeWindowInfo() {
  Display* d = display();
  if (d == nullptr) return std::nullopt;
  std::optional<ForegroundInfo> info = active(d).info;
  // The screens may have changed since the window was read.
  if (info) info->monitorRect = monitorOf(d, info->windowRect);
  return info;
}

ServerReadings serverReadings() { return readings; }

std::optional<std::int32_t> notificationState() {
  Display* d = display();
  std::optional<bool> saver;
  if (d != nullptr) saver = screenSaverOn(d);
  // The screen saver already says "away": no need to ask the login manager.
  const std::optional<bool> locked = saver.value_or(false) ? std::nullopt : logindSessionLocked();
  bool fullscreen = false;
  if (d != nullptr && !saver.value_or(false) && !locked.value_or(false)) {
    const ActiveReading& reading = active(d);
    fullscreen = reading.info && !reading.info->ownProcess && reading.fullscreen;
  }
  return notificationStateFrom(locked, saver, fullscreen);
}

}  // namespace x11session

}  // namespace pelu
