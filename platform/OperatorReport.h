#pragma once
// How code below the windows tells the operator about a failure it cannot
// show itself (a database error in the record store, say): the text of a
// language key, followed by a detail. The shell installs the tip box as
// the reporter when it prepares the data folder; without a reporter
// nothing is shown. Either way the caller has put the failure in the log.
// Called on the user-interface thread.

#include <functional>
#include <string_view>

namespace platform {

using OperatorReporter = std::function<void(std::string_view textKey, std::string_view detail)>;

// Replaces the reporter (an empty function: none).
void SetOperatorReporter(OperatorReporter reporter);

// Shows the text of `textKey` immediately followed by `detail`; returns when
// the reporter has shown it.
void ReportToOperator(std::string_view textKey, std::string_view detail);

} // namespace platform
