#pragma once
// How long an animated picture shows each frame.

namespace skin {

// A GIF frame's delay is given in hundredths of a second; delays of 4
// hundredths or less (many files carry 0) are shown for 100 ms instead.
inline constexpr int FrameDelayMs(int hundredths) {
    return hundredths > 4 ? hundredths * 10 : 100;
}

} // namespace skin
