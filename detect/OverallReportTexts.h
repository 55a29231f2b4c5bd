#pragma once
// The texts of the overall report, from the examination's findings.

#include <QString>
#include <string>
#include <vector>

namespace detect {

// A result caption: the item's name, ": " and its result ("Density:" when
// nothing was recorded); a Chinese name takes the full-width colon and no
// space ("头发密度：").
QString FindingCaption(const QString& name, const std::string& result);

// A list field: every item in order, each followed by ";" and a line break
// ("\r\n"); empty for an empty list.
std::string ListFieldText(const std::vector<std::string>& items);

} // namespace detect
