#pragma once
// The library's debug channel: fixed English lines, silent unless
// STREAMKIT_DEBUG=1 (standard error) or a sink is installed.

namespace streamkit {
void DebugLine(const char* line);
} // namespace streamkit
