/*
 * Matches a greeting by its prefix and counts button presses from a running length and an
 * all-zeros flag, so the bytes of a text need not be kept between receives.
 */
#include "capture/HttpCameraTexts.h"

#include <algorithm>

namespace httpcam {

GreetingCheck CheckGreeting(std::string_view received, std::string_view greeting) {
    const size_t wanted = std::max<size_t>(1, greeting.size());
    if (received.size() < wanted)
        return GreetingCheck::NeedMore;
    return received.substr(0, greeting.size()) == greeting ? GreetingCheck::Greeted
                                                           : GreetingCheck::NotCamera;
}

int ButtonPressReader::Feed(std::string_view bytes) {
    int presses = 0;
    for (char c : bytes) {
        onlyZeros_ = onlyZeros_ && c == '0';
        // Checked at each byte: 2050 zeros arriving on an empty text return 2048 here and leave 2
        // counting towards the next text.
        if (++length_ == kMaxTextBytes)
            presses += EndOfText();
    }
    return presses;
}

int ButtonPressReader::EndOfText() {
    const int presses = onlyZeros_ ? static_cast<int>(length_) : 0;
    length_ = 0;
    onlyZeros_ = true;
    return presses;
}

} // namespace httpcam
