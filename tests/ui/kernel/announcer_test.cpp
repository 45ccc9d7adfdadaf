/*
 * Checks the path of a spoken line: LiveRegionAnnouncer puts it in a label of the widget's window,
 * and Announcer::say hands it to the installed announcer. One label serves the whole window and is
 * reused.
 */
#include "ui/kernel/announcer.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include "testing/fake_announcer.h"

namespace pelu {
namespace {

TEST(AnnouncerTest, LiveRegionLabelCarriesTheLastLine) {
  QWidget window;
  auto* child = new QWidget(&window);
  LiveRegionAnnouncer announcer;
  announcer.announce(child, "Hidden window.");  // a window not on screen hears nothing
  EXPECT_EQ(window.findChild<QLabel*>("pelu.liveRegion"), nullptr);
  window.show();
  announcer.announce(child, "Look far away. 20 seconds.");
  // Blank text and a null widget must leave the label alone, so the earlier line is still there
  // below.
  announcer.announce(child, "   ");
  announcer.announce(nullptr, "no widget");
  auto* live = window.findChild<QLabel*>("pelu.liveRegion");
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->text(), "Look far away. 20 seconds.");
  announcer.announce(child, "40 seconds left.");
  EXPECT_EQ(window.findChildren<QLabel*>("pelu.liveRegion").size(), 1);
  EXPECT_EQ(live->accessibleName(), "40 seconds left.");
}

TEST(AnnouncerTest, SayUsesTheInstalledOneAndSwallowsItsFailure) {
  FakeAnnouncer::Installed fake;
  QWidget window;
  Announcer::say(&window, "1 second left.");
  EXPECT_EQ(fake->texts(), QStringList{"1 second left."});
  EXPECT_EQ(fake->lines.front().window, &window);
  // An announcer's failure must stay inside say, so a lost line does not interrupt the caller.
  fake->fail = true;
  EXPECT_NO_THROW(Announcer::say(&window, "again"));
}

}  // namespace
}  // namespace pelu
