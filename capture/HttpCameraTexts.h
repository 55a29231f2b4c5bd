#pragma once
// What the HTTP camera sends on its probe and control ports, read as the
// byte streams TCP delivers: one receive may hold several texts, or part of
// one. Pure: no sockets, no clock.

#include <cstdint>
#include <string_view>

namespace httpcam {

enum class GreetingCheck { NeedMore, Greeted, NotCamera };

// Whether the first bytes received on the probe port (all of them so far)
// are the greeting: NeedMore until as many bytes as the greeting has (at
// least one) have come.
GreetingCheck CheckGreeting(std::string_view received, std::string_view greeting);

// Presses of the camera's picture button on the control port. The camera
// sends "0" for each press and nothing else. Bytes that arrive together,
// without a pause between them, are one text: a text of nothing but "0"s is
// that many presses, however TCP cut it up ("00" is two presses); a text
// holding anything else ("1", "0" with a line end) is not the camera's
// button and counts nothing.
class ButtonPressReader {
public:
    // A text that goes on without a pause for longer than this is no button
    // (a person presses a few times a second): it is closed there.
    static constexpr uint64_t kMaxTextBytes = 2048;

    // Bytes as received. Returns the presses of a text that reached
    // kMaxTextBytes within them (usually 0).
    int Feed(std::string_view bytes);
    // The connection paused (or closed): the text so far is complete.
    // Returns its presses.
    int EndOfText();

private:
    uint64_t length_ = 0; // bytes of the text so far
    bool onlyZeros_ = true;
};

} // namespace httpcam
