#include "detect/OverallReportTexts.h"

namespace detect {

QString FindingCaption(const QString& name, const std::string& result) {
    return name + QStringLiteral(":") + QString::fromStdString(result);
}

std::string ListFieldText(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += item + ";\r\n";
    return text;
}

} // namespace detect
