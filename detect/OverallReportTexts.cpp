#include "detect/OverallReportTexts.h"

namespace detect {

namespace {

// A Chinese name takes the full-width colon, which carries its own room;
// every other script takes ":" and a space before the result.
QString CaptionSeparator(const QString& name) {
    if (!name.isEmpty() && name.back().script() == QChar::Script_Han)
        return QStringLiteral("\uFF1A");
    return QStringLiteral(": ");
}

} // namespace

QString FindingCaption(const QString& name, const std::string& result) {
    const QString caption = name + CaptionSeparator(name);
    // Nothing recorded: the caption alone, without a space after it.
    return result.empty() ? caption.trimmed() : caption + QString::fromStdString(result);
}

std::string ListFieldText(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += item + ";\r\n";
    return text;
}

} // namespace detect
