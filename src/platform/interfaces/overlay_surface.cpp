/*
 * Builds surfaces, their text forms and their hashes. A surface value becomes a shared, immutable
 * pointer in makeSurface(), which sends the empty surface to the single object of noSurface(). The
 * text form comes from whichever alternative the variant holds.
 */
#include "platform/interfaces/overlay_surface.h"

#include <chrono>

#include "core/util/enum_names.h"

namespace pelu {

std::string PillSurface::toString() const {
  return "PillSurface(" + enumText(kind) + ", lead: " + formatDuration(lead) +
         ", message: " + (message ? *message : std::string("null")) +
         ", notice: " + (notice ? enumText(*notice) : std::string("null")) + ")";
}

std::string toString(const OverlaySurface& surface) {
  return std::visit([](const auto& s) { return s.toString(); }, surface);
}

const SurfaceRef& noSurface() {
  static const SurfaceRef none = std::make_shared<const OverlaySurface>(NoSurface{});
  return none;
}

SurfaceRef makeSurface(OverlaySurface surface) {
  if (std::holds_alternative<NoSurface>(surface)) return noSurface();
  // Each call allocates, so two equal pills have different pointers; asking whether a pill is the
  // very one put up relies on this.
  return std::make_shared<const OverlaySurface>(std::move(surface));
}

std::string postponedLabel(Micros duration) {
  using namespace std::chrono;
  // 59.9 s is cut to "59 s"; 90 s goes to the next line and is cut to "1 min".
  if (duration < minutes(1)) return "Postponed " + std::to_string(duration_cast<seconds>(duration).count()) + " s";
  return "Postponed " + std::to_string(duration_cast<minutes>(duration).count()) + " min";
}

}  // namespace pelu

std::size_t std::hash<pelu::PillSurface>::operator()(const pelu::PillSurface& p) const noexcept {
  std::size_t h = std::hash<std::string>{}("PillSurface");
  h = h * 31 + static_cast<std::size_t>(p.kind);
  h = h * 31 + std::hash<long long>{}(p.lead.count());
  h = h * 31 + (p.message ? std::hash<std::string>{}(*p.message) : 7u);
  // The + 1 keeps a notice kind of value 0 apart from no notice.
  h = h * 31 + (p.notice ? static_cast<std::size_t>(*p.notice) + 1 : 0u);
  return h;
}

std::size_t std::hash<pelu::BreakSurface>::operator()(const pelu::BreakSurface& b) const noexcept {
  return std::hash<std::string>{}("break") * 31 + std::hash<pelu::BreakRequest>{}(b.request);
}
