#pragma once
// What the end-to-end tests of the program window share: a temporary profile (data, config and
// application-support folders), finding controls by key on the page in front, clicks in the
// middle of a control as the pointer gives them, waiting for a label's text, the history files
// as text or parsed lines, and screenshots of the window's own rendering in e2e-artifacts/.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/prefs_store.h"
#include "data/app_support.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "ui/widgets/pelu_label.h"

namespace pelu::e2e {

// The desktop program starts once per process (its native window is set up once), so each test
// that starts it needs a process of its own, as CTest gives every test. Whether this process may
// still start it; the first call claims the start. Run in one process, the later tests skip.
inline bool claimProgramStart() {
  static bool claimed = false;
  return !std::exchange(claimed, true);
}
inline constexpr const char* kOneStartPerProcess =
    "the program already started in this process: run each end-to-end test on its own (ctest does)";

// A fresh home for one run: XDG data and config folders and the application-support folder all
// under one temporary folder, put back when the run ends.
struct TempProfile {
  QTemporaryDir home;
  QString support;

  TempProfile() {
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    support = home.filePath("support");
    AppSupport::setOverride(support);
  }
  ~TempProfile() { AppSupport::setOverride(QString()); }
  TempProfile(const TempProfile&) = delete;
  TempProfile& operator=(const TempProfile&) = delete;
  bool isValid() const { return home.isValid(); }
  QString path(const QString& relative) const { return home.filePath(relative); }
};

// Every history file of `support` joined, as the program wrote it.
inline QString historyText(const QString& support) {
  QString all;
  const QDir dir(support + "/history");
  for (const QString& f : dir.entryList({"*.jsonl"}, QDir::Files)) {
    QFile file(dir.filePath(f));
    if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
  }
  return all;
}

// The history lines of `support` that parse as JSON, in file order.
inline std::vector<nlohmann::json> historyLines(const QString& support) {
  std::vector<nlohmann::json> lines;
  for (const QString& line : historyText(support).split('\n')) {
    if (line.trimmed().isEmpty()) continue;
    auto j = nlohmann::json::parse(line.toStdString(), nullptr, false);
    if (!j.is_discarded()) lines.push_back(std::move(j));
  }
  return lines;
}

// The last completed break in the history of `support`.
inline std::optional<nlohmann::json> lastCompleted(const QString& support) {
  std::optional<nlohmann::json> found;
  for (const auto& j : historyLines(support))
    if (j.value("outcome", "") == "completed") found = j;
  return found;
}

// Scrolls the nearest scroll area around `w` so that it shows.
inline void reveal(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) {
      area->ensureWidgetVisible(w, 0, 120);
      break;
    }
}

// A test over the program window in the light and in the dark theme; screenshots are named
// "<prefix>_<step>_<theme>.png".
class AppWindowTest : public ::testing::TestWithParam<ThemePreference> {
 protected:
  explicit AppWindowTest(QString shotPrefix) : prefix_(std::move(shotPrefix)) {}

  QString theme() const { return GetParam() == ThemePreference::dark ? "dark" : "light"; }
  void screenshot(const QString& step) {
    QTest::qWait(450);  // past the theme's and the controls' transitions
    QDir().mkpath("e2e-artifacts");
    // The window's own rendering: tests beside this one share the X server and may cover it.
    window->grab().save(QStringLiteral("e2e-artifacts/%1_%2_%3.png").arg(prefix_, step, theme()));
  }
  // The control keyed `key` on the page in front, else anywhere in the window.
  template <typename T = QWidget>
  T* find(const QString& key) {
    PageNavigator* nav = window->findChild<PageNavigator*>();
    QWidget* top = nav != nullptr ? nav->top() : window.get();
    T* found = top != nullptr ? top->findChild<T*>(key) : nullptr;
    return found != nullptr ? found : window->findChild<T*>(key);
  }
  QString text(const QString& key) {
    auto* label = find<PeluLabel>(key);
    return label != nullptr ? label->text() : QString();
  }
  bool waitText(const QString& key, const QString& expected, int ms = 10000) {
    return QTest::qWaitFor([&] { return text(key) == expected; }, ms);
  }
  // The control keyed `key` once it shows (a failure is recorded when it does not in 5 s).
  QWidget* shown(const QString& key) {
    QWidget* w = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          w = find(key);
          return w != nullptr && w->isVisible();
        },
        5000))
        << key.toStdString();
    return w;
  }
  // A click in the middle of a control, scrolled into view first.
  void click(const QString& key) {
    QWidget* w = shown(key);
    ASSERT_NE(w, nullptr);
    reveal(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  void back() {
    PageNavigator* nav = window->findChild<PageNavigator*>();
    ASSERT_NE(nav, nullptr);
    nav->pop();
  }

  std::unique_ptr<PeluPeluApp> window;

 private:
  QString prefix_;
};

}  // namespace pelu::e2e
