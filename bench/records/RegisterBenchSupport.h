#pragma once
// What the register benches share: medians of timed steps, the guests'
// names, a register file filled as an older program leaves it, a window
// painted at once.

#include <chrono>
#include <functional>
#include <string>

class QWidget;

namespace bench {

using Clock = std::chrono::steady_clock;
inline constexpr int kRuns = 5;

double Ms(Clock::duration d);

// The median of kRuns runs of `step` (after `prepare`, which is not timed).
double Median(const std::function<void()>& step, const std::function<void()>& prepare = {});

// "Guest 000042".
std::string GuestName(int i);

// A register of `count` customers, written straight into the file at
// `path` as an older program would have left it (no find keys yet).
void FillRegister(const std::string& path, int count);

// Paints the window now and lets the events of the paint run.
void Paint(QWidget& window);

} // namespace bench
