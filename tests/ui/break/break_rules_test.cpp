/*
 * Checks the break rules as plain lookups, with the elapsed time passed in as a value. One table
 * crosses friction, kind and canSnooze, and asks each rule set which snooze options, Skip and
 * escape it offers before and after the exercise ends. A second table feeds keys and screen states
 * to answerKey and compares whole answers. The label checks cover the texts built from snooze
 * durations.
 */
#include "ui/break/break_rules.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace pelu {
namespace {

using namespace std::chrono_literals;
using F = Friction;
using B = BreakKind;

// Gives the keys in the order snoozeOptions lists them, so the table pins that order as well as
// the set. When snoozing is not shown the list stays empty and the options are not read.
QStringList snoozeKeys(const BreakRules& r, bool finished) {
  QStringList keys;
  if (!r.snoozeShown(finished)) return keys;
  for (Micros d : r.snoozeOptions()) keys << BreakRules::snoozeKey(d);
  return keys;
}

TEST(BreakRulesTest, FrictionKindAndCanSnoozeTable) {
  struct Row {
    F friction;
    B kind;
    bool canSnooze;
    QStringList snoozes;  // while unfinished
    bool skipAt0, skipAt5, skipFinished;
    bool escape;
  };
  const QStringList none;
  const QStringList five{"break.snooze.300"};
  const QStringList both{"break.snooze.60", "break.snooze.300"};
  const Row rows[] = {
      {F::gentle, B::micro, true, five, true, true, true, false},
      {F::gentle, B::short_, true, five, true, true, true, false},
      {F::gentle, B::micro, false, none, true, true, true, false},
      {F::balanced, B::micro, true, both, false, true, true, false},
      {F::balanced, B::short_, true, five, false, true, true, false},
      {F::balanced, B::long_, false, none, false, true, true, false},
      {F::strict, B::micro, true, none, false, false, true, true},
      {F::strict, B::short_, true, five, false, false, true, true},
      {F::strict, B::long_, false, none, false, false, true, true},
  };
  for (const Row& r : rows) {
    const BreakRules rules{r.friction, r.kind, r.canSnooze};
    SCOPED_TRACE(std::string(enumName(r.friction)) + " " + std::string(enumName(r.kind)) +
                 (r.canSnooze ? " canSnooze" : ""));
    EXPECT_EQ(snoozeKeys(rules, false), r.snoozes);
    EXPECT_TRUE(snoozeKeys(rules, true).isEmpty()) << "no snooze once finished";
    // Three samples pin the step at 5 s: 4999 ms still gives the answer for 0 s, and 5 s itself
    // already gives the later one. A balanced break turns from false to true here.
    EXPECT_EQ(rules.skipVisible(0s, false), r.skipAt0);
    EXPECT_EQ(rules.skipVisible(4999ms, false), r.skipAt0);
    EXPECT_EQ(rules.skipVisible(5s, false), r.skipAt5);
    EXPECT_EQ(rules.skipVisible(0s, true) || rules.skipVisible(5s, true), r.skipFinished);
    EXPECT_EQ(rules.escapeShown(false), r.escape);
    EXPECT_FALSE(rules.escapeShown(true));
  }
}

TEST(BreakRulesTest, Labels) {
  EXPECT_EQ(BreakRules::snoozeLabel(60s), "Snooze 1 min");
  EXPECT_EQ(BreakRules::snoozeLabel(300s), "Snooze 5 min");
  EXPECT_EQ(BreakRules::snoozeLabel(45s), "Snooze 45 s");
  // Whole minutes are cut, not rounded: 119 s is 1 min 59 s and reads as 1 min. Below a minute the
  // seconds are shown as they are.
  EXPECT_EQ(BreakRules::snoozeLabel(119s), "Snooze 1 min");
  EXPECT_EQ(BreakRules::snoozedToast(300s), "Snoozed 5 min");
  EXPECT_EQ(BreakRules::snoozedToast(30s), "Snoozed 30 s");
}

TEST(BreakRulesTest, KeyAnswers) {
  using A = BreakKeyAnswer::Action;
  struct Row {
    BreakRules rules;
    BreakKey key;
    BreakKeyState state;
    BreakKeyAnswer answer;
  };
  const BreakRules balancedMicro{F::balanced, B::micro, true};
  const BreakRules strictMicro{F::strict, B::micro, true};
  const BreakRules noSnooze{F::balanced, B::micro, false};
  const BreakRules strictRest{F::strict, B::short_, true, true};
  // In a state the first flag is finished and the fourth is Skip shown. An empty answer leaves the
  // key alone, while {true, A::none, 0s} takes it without acting on it.
  const Row rows[] = {
      // Enter only completes a finished break.
      {balancedMicro, BreakKey::enter, {}, {}},
      {balancedMicro, BreakKey::enter, {true, false, false, true}, {true, A::complete, 0s}},
      {balancedMicro, BreakKey::enter, {true, false, true, true}, {}},
      // Escape at 2 s of a balanced micro break snoozes for the longest option.
      {balancedMicro, BreakKey::escape, {}, {true, A::snooze, 300s}},
      {balancedMicro, BreakKey::escape, {false, false, false, true}, {true, A::skip, 0s}},
      // A finished exercise with Skip shown: Escape skips, it does not complete.
      {balancedMicro, BreakKey::escape, {true, false, false, true}, {true, A::skip, 0s}},
      {strictMicro, BreakKey::escape, {}, {true, A::none, 0s}},
      {noSnooze, BreakKey::escape, {}, {true, A::none, 0s}},
      {strictRest, BreakKey::escape, {}, {true, A::none, 0s}},
      {balancedMicro, BreakKey::escape, {false, false, true, true}, {true, A::none, 0s}},
      {balancedMicro, BreakKey::escape, {true, true, false, true}, {true, A::none, 0s}},
      {balancedMicro, BreakKey::escape, {true, false, false, true, true}, {true, A::none, 0s}},
      {balancedMicro, BreakKey::other, {true, false, false, true}, {}},
  };
  int i = 0;
  for (const Row& r : rows) EXPECT_EQ(answerKey(r.rules, r.key, r.state), r.answer) << "row " << i++;
}

}  // namespace
}  // namespace pelu
