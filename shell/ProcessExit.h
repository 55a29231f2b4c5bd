#pragma once

#include <functional>

// Ends the whole process at once with `code` (the start page's and the
// examination window's close buttons). Tests replace the ending so they
// can see it happen without losing their own process.
void EndProcessNow(int code);
void SetEndProcessHandlerForTests(std::function<void(int)> handler);
