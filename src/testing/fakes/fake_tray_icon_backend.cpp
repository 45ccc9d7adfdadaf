/*
 * Passes each tray operation through answer(), which records it and picks the outcome, then
 * updates the visible state only if the job succeeded. Tests can therefore compare what was asked
 * for with what took effect.
 */
#include "testing/fakes/fake_tray_icon_backend.h"

#include <stdexcept>

namespace pelu {

Job<void> FakeTrayIconBackend::answer(const std::string& op, const std::string& call) {
  // Recorded first, so failed and throwing calls appear too. An operation in both sets throws.
  calls.push_back(call);
  if (throwing.count(op)) throw std::runtime_error(op + " threw");
  if (failing.count(op)) return Job<void>::fromError(op + " failed");
  return Job<void>::fromValue();
}

Job<void> FakeTrayIconBackend::setIcon(const std::string& assetPath) {
  auto job = answer("setIcon", "setIcon(" + assetPath + ")");
  if (job.isOk()) {
    icon = assetPath;
    visible = true;
  }
  return job;
}

Job<void> FakeTrayIconBackend::setToolTip(const std::string& text) {
  auto job = answer("setToolTip", "setToolTip(" + text + ")");
  if (job.isOk()) toolTip = text;
  return job;
}

Job<void> FakeTrayIconBackend::setContextMenu(const std::vector<TrayMenuItem>& items) {
  // Only the item count goes into the call text; the items themselves are kept in menu.
  auto job = answer("setContextMenu", "setContextMenu(" + std::to_string(items.size()) + ")");
  if (job.isOk()) menu = items;
  return job;
}

Job<void> FakeTrayIconBackend::popUpContextMenu(bool bringAppToFront) {
  return answer("popUpContextMenu", std::string("popUpContextMenu(") + (bringAppToFront ? "true" : "false") + ")");
}

Job<void> FakeTrayIconBackend::destroy() {
  auto job = answer("destroy", "destroy");
  // Icon, tooltip and menu keep their last values.
  if (job.isOk()) visible = false;
  return job;
}

}  // namespace pelu
