/*
 * Shows the Shortcuts setup steps for one selected app and rewrites them when another app's chip
 * is pressed. The constructor adds the fixed introduction, remembers how many items that made and
 * calls rebuild(). A chip calls select(), which stores the app and calls rebuild() again; that
 * cuts the page back to the introduction and appends chips, step cards and closing note anew. The
 * app list and the selection are worked out on first use and then kept.
 */
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"

#include <QVBoxLayout>
#include <algorithm>

#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"

namespace pelu {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
const char* const kReturnHint = "Swipe back to continue.";
}  // namespace

IosShortcutGuideScreen::IosShortcutGuideScreen(std::vector<std::string> trackedAppIds, bool canPop, QWidget* parent)
    : PhonePage(parent), trackedIds_(std::move(trackedAppIds)) {
  setObjectName("guide");
  bar_ = new PeluAppBar("Set up Pelu Pelu in Shortcuts", canPop);
  connect(bar_, &PeluAppBar::backRequested, this, &IosShortcutGuideScreen::backRequested);
  add(bar_);

  auto* notice = new PeluLabel(
      "iOS has no whole-phone mode. Shortcuts can only react when an app opens or closes, so Pelu Pelu counts "
      "time only in the apps you set up here.",
      PeluTokens::body());
  notice->setObjectName("guide.notice");
  auto* noticeCard = new SectionCard(notice);
  noticeCard->setPadding(QMarginsF(16, 16, 16, 16));
  add(noticeCard);
  gap(16);
  add(new PeluLabel(
      "Pelu Pelu uses two Shortcuts automations for each app you track. One checks for a break when the app "
      "opens. The other logs when you leave it. Setup takes about two minutes per app.",
      PeluTokens::body()));
  gap(16);
  add(new PeluLabel("Set up for", PeluTokens::caption(), &PeluTokens::inkMuted));
  gap(8);
  // Marks the end of the part that stays. Items added above this line survive a change of app;
  // items that depend on the selected app belong in rebuild().
  fixedItems_ = count();
  rebuild();
}

// Filters the table rather than looking up the ids, so the chips follow the table's order: tracked
// ids {B, A} with a table of A, B, C give A, B. Ids the table lacks are dropped. The result is
// kept because trackedIds_ does not change after construction.
const std::vector<TrackedAppInfo>& IosShortcutGuideScreen::apps() const {
  if (!apps_) {
    std::vector<TrackedAppInfo> out;
    for (const TrackedAppInfo& info : TrackedApps::all()) {
      if (trackedIds_.empty() || std::find(trackedIds_.begin(), trackedIds_.end(), info.id) != trackedIds_.end())
        out.push_back(info);
    }
    apps_ = std::move(out);
  }
  return *apps_;
}

// The first app on offer is the default. If no tracked id matched, there are no chips and the
// steps are written for "instagram", which the table therefore has to contain.
const TrackedAppInfo& IosShortcutGuideScreen::app() const {
  if (!app_) app_ = apps().empty() ? *TrackedApps::byId("instagram") : apps().front();
  return *app_;
}

// The selection is stored before rebuild(), which reads it back through app(). Nothing checks that
// the app is among apps(); for one that isn't, the steps appear but no chip is marked.
void IosShortcutGuideScreen::select(const TrackedAppInfo& info) {
  app_ = info;
  rebuild();
}

QString IosShortcutGuideScreen::sectionTitle(ShortcutGuideSection section) {
  switch (section) {
    case ShortcutGuideSection::openAutomation:
      return "When the app opens";
    case ShortcutGuideSection::closeAutomation:
      return "When the app closes";
    case ShortcutGuideSection::finish:
      return "Finish";
  }
  // Reached only for a value outside the enumeration; a new section needs its own case and a place
  // in the list in rebuild().
  return {};
}

void IosShortcutGuideScreen::rebuild() {
  // Must come first, otherwise the previous app's chips and steps would remain above the new ones.
  truncate(fixedItems_);
  const TrackedAppInfo selected = app();

  auto* chips = new WrapRow(8, 8);
  chips->setObjectName("guide.chips");
  for (const TrackedAppInfo& info : apps()) {
    // The callback captures its own copy of the app, so it does not depend on the loop variable.
    auto* chip = new ChoiceChip(q(info.label), info == selected, [this, info] { select(info); });
    chip->setObjectName(q("guide.chip." + info.id));
    chips->addWidget(chip);
  }
  add(chips);

  const std::vector<ShortcutGuideStep> steps = IosShortcutGuide::stepsFor(selected.label);
  // This list fixes the order of the sections. Within a section the steps keep the order
  // stepsFor() returned them in.
  for (ShortcutGuideSection section :
       {ShortcutGuideSection::openAutomation, ShortcutGuideSection::closeAutomation, ShortcutGuideSection::finish}) {
    gap(24);
    auto* heading = new PeluLabel(sectionTitle(section), PeluTokens::cardTitle());
    heading->setHeader(true);
    add(heading);
    // Numbering restarts in each section: three opening steps and two closing ones read 1, 2, 3
    // and then 1, 2.
    int n = 0;
    for (const ShortcutGuideStep& step : steps) {
      if (step.section != section) continue;
      ++n;
      auto* body = new QWidget;
      auto* col = new QVBoxLayout(body);
      col->setContentsMargins(0, 0, 0, 0);
      col->setSpacing(0);
      col->addWidget(new PeluLabel(q(step.body), PeluTokens::body()));
      if (step.action) {
        col->addSpacing(4);
        auto* action = new PeluLabel("Action: " + q(*step.action), PeluTokens::caption(), &PeluTokens::inkMuted);
        action->setObjectName(q("guide.action." + step.id));
        col->addWidget(action);
      }
      auto* card = new SectionCard(body, QString::number(n) + ". " + q(step.title));
      card->setObjectName(q("guide.step." + step.id));
      card->setPadding(QMarginsF(16, 16, 16, 16));
      // The first card sits 8 px below its heading, later cards 16 px below the one before.
      card->setMargin(QMarginsF(0, n == 1 ? 8 : 16, 0, 0));
      add(card);
    }
  }
  // Only an app without a scheme gets the note on returning by a swipe.
  if (!selected.scheme) {
    gap(16);
    auto* closing = new PeluLabel(q("After a break from " + selected.label + ", you will see \"") + kReturnHint + "\"",
                                  PeluTokens::caption(), &PeluTokens::inkMuted);
    closing->setObjectName("guide.returnHint");
    add(closing);
  }
}

}  // namespace pelu
