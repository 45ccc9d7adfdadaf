/*
 * Drives the app picker in a phone-sized window with loaders the tests control: some answer at
 * once, some stay open, some fail. The loader's job decides whether the page shows rows, a spinner
 * or an error. Ticking a row changes the selection, which the page passes to a callback that
 * appends it to the fixture's reports. Rows and the error label are found by object name.
 */
#include "ui/screens/app_picker/app_picker_screen.h"

#include <QApplication>
#include <QBuffer>
#include <QScrollBar>

#include "ui/widgets/pelu_icons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/widget_fixture.h"

namespace pelu {
namespace {

using Ids = std::vector<std::string>;

// The icon field of an app takes encoded image bytes, so the pixels go through a real PNG encoder
// in memory.
std::vector<std::uint8_t> redPng() {
  QImage img(8, 8, QImage::Format_ARGB32);
  img.fill(Qt::red);
  QByteArray bytes;
  QBuffer buf(&bytes);
  img.save(&buf, "PNG");
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

class AppPickerTest : public testing::WidgetFixture {
 protected:
  AppPickerScreen* open(AppPickerScreen::Loader loader, Ids start) {
    auto* s = new AppPickerScreen(
        "Apps that count", std::move(loader), std::move(start), [this](const Ids& ids) { reports.push_back(ids); },
        "Time in these apps counts toward a break.");
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(s);
    showAt(QSize(390, 844));
    return s;
  }
  static AppPickerScreen::Loader answering(std::vector<AppInfo> apps) {
    return [apps] { return Job<std::vector<AppInfo>>::fromValue(apps); };
  }
  // A ticked row gets a trailing star, so one list comparison covers order and state: a ticked
  // com.b reads "apps.com.b*".
  static QStringList rowKeys(QWidget* s) {
    QStringList out;
    for (AppCheckRow* r : s->findChildren<AppCheckRow*>()) out << r->objectName() + (r->isTicked() ? "*" : "");
    return out;
  }
  static QWidget* error(QWidget* s) { return s->findChild<PeluLabel*>("apps.error"); }
  std::vector<Ids> reports;
};

TEST_F(AppPickerTest, RowsKeepLoaderOrderAndReportSortedSelectionsIncludingUnknownIds) {
  auto* s = open(answering({{"com.b", "Zeta", std::nullopt}, {"com.a", "Alpha", redPng()}, {"com.x", "Xylo", {}}}),
                 {"com.c"});
  EXPECT_EQ(rowKeys(s), QStringList({"apps.com.b", "apps.com.a", "apps.com.x"}));
  // An app without an icon shows the apps icon instead; one with an icon does not.
  EXPECT_NE(s->findChild<AppCheckRow*>("apps.com.b")->findChild<PeluIcon*>("apps.fallbackIcon"), nullptr);
  EXPECT_EQ(s->findChild<AppCheckRow*>("apps.com.a")->findChild<PeluIcon*>("apps.fallbackIcon"), nullptr);
  QTest::mouseClick(s->findChild<AppCheckRow*>("apps.com.b"), Qt::LeftButton);
  QTest::mouseClick(s->findChild<AppCheckRow*>("apps.com.a"), Qt::LeftButton);
  // The start selection holds com.c, which has no row. Ticking com.b gives {b, c}, then com.a
  // gives {a, b, c}: sorted by id, although com.b's row comes first, and com.c is never dropped.
  EXPECT_EQ(reports, (std::vector<Ids>{{"com.b", "com.c"}, {"com.a", "com.b", "com.c"}}));
  EXPECT_EQ(rowKeys(s), QStringList({"apps.com.b*", "apps.com.a*", "apps.com.x"}));
  if (qEnvironmentVariableIsSet("PELU_SHOT_DIR"))
    shot().save(qEnvironmentVariable("PELU_SHOT_DIR") + "/app_picker_light.png");
  // Unticking reports the list without it.
  s->findChild<AppCheckRow*>("apps.com.b")->activate();
  EXPECT_EQ(reports.back(), (Ids{"com.a", "com.c"}));
  EXPECT_EQ(reports.size(), 3u);
}

TEST_F(AppPickerTest, SpinnerUntilTheLoaderAnswersThenTheList) {
  // The loader hands out a copy of this job, yet completing the local one has to reach the page,
  // so copies must share one state.
  Job<std::vector<AppInfo>> pending;
  int calls = 0;
  auto* s = open(
      [&] {
        ++calls;
        return pending;
      },
      {});
  EXPECT_NE(s->findChild<PhoneSpinner*>(), nullptr);
  EXPECT_TRUE(rowKeys(s).isEmpty());
  pending.complete({{"com.a", "Alpha", std::nullopt}});
  // Runs deletions queued with deleteLater now; a spinner removed that way would otherwise still
  // be found as a child.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(s->findChild<PhoneSpinner*>(), nullptr);
  EXPECT_EQ(rowKeys(s), QStringList({"apps.com.a"}));
  EXPECT_EQ(calls, 1);
}

TEST_F(AppPickerTest, FailingOrEmptyLoaderShowsTheLoadError) {
  struct Case {
    const char* name;
    AppPickerScreen::Loader loader;
  };
  const Case cases[] = {
      {"failed", [] { return Job<std::vector<AppInfo>>::fromError("no package manager"); }},
      {"empty", answering({})},
      {"throws", []() -> Job<std::vector<AppInfo>> { throw std::runtime_error("boom"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* s = open(c.loader, {});
    ASSERT_NE(error(s), nullptr);
    EXPECT_EQ(static_cast<PeluLabel*>(error(s))->text(), "Couldn't load your apps.");
    EXPECT_TRUE(rowKeys(s).isEmpty());
    if (qEnvironmentVariableIsSet("PELU_SHOT_DIR") && std::string(c.name) == "failed") {
      // The dark look is for the picture alone and is set back to light below, so the next case
      // starts from the usual theme.
      TokenScope::set(window, PeluTokens::dark());
      QApplication::processEvents();
      shot().save(qEnvironmentVariable("PELU_SHOT_DIR") + "/app_picker_error_dark.png");
      TokenScope::set(window, PeluTokens::light());
    }
    // The window and its column serve all three cases, so this page has to go before the next one
    // is added beside it.
    delete s;
  }
}

TEST_F(AppPickerTest, PageDestroyedBeforeTheLoaderAnswersIgnoresTheAnswer) {
  Job<std::vector<AppInfo>> pending;
  // The local job outlives the page, so completing it after the delete still runs whatever the
  // page attached to it.
  auto* s = open([&] { return pending; }, {});
  delete s;
  pending.complete({{"com.a", "Alpha", std::nullopt}});  // must not touch the deleted page
  SUCCEED();
}

}  // namespace
}  // namespace pelu
