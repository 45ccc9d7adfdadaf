// Registers the bundled Nunito faces once for the whole UI test program, so text metrics do
// not depend on the machine's fonts.
#include <gtest/gtest.h>

#include <cstdio>

#include "ui/theme/pelu_fonts.h"

namespace {

class FontEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!pelu::PeluFonts::ensureRegistered())
      std::fprintf(stderr, "ui_tests: Nunito not found in %s; metrics use the system sans-serif\n",
                   qPrintable(pelu::PeluFonts::searchFolders().join(", ")));
  }
};

[[maybe_unused]] ::testing::Environment* const kFontEnvironment =
    ::testing::AddGlobalTestEnvironment(new FontEnvironment);

}  // namespace
