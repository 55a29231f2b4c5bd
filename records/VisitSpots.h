#pragma once
// The spots of the scalp as the operator reads and types them: a named
// spot (kSpotKeys of records/VisitRecord.h) shows its language text
// ("IDS_SPOT_CROWN"), a typed spot shows as typed. Pure: the windows give
// the language texts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// The named spots in their order, as stored.
std::vector<std::string> NamedSpots();

// "IDS_SPOT_CROWN" for "crown"; "" for a typed spot and for none.
std::string SpotTextKey(std::string_view stored);

// The language text of a text key ("IDS_SPOT_NONE", ...), UTF-8.
using SpotTextOf = std::function<std::string(std::string_view key)>;

// The spot to store for `typed` (UTF-8): the named spot whose language
// text or stored key it is (ignoring case and the spaces around it), else
// the trimmed text; "" for none (nothing, or the "not named" text).
std::string SpotKeyOf(std::string_view typed, const SpotTextOf& textOf);

} // namespace records
