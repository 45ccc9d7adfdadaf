#pragma once
// Reads the X server the way a user's desktop sees it: the top-level windows of a process (by
// _NET_WM_PID, below any window-manager frames) and whether one is on screen.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <string>
#include <vector>

namespace pelu::testx11 {

class Connection {
 public:
  Connection() : d_(XOpenDisplay(nullptr)) {}
  ~Connection() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return d_; }

  // Windows of process `pid` titled `title`, anywhere in the tree.
  std::vector<Window> windowsOf(long pid, const std::string& title) {
    std::vector<Window> out;
    if (d_ == nullptr) return out;
    const Atom pidAtom = XInternAtom(d_, "_NET_WM_PID", False);
    std::function<void(Window, int)> walk = [&](Window w, int depth) {
      if (depth > 4) return;
      Atom type;
      int format;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d_, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
              Success &&
          data != nullptr) {
        const long owner = count == 1 ? static_cast<long>(*reinterpret_cast<unsigned long*>(data)) : -1;
        XFree(data);
        char* name = nullptr;
        if (owner == pid && XFetchName(d_, w, &name) && name != nullptr) {
          if (title == name) out.push_back(w);
          XFree(name);
        }
      }
      Window root, parent, *children = nullptr;
      unsigned int n = 0;
      if (XQueryTree(d_, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) walk(children[i], depth + 1);
        if (children != nullptr) XFree(children);
      }
    };
    walk(DefaultRootWindow(d_), 0);
    return out;
  }

  bool viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
  }

  bool anyViewable(long pid, const std::string& title) {
    for (Window w : windowsOf(pid, title))
      if (viewable(w)) return true;
    return false;
  }

  // Asks the window to close, as a title bar's close button does.
  void requestClose(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d_, w, False, NoEventMask, &e);
    XFlush(d_);
  }

 private:
  Display* d_;
};

}  // namespace pelu::testx11
