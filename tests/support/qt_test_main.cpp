// Runs GoogleTest inside a QApplication so tests can use the event loop and real widgets.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pelu Pelu");
  QApplication::setOrganizationName("Pelu Pelu");
  return RUN_ALL_TESTS();
}
