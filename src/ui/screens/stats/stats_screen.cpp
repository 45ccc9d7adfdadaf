/*
 * Lays out the statistics cards once in the constructor and afterwards only changes their
 * contents. Both controllers' notifications lead to refresh(), which reads today's figures and the
 * settings again and hands them to the widgets, with wording and row choice left to the stats
 * rules. The flag passed to refresh() tells a statistics change from a settings change, which
 * decides whether the chart is given its week again.
 */
#include "ui/screens/stats/stats_screen.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QVBoxLayout>

#include "app/app_controllers.h"
#include "base/error_reporter.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/common/screen_scroll.h"
#include "ui/screens/stats/stats_rules.h"
#include "ui/screens/stats/stats_widgets.h"
#include "ui/widgets/blink_set_eyes.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"

namespace pelu {

namespace {

// Adding a child to the layout makes the new widget its parent, so callers can pass widgets
// created without one.
QWidget* stack(std::initializer_list<QWidget*> children, int spacing = 0) {
  auto* w = new QWidget;
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(spacing);
  for (QWidget* child : children) c->addWidget(child);
  return w;
}

}  // namespace

StatsScreen::StatsScreen(std::shared_ptr<AppControllers> controllers, QWidget* parent)
    : QWidget(parent), controllers_(std::move(controllers)) {
  setObjectName(QStringLiteral("stats.screen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScreenScroll(QMargins(20, 4, 20, 28), false, this);
  layout->addWidget(scroll_);
  QVBoxLayout* column = scroll_->column();
  column->addWidget(new PeluAppBar(QStringLiteral("Stats"), true));

  table_ = new StatsKindTable;
  auto* today = new SectionCard(table_, QStringLiteral("Today"));
  today->setPadding(QMarginsF(16, 16, 16, 16));
  today->setPeekCat(SectionCard::makePeekCat());
  column->addWidget(today);

  eyes_ = new BlinkSetEyes(0, 3);
  // Created empty, like the two time lines below; refresh() supplies the text.
  blinkSets_ = textLine(QString(), PeluTokens::body(), &PeluTokens::ink, "stats.blinkSets");
  auto* eyesRow = new QWidget;
  auto* row = new QHBoxLayout(eyesRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addWidget(eyes_, 0, Qt::AlignVCenter);
  row->addWidget(blinkSets_, 1, Qt::AlignVCenter);
  auto* adherence = textLine(statsAdherenceNote(), PeluTokens::caption(), &PeluTokens::inkMuted, "stats.adherence");
  auto* blinkBody = stack({eyesRow, adherence}, 2);
  column->addWidget(new SectionCard(blinkBody, QStringLiteral("Full blink sets")));

  longest_ = textLine(QString(), PeluTokens::body(), &PeluTokens::ink, "stats.longest");
  farLook_ = textLine(QString(), PeluTokens::body(), &PeluTokens::ink, "stats.farLook");
  column->addWidget(new SectionCard(stack({longest_, farLook_}), QStringLiteral("Time")));

  chart_ = new WeekChartView;
  // The legend gets its own box because stack() has a single spacing for all its children; the
  // box's top margin puts the 10 px gap above the legend alone.
  auto* legendBox = new QWidget;
  auto* legend = new QVBoxLayout(legendBox);
  legend->setContentsMargins(0, 10, 0, 0);
  legend->addWidget(textLine(statsLegend(), PeluTokens::caption(), &PeluTokens::inkMuted, "stats.legend"));
  auto* week = new SectionCard(stack({chart_, legendBox}), QStringLiteral("Last 7 days"));
  week->setPadding(QMarginsF(16, 16, 16, 16));
  column->addWidget(week);
  column->addStretch(1);

  // Passing this as the context ends the connection when the screen is destroyed, so the lambda
  // never runs on a deleted page.
  connect(controllers_->stats().get(), &StatsController::changed, this, [this] { refresh(true); });
  // The settings only change which kinds are shown: the chart keeps its days (no repaint).
  connect(controllers_->settings().get(), &SettingsController::changed, this, [this] { refresh(false); });
  // Fills the page from what the controllers hold now, so it has content before the read requested
  // below completes.
  refresh(true);
  // One refresh when the page opens; the read runs off the UI thread and its notification fills
  // the page in.
  controllers_->stats()->refresh().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "StatsScreen"); });
}

StatsScreen::~StatsScreen() = default;

void StatsScreen::refresh(bool statsChanged) {
  const StatsController& stats = *controllers_->stats();
  const DayStats today = stats.today();
  // The same copy of today's figures feeds the table and the choice of its rows, so the two agree
  // within one pass.
  table_->setData(today, statsShownKinds(controllers_->settings()->config(), today));
  // Clamped before narrowing to int, so a large 64-bit count cannot wrap. The limit of 3 matches
  // the eyes built above and the line beside them: 5 sets show three eyes and "3 of 3 today".
  eyes_->setCount(static_cast<int>(std::clamp<std::int64_t>(today.blinkSets, 0, 3)));
  blinkSets_->setText(statsBlinkSetsLine(today.blinkSets));
  longest_->setText(statsLongestLine(stats.longestStretchToday()));
  farLook_->setText(statsFarLookLine(today.farLookSec));
  // A settings change also hands over the week while the chart still reports that it is loading;
  // after that only a statistics change does.
  if (statsChanged || chart_->isLoading()) chart_->setWeek(stats.week());
}

}  // namespace pelu
