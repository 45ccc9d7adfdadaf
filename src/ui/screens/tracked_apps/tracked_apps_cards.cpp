/*
 * Builds the settings cards that choose which apps' time counts, one for Android and one for iOS.
 * Each constructor builds its card at once through rebuild(), and with follow set, a change of the
 * settings or onboarding controller queues another build. A tap on a tick or radio row does not
 * alter the card itself: it sends a new configuration to the settings controller, whose change
 * signal leads to a fresh card. Handlers that write read the configuration again when they run,
 * because the one the card was built from may have been replaced by then.
 */
#include "ui/screens/tracked_apps/tracked_apps_cards.h"

#include <QVBoxLayout>
#include <algorithm>

#include "app/onboarding_controller.h"
#include "app/settings_controller.h"
#include "platform/interfaces/tracked_apps.h"
#include "ui/screens/app_picker/app_picker_screen.h"
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"
#include "ui/screens/phone_common/phone_page.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/dashed.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/pelu_list_row.h"
#include "ui/widgets/section_card.h"

namespace pelu {

namespace {
const char* const kNeedsUsage = "Needs Usage Access. Whole-phone mode works without it.";
QString q(const std::string& s) { return QString::fromStdString(s); }
bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}
QWidget* column(QVBoxLayout** out) {
  auto* w = new QWidget;
  *out = new QVBoxLayout(w);
  (*out)->setContentsMargins(0, 0, 0, 0);
  (*out)->setSpacing(0);
  return w;
}
}  // namespace

// The first build is left to the subclasses, as build() is pure virtual and a call from this
// constructor could not reach their versions.
TrackedAppsCardBase::TrackedAppsCardBase(std::shared_ptr<AppControllers> app, PushPage push, QWidget* parent,
                                         bool follow)
    : QWidget(parent), app_(std::move(app)), push_(std::move(push)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  if (follow) {
    connect(app_->settings().get(), &SettingsController::changed, this, &TrackedAppsCardBase::rebuildSoon);
    connect(app_->onboarding().get(), &OnboardingController::changed, this, &TrackedAppsCardBase::rebuildSoon);
  }
}

// Rebuilt from the event loop: a change is often reported from inside a tap on this very card.
void TrackedAppsCardBase::rebuildSoon() {
  // Several changes before the event loop runs lead to one rebuild, since the first sets pending_
  // and the rest return here.
  if (pending_) return;
  pending_ = true;
  // With this as the context object, Qt drops the queued call if the widget is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void TrackedAppsCardBase::rebuild() {
  // Cleared before building, so that a change reported during the build queues another rebuild
  // instead of being swallowed.
  pending_ = false;
  // The old card stays in the column until deleteLater takes effect; hidden, it takes up no room
  // beside the new one.
  if (card_) {
    card_->hide();
    card_->deleteLater();
  }
  card_ = build();
  column_->addWidget(card_);
  card_->show();
}

void TrackedAppsCardBase::send(const ScheduleConfig& config) {
  invokeJob([&] { return app_->settings()->update(config); }).onFailure([](std::exception_ptr e) {
    ErrorReporter::report(e, "tracked apps: saving the configuration");
  });
}

AndroidAppsCard::AndroidAppsCard(std::shared_ptr<AppControllers> app, PushPage push, QWidget* parent, bool follow)
    : TrackedAppsCardBase(std::move(app), std::move(push), parent, follow) {
  setObjectName("settings.androidApps");
  rebuild();
}

SectionCard* AndroidAppsCard::build() {
  const ScheduleConfig config = app_->settings()->config();
  const bool usage = app_->onboarding()->permissions().usageAccess;
  const bool whole = config.wholePhone;
  // Without Usage Access the whole-phone row is shown as chosen whatever is stored. With
  // wholePhone false and no access, shownWhole is true but the setting stays false, so a build
  // after access is granted shows the picked-apps row as chosen again.
  const bool shownWhole = whole || !usage;
  QVBoxLayout* col = nullptr;
  QWidget* body = column(&col);

  // Makes the tap handler for a radio row. It changes wholePhone in the configuration current at
  // the tap, so edits made since the build are kept.
  auto choose = [this](bool value) {
    return [this, value] {
      ScheduleConfig next = app_->settings()->config();
      next.wholePhone = value;
      send(next);
    };
  };
  auto* wholeRow =
      new TickRow(TickRow::Kind::radio, "Whole phone", QString("All screen-on time counts."), shownWhole, choose(true));
  wholeRow->setObjectName("settings.wholePhone");
  col->addWidget(wholeRow);
  col->addWidget(new DashedDivider);
  auto* tracked =
      new TickRow(TickRow::Kind::radio, "Only the apps I pick",
                  usage ? QString::number(config.trackedApps.size()) + " apps selected." : QString(kNeedsUsage),
                  !shownWhole, usage ? choose(false) : std::function<void()>());
  tracked->setObjectName("settings.trackedMode");
  col->addWidget(tracked);

  // The picked list matters only in the picked-apps mode, so its page can be opened only with
  // access and with wholePhone off; otherwise pick stays empty.
  std::function<void()> pick;
  if (usage && !whole)
    pick = [this, config] {
      openPicker(
          "Apps that count", config.trackedApps,
          [](ScheduleConfig c, std::vector<std::string> ids) {
            // Replaces this one list in the configuration it is handed and passes the rest
            // through.
            c.trackedApps = std::move(ids);
            return c;
          },
          "Time in these apps counts toward your next break.");
    };
  auto* pickRow = new PeluListRow("Pick apps", pick, std::nullopt, std::nullopt, /*divider=*/true);
  pickRow->setObjectName("settings.trackedApps");
  col->addWidget(pickRow);

  // The list of apps that hold breaks is offered in either mode, so this depends on access alone.
  std::function<void()> deferPick;
  if (usage)
    deferPick = [this, config] {
      openPicker(
          "Hold breaks in", config.deferApps,
          [](ScheduleConfig c, std::vector<std::string> ids) {
            c.deferApps = std::move(ids);
            return c;
          },
          "Breaks wait while one of these apps is open.");
    };
  auto* deferRow = new PeluListRow(
      "Hold breaks in these apps", deferPick, std::nullopt,
      usage ? QString::number(config.deferApps.size()) + " apps \u00B7 maps, camera, calls" : QString(kNeedsUsage),
      /*divider=*/true);
  deferRow->setObjectName("settings.deferApps");
  col->addWidget(deferRow);

  if (!usage) {
    auto* link = new PeluTextButton(
        "Open Usage Access",
        [this] {
          invokeJob([&] {
            return app_->onboarding()->openPermission(PermissionKind::usageAccess);
          }).onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "tracked apps: opening Usage Access"); });
        },
        /*link=*/true);
    link->setObjectName("settings.openUsageAccess");
    col->addWidget(link, 0, Qt::AlignLeft);
  }
  return new SectionCard(body, QString("What counts"));
}

void AndroidAppsCard::openPicker(const QString& title, const std::vector<std::string>& selected,
                                 std::function<ScheduleConfig(ScheduleConfig, std::vector<std::string>)> write,
                                 const QString& caption) {
  // The picker's callbacks hold the controllers and not this card, which may be destroyed while
  // the page is still open.
  std::shared_ptr<AppControllers> app = app_;
  AppPickerScreen::Loader load = [app]() -> Job<std::vector<AppInfo>> {
    const std::shared_ptr<MonitorBridge>& monitor = app->services().platform.monitor;
    // Without a monitor bridge the picker gets a finished job with an empty list.
    if (!monitor) return Job<std::vector<AppInfo>>::fromValue(std::vector<AppInfo>{});
    return monitor->installedApps();
  };
  // Each report goes into the configuration in force at that moment, so that every earlier
  // tick of the same visit survives.
  auto onChanged = [app, write = std::move(write)](const std::vector<std::string>& ids) {
    invokeJob([&] {
      return app->settings()->update(write(app->settings()->config(), ids));
    }).onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "app picker: saving the configuration"); });
  };
  // With no push function no page is created, as nothing would take it over.
  if (push_) push_(new AppPickerScreen(title, load, selected, onChanged, caption));
}

IosAppsCard::IosAppsCard(std::shared_ptr<AppControllers> app, PushPage push, QWidget* parent, bool follow)
    : TrackedAppsCardBase(std::move(app), std::move(push), parent, follow) {
  setObjectName("settings.iosApps");
  rebuild();
}

SectionCard* IosAppsCard::build() {
  const ScheduleConfig config = app_->settings()->config();
  QVBoxLayout* col = nullptr;
  QWidget* body = column(&col);
  col->addWidget(new PeluLabel(
      "iOS has no whole-phone mode. Shortcuts can only react when an app opens or closes, so Pelu Pelu counts time "
      "only in the apps you set up here.",
      PeluTokens::caption(), &PeluTokens::inkMuted));
  bool first = true;
  for (const TrackedAppInfo& info : TrackedApps::all()) {
    if (!first) col->addWidget(new DashedDivider);
    first = false;
    const bool ticked = contains(config.trackedApps, info.id);
    // Read at the tap, not at the build: a second tick before the page rebuilt keeps the first.
    auto toggle = [this, id = info.id] {
      const ScheduleConfig current = app_->settings()->config();
      const bool nowTicked = !contains(current.trackedApps, id);
      std::vector<std::string> ids;
      // The list is built anew in the order of TrackedApps::ids(): stored ids that are not built
      // in fall out, and the tapped one takes its new state. With a, b, c built in and c, a
      // stored, a tap on b gives a, b, c, and a tap on a gives c.
      for (const std::string& each : TrackedApps::ids()) {
        if (each == id ? nowTicked : contains(current.trackedApps, each)) ids.push_back(each);
      }
      ScheduleConfig next = current;
      next.trackedApps = std::move(ids);
      send(next);
    };
    auto* row =
        new TickRow(TickRow::Kind::check, q(info.label),
                    info.scheme ? std::nullopt : std::optional<QString>("Swipe back after breaks."), ticked, toggle);
    row->setObjectName(q("settings.ios." + info.id));
    col->addWidget(row);
  }
  auto* guide = new PeluListRow(
      "Shortcut setup guide",
      [this] {
        // Read at the tap, so the guide is given the apps ticked by then.
        if (push_) push_(new IosShortcutGuideScreen(app_->settings()->config().trackedApps));
      },
      std::nullopt, std::nullopt, /*divider=*/true);
  guide->setObjectName("settings.ios.guide");
  col->addWidget(guide);
  return new SectionCard(body, QString("Tracked apps"));
}

}  // namespace pelu
