/*
 * Answers a set of Win32-style calls with Qt, so callers work with handles, style words and
 * regions while QWidget and QWindow objects do the work. A window call looks its handle up in
 * windows_, reaches the live QWindow through entry() and qwindow(), and translates styles into Qt
 * flags; the entry keeps what Qt does not hold, such as the class name and the DWM values.
 * Registry calls share one MemoryRegistry, loaded on first use, saved as JSON after changes and
 * exported to the desktop's autostart entries. Regions and screens have handle tables of their
 * own. Idle time and session state come from the X11 session probe.
 */
#include "platform/windows/ffi/standin/qt_win32_api.h"
#include "base/error_reporter.h"
#include "core/util/json_text.h"
#include "data/app_support.h"
#include "platform/windows/ffi/user32_ext.h"
#include "platform/windows/ffi/session_probe.h"
#include "platform/windows/ffi/standin/x11_theme_variant.h"
#include "platform/windows/ffi/standin/xdg_autostart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRasterWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <climits>

#include <nlohmann/json.hpp>

namespace pelu {

using namespace win32;

namespace {

constexpr Handle kUser32Module = 0x7100;
constexpr Handle kOwnModule = 0x400000;
// A token, not an address to call: registerClass only tests that a window procedure is non-zero,
// and BlackWindow does its own painting.
constexpr std::intptr_t kDefWindowProc = 0x7180;
constexpr Handle kStockObjectBase = 0x8000;
// The registry file holds a few keys; one this large is damaged.
constexpr qint64 kMaxRegistryFileBytes = 4 * 1024 * 1024;

// A dim window: plain black; its layered alpha is the window opacity.
class BlackWindow final : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(QPoint(0, 0), size()), Qt::black);
  }
};

// A top-level widget has a QWindow of its own, so one window can be reached from both sides. The
// handle() test comes first because winId() would otherwise create the native window just by
// asking.
QWidget* widgetOf(QWindow* w) {
  if (w == nullptr || !w->handle()) return nullptr;
  QWidget* widget = QWidget::find(w->winId());
  return widget != nullptr && widget->windowHandle() == w ? widget : nullptr;
}

std::u16string utf16(const QString& s) { return s.toStdU16String(); }

// Right and bottom are exclusive here, unlike QRect::right(). A screen at 0,0 of 1920 by 1080
// gives right 1920, where QRect::right() says 1919.
IntRect toIntRect(const QRect& r) { return IntRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

}  // namespace

Win32Api& platformWin32Api() {
  static QtWin32Api api;
  return api;
}

QtWin32Api::QtWin32Api() = default;

// Takes effect at the next registry() call, which loads from the new path. Key handles opened
// before belong to the discarded MemoryRegistry. An empty path means memory only.
void QtWin32Api::setRegistryFile(const QString& path) {
  registryFile_ = path;
  registryLoaded_ = false;
  registry_ = MemoryRegistry();
}

MemoryRegistry& QtWin32Api::registry() {
  if (registryLoaded_) return registry_;
  // Set before the work, so loading is tried once per chosen file, whatever comes of it.
  registryLoaded_ = true;
  // The keys a fresh user profile has: the Run key, but no approval key until the user first
  // opens the system's list of start-up programs.
  registry_.createKey(kHkeyCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  // No value means that no path was chosen yet; an empty string means memory only. saveRegistry()
  // writes nothing in either case.
  if (!registryFile_) {
    // The application-support folder (its override included); none: memory only.
    const QString support = AppSupport::dir();
    registryFile_ = support.isEmpty() ? QString() : QDir(support).filePath("registry.json");
  }
  // Memory only from the start: neither a file nor the desktop's start-up list is read.
  if (registryFile_->isEmpty()) return registry_;
  QFile file(*registryFile_);
  // A file that cannot be opened, such as a missing one on first start, is not damage: the default
  // keys stand and the path is kept for the first save.
  if (file.open(QIODevice::ReadOnly)) {
    // A file too large, not JSON, nested absurdly deep or not of the registry's form is
    // damaged: it is moved aside (and logged) instead of being read as empty and then
    // replaced at the first write.
    std::string damage;
    nlohmann::json decoded;
    // The size is tested before readAll(), so an oversized file is never brought into memory.
    if (file.size() > kMaxRegistryFileBytes) {
      damage = "larger than " + std::to_string(kMaxRegistryFileBytes) + " bytes";
    } else {
      const QByteArray bytes = file.readAll();
      decoded = parseStoredJson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      // The order of the tests matters: operator[] may only be used once the value is known to be
      // an object that has "keys", since on a missing key it would insert a null.
      if (decoded.is_discarded()) {
        damage = "not valid JSON";
      } else if (!decoded.is_object() || !decoded.contains("keys") || !decoded["keys"].is_array()) {
        damage = "not a registry";
      }
    }
    file.close();
    if (damage.empty()) {
      registry_.loadJson(decoded);
    } else {
      try {
        const QString moved = AppSupport::moveAside(*registryFile_, QDateTime::currentMSecsSinceEpoch());
        ErrorReporter::logLine("Registry file " + registryFile_->toStdString() + " was damaged (" + damage +
                               "); moved aside to " + moved.toStdString());
      } catch (const std::exception& e) {
        // Left in place, it is not written over either: the registry stays in memory only.
        ErrorReporter::logLine("Registry file " + registryFile_->toStdString() + " was damaged (" + damage +
                               ") and could not be moved aside: " + e.what());
        registryFile_ = QString();
      }
    }
  }
  // Comes after the file's values are in, so it works on the stored state and not on the bare
  // default keys.
  xdgautostart::importRunValues(registry_);  // the user's changes in the desktop's start-up list
  return registry_;
}

// Rewrites the whole file from registry_, so registry() must have loaded it first. QSaveFile
// writes beside the target and replaces it on commit, so an interrupted write leaves the old file
// whole. On failure the values in memory stay as they are.
void QtWin32Api::saveRegistry() {
  if (!registryFile_ || registryFile_->isEmpty()) return;
  QDir().mkpath(QFileInfo(*registryFile_).absolutePath());
  QSaveFile file(*registryFile_);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QByteArray::fromStdString(registry_.toJson().dump(2)));
  file.commit();
}

// Only windows made by createWindowEx() are deleted; adopted ones belong to the program.
QtWin32Api::~QtWin32Api() {
  for (auto& [h, e] : windows_)
    if (e.owned && e.window) delete e.window.data();
}

// Climbs to the top-level widget first, so a child gives the handle of its window. Adopting the
// same window again returns the handle it already has.
Handle QtWin32Api::adopt(QWidget* widget) {
  if (widget == nullptr) return 0;
  widget = widget->window();
  for (const auto& [h, e] : windows_)
    if (e.widget == widget) return h;
  Entry e;
  e.widget = widget;
  return adoptEntry(std::move(e));
}

Handle QtWin32Api::adopt(QWindow* window) {
  if (window == nullptr) return 0;
  // A widget's window goes through the widget overload, or the same window could get two handles
  // with separate styles.
  if (QWidget* widget = widgetOf(window)) return adopt(widget);
  for (const auto& [h, e] : windows_)
    if (e.window == window) return h;
  Entry e;
  e.window = window;
  return adoptEntry(std::move(e));
}

// A window the program made itself: the runner's class and an ordinary application window's
// styles.
Handle QtWin32Api::adoptEntry(Entry e) {
  // The styles are only recorded. applyFlags() is not called, so adopting a window changes nothing
  // on screen until a style or the topmost state is set.
  e.className = user32::kRunnerWindowClass;
  e.style = kWsOverlappedWindow;
  e.exStyle = kWsExAppWindow;
  const Handle h = nextWindow_++;
  windows_[h] = std::move(e);
  return h;
}

QWindow* QtWin32Api::window(Handle handle) const {
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : qwindow(it->second);
}

// A widget has no windowHandle() before its native window exists, hence the winId() call. The
// result is null when the entry has neither a widget nor a window left.
QWindow* QtWin32Api::qwindow(const Entry& e) {
  if (e.widget) {
    e.widget->winId();  // creates the native window when needed
    return e.widget->windowHandle();
  }
  return e.window.data();
}

std::map<std::uint32_t, std::uint32_t> QtWin32Api::dwmAttributes(Handle handle) const {
  auto it = windows_.find(handle);
  return it == windows_.end() ? std::map<std::uint32_t, std::uint32_t>{} : it->second.dwm;
}

// Null both for an unknown handle and for an entry whose window is gone, so callers that pass this
// test can use qwindow(*e) without another check.
QtWin32Api::Entry* QtWin32Api::entry(Handle handle) {
  auto it = windows_.find(handle);
  if (it == windows_.end() || qwindow(it->second) == nullptr) return nullptr;
  return &it->second;
}

void QtWin32Api::showWithoutActivating(Entry& e) {
  if (QWidget* widget = e.widget) {
    // Set for this one show() only; left on, it would keep later ordinary shows from activating
    // the window.
    widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    widget->show();
    widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
    return;
  }
  QWindow* w = e.window;
  // QWindow has no public attribute for this, so Qt's internal dynamic property is used. Setting
  // it to an invalid QVariant afterwards removes it.
  w->setProperty("_q_showWithoutActivating", true);
  w->show();
  w->setProperty("_q_showWithoutActivating", QVariant());
}

// Builds the Qt flags anew from the stored styles and touches the window only when they differ,
// because changing the flags of a shown widget hides it.
void QtWin32Api::applyFlags(Entry& e) {
  Qt::WindowFlags flags = Qt::Window;
  // Assigned rather than added: Qt::Tool already contains the Qt::Window bit.
  if (e.exStyle & kWsExToolWindow) flags = Qt::Tool;
  // The popup style wins over a caption. The caption is compared in full because in Win32 it
  // combines the border and dialog frame bits, and one of them alone is no title bar.
  if (e.style & kWsPopup) {
    flags |= Qt::FramelessWindowHint;
  } else if ((e.style & kWsCaption) == kWsCaption) {
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  }
  if (e.exStyle & kWsExNoActivate) flags |= Qt::WindowDoesNotAcceptFocus;
  if (e.topmost) flags |= Qt::WindowStaysOnTopHint;
  if (QWidget* widget = e.widget) {
    const bool popup = (e.style & kWsPopup) != 0;
    // A popup may have to be smaller than the widget normally allows: with a minimum of 800 by
    // 600, a 300 by 40 popup would be stretched. The limits are saved only on the way into popup
    // style; saving them again while it lasts would overwrite the real ones with 0 and the
    // maximum.
    if (popup && !e.sizeLimits) {
      e.sizeLimits = std::make_pair(widget->minimumSize(), widget->maximumSize());
      widget->setMinimumSize(0, 0);
      widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (!popup && e.sizeLimits) {
      widget->setMinimumSize(e.sizeLimits->first);
      widget->setMaximumSize(e.sizeLimits->second);
      e.sizeLimits.reset();
    }
    if (widget->windowFlags() == flags) return;
    // Read before the flags change and put back after it. Showing again without activation leaves
    // the focus where the user has it.
    const bool visible = widget->isVisible();
    const QRect geometry = widget->geometry();
    widget->setWindowFlags(flags);  // hides the widget
    widget->setGeometry(geometry);
    if (visible) showWithoutActivating(e);
    return;
  }
  if (e.window->flags() != flags) e.window->setFlags(flags);
}

std::intptr_t QtWin32Api::getWindowLongPtr(Handle window, int index) {
  Entry* e = entry(window);
  if (e == nullptr) return 0;
  // Any index other than kGwlStyle is answered with the extended style.
  std::uint32_t value = index == kGwlStyle ? e->style : e->exStyle;
  if (index == kGwlStyle) {
    // The show state is read from Qt on each call instead of being stored, so it stays right when
    // the user minimizes or maximizes the window by hand.
    value &= ~(kWsVisible | kWsMinimize | kWsMaximize);
    if (qwindow(*e)->isVisible()) value |= kWsVisible;
    if (qwindow(*e)->windowStates() & Qt::WindowMinimized) value |= kWsMinimize;
    if (qwindow(*e)->windowStates() & Qt::WindowMaximized) value |= kWsMaximize;
  } else if (e->topmost) {
    value |= kWsExTopmost;
  }
  // As on 64-bit Windows: the 32-bit word comes back sign-extended.
  return static_cast<std::int32_t>(value);
}

std::intptr_t QtWin32Api::setWindowLongPtr(Handle window, int index, std::intptr_t value) {
  Entry* e = entry(window);
  if (e == nullptr) return 0;
  const std::intptr_t previous = getWindowLongPtr(window, index);
  // Undoes the sign extension of getWindowLongPtr(): 0xFFFFFFFF80000000 becomes 0x80000000 again,
  // so a value read, changed and written back keeps its bits.
  const auto word = static_cast<std::uint32_t>(value);
  if (index == kGwlStyle) {
    // The show state bits are dropped, as is the topmost bit below: visibility changes through
    // showWindow() or setWindowPos(), topmost through setWindowPos().
    e->style = word & ~(kWsVisible | kWsMinimize | kWsMaximize);
  } else {
    e->exStyle = word & ~kWsExTopmost;
  }
  applyFlags(*e);
  return previous;
}

bool QtWin32Api::setWindowPos(Handle window, Handle insertAfter, int x, int y, int cx, int cy, std::uint32_t flags) {
  Entry* e = entry(window);
  if (e == nullptr) return false;
  // Handled before the geometry because applyFlags() may hide and show the window again. Other
  // insertAfter values have no effect.
  if (!(flags & kSwpNoZOrder) && (insertAfter == kHwndTopmost || insertAfter == kHwndNoTopmost)) {
    e->topmost = insertAfter == kHwndTopmost;
    applyFlags(*e);
  }
  // Fetched after applyFlags(), since new flags can make Qt recreate a widget's native window.
  QWindow* w = qwindow(*e);
  const QMargins m = frameOf(*e);
  QRect client = w->geometry();
  // The arguments describe the outer rectangle. With a frame of 4 left, 30 top, 4 right and 4
  // bottom, a window at 100,100 of 800 by 600 gets its client area at 104,130 with 792 by 566.
  if (!(flags & kSwpNoMove)) client.moveTopLeft(QPoint(x + m.left(), y + m.top()));
  if (!(flags & kSwpNoSize)) client.setSize(QSize(cx - m.left() - m.right(), cy - m.top() - m.bottom()));
  if (QWidget* widget = e->widget) {
    widget->setGeometry(client);
  } else {
    w->setGeometry(client);
  }
  // Showing comes after the geometry, so the window appears in its final place.
  if (flags & kSwpShowWindow) {
    if (flags & kSwpNoActivate) {
      showWithoutActivating(*e);
    } else if (e->widget) {
      e->widget->show();
      e->widget->activateWindow();
    } else {
      w->show();
      w->requestActivate();
    }
  }
  if (flags & kSwpHideWindow) {
    if (e->widget) {
      e->widget->hide();
    } else {
      w->hide();
    }
  }
  if (e->topmost && !(flags & kSwpNoZOrder)) qwindow(*e)->raise();
  return true;
}

// Window rectangles include the frame, as on Windows; Qt places the client area. The frame is
// the one of the window's present style, not whatever the window manager last drew: a
// frameless pill or break has none (even while the decoration of the app window is still
// being taken off), and a decorated window has the frame last seen around it (even while the
// window manager has not framed it again yet). So the app window's client area comes back
// exactly after every pill or break, and a popup is placed where it belongs before it is
// mapped.
QMargins QtWin32Api::frameOf(Entry& e) {
  if (e.style & kWsPopup) return QMargins();
  const QWindow* w = qwindow(e);
  const QMargins seen = w->frameMargins();
  if (w->isVisible() && !seen.isNull() && !(w->flags() & Qt::FramelessWindowHint)) e.decoration = seen;
  return e.decoration;
}

std::optional<IntRect> QtWin32Api::getWindowRect(Handle window) {
  Entry* e = entry(window);
  if (e == nullptr) return std::nullopt;
  const QRect client = qwindow(*e)->geometry();
  // The reverse of setWindowPos(): a client area at 104,130 of 792 by 566 with margins 4, 30, 4, 4
  // gives 100,100 to 900,700.
  return toIntRect(client.marginsAdded(frameOf(*e)));
}

bool QtWin32Api::showWindow(Handle window, int command) {
  Entry* e = entry(window);
  if (e == nullptr) return false;
  QWindow* w = qwindow(*e);
  QWidget* widget = e->widget;
  // Read before the switch, because the result tells whether the window was visible before the
  // call, not whether the command worked.
  const bool was = w->isVisible();
  switch (command) {
    case kSwHide:
      if (widget != nullptr) {
        widget->hide();
      } else {
        w->hide();
      }
      break;
    case kSwShowNormal:
    case kSwRestore:
      if (widget != nullptr) {
        widget->showNormal();
        widget->activateWindow();
      } else {
        w->showNormal();
        w->requestActivate();
      }
      break;
    case kSwShowNoActivate:
      if (widget != nullptr) {
        // Clears the minimized or maximized state first; showing alone would keep it.
        widget->setWindowState(Qt::WindowNoState);
      } else {
        w->setWindowStates(Qt::WindowNoState);
      }
      showWithoutActivating(*e);
      break;
    case kSwShowMinimized:
    case kSwMinimize:
    case kSwShowMinNoActive:
      if (widget != nullptr) {
        widget->showMinimized();
      } else {
        w->showMinimized();
      }
      break;
    case kSwShowMaximized:
      if (widget != nullptr) {
        widget->showMaximized();
      } else {
        w->showMaximized();
      }
      break;
    default:
      // Any other command shows the window without activation and leaves its minimized or
      // maximized state alone.
      showWithoutActivating(*e);
      break;
  }
  return was;
}

bool QtWin32Api::isWindowVisible(Handle window) {
  Entry* e = entry(window);
  return e != nullptr && qwindow(*e)->isVisible();
}

bool QtWin32Api::isIconic(Handle window) {
  Entry* e = entry(window);
  return e != nullptr && (qwindow(*e)->windowStates() & Qt::WindowMinimized);
}

bool QtWin32Api::isZoomed(Handle window) {
  Entry* e = entry(window);
  return e != nullptr && (qwindow(*e)->windowStates() & Qt::WindowMaximized);
}

Handle QtWin32Api::findWindow(const std::optional<std::u16string>& className,
                              const std::optional<std::u16string>& title) {
  // Top-level windows not seen yet are windows of the host, of the runner's class.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    // Only plain windows are adopted, not tools, popups or tooltips. A window that applyFlags()
    // turned into a tool is still found, as it already has an entry.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->windowType() == Qt::Window) adopt(widget);
  }
  // Covers QML and other plain QWindow objects; windows backed by a widget are left to the loop
  // above.
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->type() == Qt::Window && widgetOf(w) == nullptr) adopt(w);
  for (const auto& [h, e] : windows_) {
    QWindow* w = qwindow(e);
    if (w == nullptr) continue;
    // A criterion that was not given matches any window; both that are given must match exactly.
    if (className && e.className != *className) continue;
    if (title && utf16(w->title()) != *title) continue;
    return h;
  }
  return 0;
}

Handle QtWin32Api::createWindowEx(const Win32CreateWindow& a) {
  // The class must have been registered through registerClass(), as in Win32.
  if (!classes_.contains(a.className)) return 0;
  auto* w = new BlackWindow;
  w->setTitle(QString::fromStdU16String(a.title));
  Entry e;
  e.window = w;
  e.owned = true;
  e.className = a.className;
  // Visibility and topmost are held outside the style words, just as setWindowLongPtr() stores
  // them.
  e.style = a.style & ~kWsVisible;
  e.exStyle = a.exStyle & ~kWsExTopmost;
  e.topmost = (a.exStyle & kWsExTopmost) != 0;
  if (a.exStyle & kWsExLayered) w->setOpacity(0.0);  // a layered window shows nothing until its alpha is set
  w->setGeometry(a.x, a.y, a.width, a.height);
  const Handle h = nextWindow_++;
  windows_[h] = std::move(e);
  // The local entry has been moved from, so the stored one is used from here on. Showing is last,
  // when flags, place and opacity are set.
  applyFlags(windows_[h]);
  if (a.style & kWsVisible) showWithoutActivating(windows_[h]);
  return h;
}

bool QtWin32Api::destroyWindow(Handle window) {
  // Looks in the table directly rather than through entry(), so a handle whose window is already
  // gone can still be removed.
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  Entry e = std::move(it->second);
  // Erased before the window is closed or deleted: code that runs during the close finds the
  // handle already unknown.
  windows_.erase(it);
  if (e.owned) {
    delete e.window.data();
  } else if (e.widget) {
    e.widget->close();
  } else if (e.window) {
    e.window->close();
  }
  return true;
}

bool QtWin32Api::setLayeredWindowAttributes(Handle window, std::uint32_t, std::uint8_t alpha, std::uint32_t flags) {
  Entry* e = entry(window);
  // Without the alpha flag the call succeeds and changes nothing; the colour key is ignored.
  if (e == nullptr || !(flags & kLwaAlpha)) return e != nullptr;
  // Maps 0 to 255 onto 0.0 to 1.0, so 51 gives 0.2. A layered window from createWindowEx() stays
  // invisible until this call.
  qwindow(*e)->setOpacity(alpha / 255.0);
  return true;
}

Handle QtWin32Api::getForegroundWindow() {
  // Qt knows only this program's focus window, so the result is 0 while another program is in
  // front.
  QWindow* focus = QGuiApplication::focusWindow();
  return focus == nullptr ? 0 : adopt(focus);
}

Handle QtWin32Api::getShellWindow() { return 0; }
Handle QtWin32Api::getDesktopWindow() { return 0; }

std::uint32_t QtWin32Api::getWindowThreadProcessId(Handle window) {
  // Each window in the table lives in this process, so one id serves them all.
  return entry(window) == nullptr ? 0 : static_cast<std::uint32_t>(QCoreApplication::applicationPid());
}

std::optional<std::u16string> QtWin32Api::getClassName(Handle window) {
  Entry* e = entry(window);
  if (e == nullptr || e->className.empty()) return std::nullopt;
  return e->className;
}

ClassRegistration QtWin32Api::registerClass(const Win32WindowClass& c) {
  if (c.className.empty() || c.windowProc == 0) return ClassRegistration::failed;
  // Only the name is kept, for createWindowEx() to check. Registering it again reports
  // alreadyExists and changes nothing.
  return classes_.insert(c.className).second ? ClassRegistration::registered : ClassRegistration::alreadyExists;
}

Handle QtWin32Api::createRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  // The system's rounded rectangle covers right − left − 1 by bottom − top − 1 pixels.
  QPainterPath path;
  // The ellipse sizes are full diameters while Qt takes radii. Arguments 0, 0, 301, 41 with an
  // ellipse of 40 by 40 give a shape of 300 by 40 with corner radius 20.
  path.addRoundedRect(QRectF(left, top, right - left - 1, bottom - top - 1), ellipseWidth / 2.0, ellipseHeight / 2.0);
  const Handle h = nextObject_++;
  regions_[h] = QRegion(path.toFillPolygon().toPolygon());
  return h;
}

int QtWin32Api::combineRgn(Handle destination, Handle source1, Handle source2, int mode) {
  auto a = regions_.find(source1);
  auto b = regions_.find(source2);
  // Only union is supported, and the destination must already exist. It may also be one of the
  // sources, since united() builds a new region before the assignment.
  if (mode != kRgnOr || a == regions_.end() || b == regions_.end() || !regions_.contains(destination))
    return kRegionError;
  regions_[destination] = a->second.united(b->second);
  return 3;  // COMPLEXREGION
}

bool QtWin32Api::deleteObject(Handle object) { return regions_.erase(object) > 0; }

// Computed from the index and stored nowhere, so there is nothing to free.
Handle QtWin32Api::getStockObject(int index) { return kStockObjectBase + index; }

int QtWin32Api::setWindowRgn(Handle window, Handle region, bool) {
  Entry* e = entry(window);
  if (e == nullptr) return 0;
  // Stays empty for region 0, which takes the shape off the window. An unknown region handle fails
  // before the window is touched.
  QRegion mask;
  if (region != 0) {
    auto it = regions_.find(region);
    if (it == regions_.end()) return 0;
    mask = it->second;
    regions_.erase(it);  // the window owns it now
  }
  if (QWidget* widget = e->widget) {
    if (mask.isEmpty()) {
      widget->clearMask();
    } else {
      widget->setMask(mask);
    }
  } else {
    qwindow(*e)->setMask(mask);
  }
  return 1;
}

std::int32_t QtWin32Api::dwmSetWindowAttribute(Handle window, std::uint32_t attribute, std::uint32_t value) {
  Entry* e = entry(window);
  if (e == nullptr) return static_cast<std::int32_t>(0x80070006);  // E_HANDLE
  // Every attribute is accepted and remembered, so dwmGetWindowAttribute() can read it back; only
  // the dark mode one has a visible effect.
  e->dwm[attribute] = value;
  // The dark title bar: the window manager's hint on X11.
  if (attribute == win32::kDwmaUseImmersiveDarkMode) setX11ThemeVariant(qwindow(*e), value != 0);
  return 0;
}

Win32DwmRead QtWin32Api::dwmGetWindowAttribute(Handle window, std::uint32_t attribute) {
  Entry* e = entry(window);
  if (e == nullptr) return Win32DwmRead{static_cast<std::int32_t>(0x80070006), 0};
  auto it = e->dwm.find(attribute);
  // An attribute that was never set reads as 0 with a success status, and cloaked reads as 0 even
  // after a set.
  return Win32DwmRead{0, attribute == kDwmaCloaked || it == e->dwm.end() ? 0u : it->second};
}

Handle QtWin32Api::screenHandle(QScreen* s) {
  if (s == nullptr) return 0;
  // A screen keeps its handle for as long as its pointer is in the table, so repeated enumerations
  // give equal handles.
  auto it = screens_.find(s);
  if (it != screens_.end()) return it->second;
  const Handle h = nextScreen_;
  nextScreen_ += 0x10;
  screens_[s] = h;
  return h;
}

QScreen* QtWin32Api::screen(Handle handle) const {
  // The table keeps the pointers of screens that were unplugged. They are only compared with the
  // live list, never followed, and a handle to a missing screen gives null.
  const auto live = QGuiApplication::screens();
  for (const auto& [s, h] : screens_)
    if (h == handle && live.contains(s)) return s;
  return nullptr;
}

std::vector<Handle> QtWin32Api::enumDisplayMonitors() {
  std::vector<Handle> out;
  for (QScreen* s : QGuiApplication::screens()) out.push_back(screenHandle(s));
  return out;
}

std::optional<Win32MonitorInfo> QtWin32Api::getMonitorInfo(Handle monitor) {
  QScreen* s = screen(monitor);
  if (s == nullptr) return std::nullopt;
  return Win32MonitorInfo{toIntRect(s->geometry()), toIntRect(s->availableGeometry()),
                          s == QGuiApplication::primaryScreen() ? kMonitorInfoPrimary : 0u};
}

std::optional<std::uint32_t> QtWin32Api::getDpiForMonitor(Handle monitor) {
  if (screen(monitor) == nullptr) return std::nullopt;
  return 96u;  // device-independent pixels throughout
}

Handle QtWin32Api::monitorFromPoint(Win32Point p, std::uint32_t) {
  const QPoint point(p.x, p.y);
  // The flags are ignored: a point outside all screens gets the nearest one.
  if (QScreen* s = QGuiApplication::screenAt(point)) return screenHandle(s);
  QScreen* best = nullptr;
  long long bestDistance = LLONG_MAX;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    // Zero while the point is within the screen's span on that axis. For a screen from 0 to 1919
    // and a point at 2000,500, dx is 81 and dy is 0, a squared distance of 6561. The wide type
    // keeps the squares from overflowing.
    const long long dx = std::max({0, g.left() - point.x(), point.x() - g.right()});
    const long long dy = std::max({0, g.top() - point.y(), point.y() - g.bottom()});
    // Strictly less, so of two equally near screens the first one listed wins.
    if (dx * dx + dy * dy < bestDistance) {
      bestDistance = dx * dx + dy * dy;
      best = s;
    }
  }
  return screenHandle(best);
}

Handle QtWin32Api::monitorFromWindow(Handle window, std::uint32_t) {
  Entry* e = entry(window);
  if (e == nullptr) return 0;
  return screenHandle(qwindow(*e)->screen() != nullptr ? qwindow(*e)->screen() : QGuiApplication::primaryScreen());
}

std::optional<Win32Point> QtWin32Api::getCursorPos() {
  const QPoint p = QCursor::pos();
  return Win32Point{p.x(), p.y()};
}

std::uint32_t QtWin32Api::getCurrentProcessId() {
  return static_cast<std::uint32_t>(QCoreApplication::applicationPid());
}

Handle QtWin32Api::getModuleHandle(const std::optional<std::u16string>& moduleName) {
  if (!moduleName) return kOwnModule;
  // Compared exactly, case included; any other name counts as not loaded.
  return *moduleName == u"user32.dll" ? kUser32Module : 0;
}

std::intptr_t QtWin32Api::getProcAddress(Handle module, const std::string& name) {
  return module == kUser32Module && name == "DefWindowProcW" ? kDefWindowProc : 0;
}

std::uint32_t QtWin32Api::getTickCount() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  // Cut to 32 bits, so the count wraps about every 49.7 days. Compare two ticks only by unsigned
  // subtraction.
  return static_cast<std::uint32_t>(ms.count());
}

// The X server's idle time (MIT-SCREEN-SAVER) taken back from the tick count.
std::optional<std::uint32_t> QtWin32Api::lastInputTick() {
  const auto idle = x11session::idleMillis();
  if (!idle) return std::nullopt;
  // May wrap below zero, which is harmless to unsigned differences: tick 100 less 300 ms idle
  // gives 4294967096, and 100 minus that is 300 again.
  return getTickCount() - *idle;
}
// 1 while the session is locked (logind) or the screen saver is on, 2 while another program's
// window is active and full screen, else 5.
std::optional<std::int32_t> QtWin32Api::queryUserNotificationState() { return x11session::notificationState(); }
std::optional<std::uint32_t> QtWin32Api::querySystemExecutionState() { return std::nullopt; }

Win32RegistryOpen QtWin32Api::regOpenKey(Handle root, const std::u16string& subKey, std::uint32_t) {
  return registry().open(root, subKey);
}
Win32RegistryOpen QtWin32Api::regCreateKey(Handle root, const std::u16string& subKey, std::uint32_t) {
  MemoryRegistry& r = registry();
  // Asked before openOrCreate(), which would make the answer always yes. Opening an existing key
  // then causes no file write.
  const bool existed = r.hasKey(root, subKey);
  const Win32RegistryOpen opened = r.openOrCreate(root, subKey);
  if (opened.status == kErrorSuccess && !existed) saveRegistry();
  return opened;
}
std::int32_t QtWin32Api::regCloseKey(Handle key) { return registry().close(key); }
std::optional<std::vector<std::u16string>> QtWin32Api::regEnumKeyNames(Handle key) {
  return registry().subKeyNames(key);
}
std::optional<Win32RegistryValue> QtWin32Api::regQueryValue(Handle key, const std::u16string& name) {
  return registry().query(key, name);
}
std::int32_t QtWin32Api::regSetValue(Handle key, const std::u16string& name, const Win32RegistryValue& value) {
  MemoryRegistry& r = registry();
  // Looked up under the Run key whatever key is being written, because the handle alone does not
  // say which key it stands for. Comparing with the value after the write shows whether the Run
  // key was the target.
  const auto runValueBefore = r.value(kHkeyCurrentUser, win32::kRunKey, name);
  const std::int32_t status = r.set(key, name, value);
  if (status != kErrorSuccess) return status;
  // Run values become XDG autostart entries. A Run value whose entry cannot be written (a
  // command line with control characters, an unwritable folder) would read as on while nothing
  // starts the program: the write is taken back and fails.
  const auto failed = xdgautostart::exportRunValues(registry_);
  const bool isRunValue = r.value(kHkeyCurrentUser, win32::kRunKey, name) != runValueBefore;
  if (isRunValue && std::find(failed.begin(), failed.end(), name) != failed.end()) {
    // Puts back the old value, or removes the name if it had none.
    if (runValueBefore) {
      r.set(key, name, *runValueBefore);
    } else {
      r.remove(key, name);
    }
    // Brings the autostart entries back in line with the restored values. The return below skips
    // saveRegistry(), so the refused value never reaches the file.
    xdgautostart::exportRunValues(registry_);
    return kErrorInvalidData;
  }
  saveRegistry();
  return status;
}
std::int32_t QtWin32Api::regDeleteValue(Handle key, const std::u16string& name) {
  const std::int32_t status = registry().remove(key, name);
  if (status == kErrorSuccess) {
    saveRegistry();
    // Done after any successful removal, since the handle does not tell whether the value was a
    // Run value.
    xdgautostart::exportRunValues(registry_);
  }
  return status;
}

std::int32_t QtWin32Api::playSound(const void*, Handle, std::uint32_t) { return 0; }

bool QtWin32Api::messageBeep(std::uint32_t) {
  QApplication::beep();
  return true;
}

}  // namespace pelu
