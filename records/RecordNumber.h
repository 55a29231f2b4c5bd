#pragma once
// Record numbers of customers and products: the local time down to the
// millisecond, "%2d%02d%02d%02d%02d%02d%02d" from year, month, day, hour,
// minute, second and millisecond (16 digits below 100 ms, 17 from 100 ms).

#include <QDateTime>
#include <functional>
#include <optional>
#include <string>

namespace records {

std::string MakeRecordNumber(const QDateTime& localTime);

// The number for now, read from the record clock.
std::string MakeRecordNumber();

// The number for now, or for the first millisecond after it that this
// process has not given yet and for which `taken` says no (the store's
// check: a number a row already has, or another station was given). Empty
// when `taken` fails (it returns nullopt) or nothing is free within a
// second.
std::optional<std::string>
NextRecordNumber(const std::function<std::optional<bool>(const std::string&)>& taken);

// Replaces the record clock (tests); an empty function restores the real
// local time.
void SetRecordClock(std::function<QDateTime()> clock);

} // namespace records
