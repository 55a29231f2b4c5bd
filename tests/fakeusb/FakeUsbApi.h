#pragma once
// The emulated camera's control functions, found at run time in the
// preloaded library. FakeUsb() is nullptr when the program runs without it.

#include "tests/fakeusb/FakeUsbControl.h"

#include <dlfcn.h>

struct FakeUsbApi {
#define FAKEUSB_POINTER(ret, name, params) ret(*name) params = nullptr;
    FAKEUSB_FUNCTIONS(FAKEUSB_POINTER)
#undef FAKEUSB_POINTER
};

inline const FakeUsbApi* FakeUsb() {
    static const FakeUsbApi* api = []() -> const FakeUsbApi* {
        static FakeUsbApi found;
        bool complete = true;
#define FAKEUSB_RESOLVE(ret, name, params)                                                         \
    found.name = reinterpret_cast<ret(*) params>(dlsym(RTLD_DEFAULT, #name));                      \
    complete = complete && found.name != nullptr;
        FAKEUSB_FUNCTIONS(FAKEUSB_RESOLVE)
#undef FAKEUSB_RESOLVE
        if (!complete || !found.fakeusb_active())
            return nullptr;
        return &found;
    }();
    return api;
}
