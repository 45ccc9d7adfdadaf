#include "startup/desktop_startup.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

TEST(DesktopStartupTest, OnlyTheExactArgumentStartsHidden) {
  EXPECT_TRUE(wantsHiddenStart({"pelu-pelu", "--hidden"}));
  EXPECT_TRUE(wantsHiddenStart({"pelu-pelu", "--other", "--hidden"}));
  EXPECT_FALSE(wantsHiddenStart({"pelu-pelu"}));
  EXPECT_FALSE(wantsHiddenStart({"pelu-pelu", "--hidden=1"}));
  EXPECT_FALSE(wantsHiddenStart({"pelu-pelu", "--hiddenx"}));
  EXPECT_FALSE(wantsHiddenStart({"--hidden"}));  // the program's own name is not an argument
}

}  // namespace
}  // namespace pelu
