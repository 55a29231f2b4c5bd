#include "report/HairLimitsSetting.h"

#include "shell/VelarixApp.h"

namespace report {

analysis::HairLimits ProgramHairLimits() {
    return analysis::ReadHairLimits(theApp.SetupIniPath());
}

} // namespace report
