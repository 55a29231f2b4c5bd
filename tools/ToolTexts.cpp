#include "tools/ToolTexts.h"

#include <cstdio>

namespace tools {

std::string FormatInt(long long value) {
    return std::to_string(value);
}

std::string FormatFixed2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace tools
