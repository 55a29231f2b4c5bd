#pragma once
// The words of recordings: the indicator over the live picture while one
// runs, the tip when one ends by itself, and the times the player shows.

#include "exam/LiveRecording.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

namespace exam {

// "01:05" for a minute and five seconds, "1:02:03" from an hour on.
QString ClockText(std::chrono::milliseconds time);
// "01:05.3": minutes, seconds and tenths, for the player.
QString PlayTimeText(int64_t ms);

// "REC 00:12" for a clip (its time since it started); "Time-lapse 3
// taken, 7 to go" for a time-lapse.
QString RecordingIndicatorText(const RecordingProgress& progress);

// What the operator is told when a recording ended: nothing when it was
// stopped or a time-lapse took all its pictures; the limit of Setup.ini it
// reached; a full disk (and whether anything was kept); a failed write; a
// camera that changed its picture size.
std::optional<QString> RecordingEndTip(const EndedRecording& recording);

} // namespace exam
