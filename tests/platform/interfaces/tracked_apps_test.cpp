/*
 * Checks the table of tracked apps and the links that lead back to them, where an app may be known
 * and still have no link.
 */
#include "platform/interfaces/tracked_apps.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

TEST(TrackedAppsTest, TableAndReturnLinks) {
  const auto ids = TrackedApps::ids();
  ASSERT_EQ(ids.size(), 10u);
  EXPECT_EQ(ids.front(), "instagram");
  EXPECT_EQ(ids.back(), "other");
  EXPECT_EQ(returnUri("x"), "twitter://");
  EXPECT_EQ(returnUri("facebook"), "fb://");
  EXPECT_EQ(returnUri("tiktok"), "snssdk1233://");
  // Safari and other are listed ids without a link; an empty id gives none either, rather than an
  // error.
  for (const char* none : {"safari", "other", "Instagram", ""}) EXPECT_FALSE(returnUri(none).has_value()) << none;
  EXPECT_EQ(TrackedApps::byId("threads")->label, "Threads");
  EXPECT_EQ(TrackedApps::byId("safari")->toString(), "TrackedAppInfo(safari, Safari, null)");
  EXPECT_EQ(TrackedApps::byId("youtube")->toString(), "TrackedAppInfo(youtube, YouTube, youtube)");
}

}  // namespace
}  // namespace pelu
