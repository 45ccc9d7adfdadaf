// The stand-in's title-bar colours: the dark-mode attribute is recorded and reaches the X
// window as GTK's dark-variant hint.
#include "platform/windows/ffi/standin/x11_theme_variant.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include "testing/job_wait.h"
#include "platform/windows/ffi/standin/qt_win32_api.h"
#include "platform/windows/qt_host_window_service.h"
#include "platform/windows/window_controller.h"

namespace pelu {
namespace {

// Applies a dark and then a light set of colours to one window and checks two results each time:
// the recorded attribute and the hint on the X window.
TEST(X11ThemeVariantTest, TheTitleBarColoursSetTheDarkVariantHint) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
  QTemporaryDir registryDir;
  QtWin32Api api;
  api.setRegistryFile(registryDir.filePath("registry.json"));
  setWin32Api(&api);
  QWidget window;
  window.resize(320, 240);
  QtHostWindowService host;
  host.attach(&window);
  {
    WindowsWindowController controller{api, host, qtTimerSource()};
    auto init = controller.init(false);
    ASSERT_TRUE(waitForJob(init));
    ASSERT_TRUE(init.isOk()) << init.errorText();
    processPostedEvents();

    // A dark first colour, 0xFF221C18, with a light second one must give attribute 1 and the hint
    // "dark".
    auto dark = std::make_shared<const ChromeColors>(ChromeColors{0xFF221C18, 0xFFD8C597, 0xFF3B312A});
    controller.applyChrome(dark);
    EXPECT_EQ(api.dwmAttributes(controller.windowHandle()).at(win32::kDwmaUseImmersiveDarkMode), 1u);
    EXPECT_STREQ(x11ThemeVariant(window.windowHandle()), "dark");

    auto light = std::make_shared<const ChromeColors>(ChromeColors{0xFFF7D163, 0xFF6B5A3A, 0xFFE0B84A});
    // With the light set the attribute must be written as 0 and the hint replaced, not left at its
    // dark value.
    controller.applyChrome(light);
    EXPECT_EQ(api.dwmAttributes(controller.windowHandle()).at(win32::kDwmaUseImmersiveDarkMode), 0u);
    EXPECT_STREQ(x11ThemeVariant(window.windowHandle()), "light");
    auto quit = controller.quit();
    // Waits for the quit job, so it is not still running when the controller goes out of scope.
    waitForJob(quit);
  }
  setWin32Api(nullptr);
}

}  // namespace
}  // namespace pelu
