#pragma once
// The locale variables of the environment (LC_ALL, LC_MESSAGES, LANG) set
// for the life of the object and put back afterwards, so a test of what the
// program makes of a locale does not depend on the machine's.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedLocale {
public:
    // Sets LANG to `lang` and clears LC_ALL and LC_MESSAGES, or, with
    // `messages`, sets LC_MESSAGES as well.
    explicit ScopedLocale(const char* lang, const char* messages = nullptr) {
        for (int i = 0; i < kCount; ++i)
            if (const char* value = std::getenv(kNames[i]))
                saved_[i] = value;
        Set("LC_ALL", nullptr);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~ScopedLocale() {
        for (int i = 0; i < kCount; ++i)
            Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    static void Set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    static constexpr int kCount = 3;
    static constexpr const char* kNames[kCount] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved_[kCount];
};
