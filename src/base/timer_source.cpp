#include "base/timer_source.h"

#include <algorithm>

// The arithmetic both sources share. No Qt here: the Windows build's tests use the manual
// source (the Qt source is in qt_timer_source.cpp).
namespace pelu {

using std::chrono::microseconds;
using std::chrono::milliseconds;

std::chrono::milliseconds onceDelay(microseconds delay) {
  return std::max(std::chrono::ceil<milliseconds>(delay), milliseconds(1));
}

std::chrono::milliseconds periodOf(milliseconds period) { return std::max(period, milliseconds(1)); }

bool onWholeSeconds(milliseconds period, TimerAccuracy accuracy) {
  return accuracy == TimerAccuracy::wholeSeconds && period.count() > 0 && period.count() % 1000 == 0;
}

microseconds wholeSecondDeadline(microseconds monotonicNow, milliseconds period) {
  return std::chrono::floor<std::chrono::seconds>(monotonicNow) + period;
}

milliseconds firstTickDelay(microseconds monotonicNow, milliseconds period, TimerAccuracy accuracy) {
  period = periodOf(period);
  if (!onWholeSeconds(period, accuracy)) return period;
  return std::chrono::ceil<milliseconds>(wholeSecondDeadline(monotonicNow, period) - monotonicNow);
}

}  // namespace pelu
