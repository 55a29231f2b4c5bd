#include "platform/OperatorReport.h"

namespace platform {

namespace {
OperatorReporter& Reporter() {
    static OperatorReporter reporter;
    return reporter;
}
} // namespace

void SetOperatorReporter(OperatorReporter reporter) {
    Reporter() = std::move(reporter);
}

void ReportToOperator(std::string_view textKey, std::string_view detail) {
    if (const OperatorReporter& reporter = Reporter())
        reporter(textKey, detail);
}

} // namespace platform
