/*
 * Builds the decoder's file path and tells from a display name whether it points at a host.
 */
#include "platform/windows/ffi/video_probe.h"

namespace pelu::videoprobe {

std::u16string windowsDecoderPath(const std::optional<std::u16string>& systemRoot) {
  // An empty variable counts as unset.
  std::u16string root = systemRoot && !systemRoot->empty() ? *systemRoot : std::u16string(u"C:\\Windows");
  while (!root.empty() && (root.back() == u'\\' || root.back() == u'/')) root.pop_back();
  return root + u"\\System32\\msmpeg2vdec.dll";
}

bool displayNamesHost(std::string_view display) {
  if (display.empty() || display.front() == '/') return false;  // none, or a socket path
  // The last colon precedes the display number, so "localhost:10.0" gives the host "localhost".
  const auto colon = display.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view host = display.substr(0, colon);
  return host != "unix";
}

}  // namespace pelu::videoprobe
