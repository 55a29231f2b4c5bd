#include "platform/Loopback.h"

#include <arpa/inet.h>

namespace platform {

bool IsLoopbackAddress(const std::string& dottedAddress) {
    in_addr address{};
    return ::inet_pton(AF_INET, dottedAddress.c_str(), &address) == 1 &&
           (ntohl(address.s_addr) >> 24) == 127;
}

} // namespace platform
