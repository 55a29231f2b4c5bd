#pragma once
// The one test for loopback addresses (127.0.0.0/8), used wherever the
// program or a camera simulator must stay on this machine.

#include <string>

namespace platform {

// True for a dotted IPv4 address in 127.0.0.0/8; false for anything else,
// including text that is no address.
bool IsLoopbackAddress(const std::string& dottedAddress);

} // namespace platform
