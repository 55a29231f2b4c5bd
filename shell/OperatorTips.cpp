// What the layers below the windows report to the operator, shown in the
// tip box: kept apart from the box itself, which the language texts use.
#include "platform/OperatorReport.h"
#include "shell/Boxes.h"
#include "shell/Language.h"

#include <QString>

namespace shell {

void InstallOperatorTips() {
    platform::SetOperatorReporter([](std::string_view textKey, std::string_view detail) {
        ShowTip(GetLangText(textKey) +
                QString::fromUtf8(detail.data(), static_cast<qsizetype>(detail.size())));
    });
}

} // namespace shell
