// A stand-in system tray for the idle benchmark: an X client that owns the tray selection of
// screen 0 (_NET_SYSTEM_TRAY_S0) and ignores every docking request, so that a program asking
// for a tray believes there is one and really starts hidden. Runs until killed.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (c == nullptr || xcb_connection_has_error(c) != 0) {
    std::fprintf(stderr, "tray-stand-in: no X display\n");
    return 2;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  char name[32];
  std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", screenNumber);
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (atom == nullptr) return 2;
  xcb_set_selection_owner(c, window, atom->atom, XCB_CURRENT_TIME);
  // Tell the clients that watch for a tray (the manager message of the XEmbed tray protocol).
  xcb_intern_atom_reply_t* manager = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 7, "MANAGER"), nullptr);
  if (manager != nullptr) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = screen->root;
    ev.type = manager->atom;
    ev.data.data32[0] = XCB_CURRENT_TIME;
    ev.data.data32[1] = atom->atom;
    ev.data.data32[2] = window;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&ev));
    std::free(manager);
  }
  std::free(atom);
  xcb_flush(c);
  std::printf("tray-stand-in: ready\n");
  std::fflush(stdout);
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) std::free(e);
  xcb_disconnect(c);
  return 0;
}
