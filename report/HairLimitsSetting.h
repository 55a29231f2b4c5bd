#pragma once
// The program's hair limits (analysis/HairLimits.h) from its Setup.ini: the
// one place the windows read them, so the density window, the history, the
// follow-up, the progress page, the overall report and every export count
// a thin hair alike.

#include "analysis/HairLimits.h"

namespace report {

analysis::HairLimits ProgramHairLimits();

} // namespace report
