// The language a fresh data folder starts in, from the desktop's locale.
#include "shell/LocaleLanguage.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

TEST(LocaleLanguage, EachLocaleGivesItsLanguage) {
    const struct {
        const char* locale;
        int index;
    } cases[] = {
        {"zh_CN.UTF-8", 0},
        {"zh_CN.GB18030", 0},
        {"zh_SG", 0},
        {"zh", 0},
        {"zh_TW.UTF-8", 1},
        {"zh_HK.BIG5-HKSCS", 1},
        {"zh_MO", 1},
        {"zh_tw", 1},
        {"ko_KR.UTF-8", 3},
        {"ko_KR.eucKR", 3},
        {"ko", 3},
        {"en_US.UTF-8", 2},
        {"en_GB", 2},
        {"de_DE.UTF-8@euro", 2},
        {"ja_JP.UTF-8", 2},
        {"C", 2},
        {"C.UTF-8", 2},
        {"POSIX", 2},
        {"", 2},
        {"kok_IN", 2},
        {"zhx", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::LanguageIndexForLocale(c.locale), c.index) << c.locale;
}

// LC_ALL over LC_MESSAGES over LANG, as the C library reads them; an empty
// variable counts as unset.
TEST(LocaleLanguage, MessagesLocaleFollowsTheCLibrarysOrder) {
    {
        ScopedLocale locale("ko_KR.UTF-8");
        EXPECT_EQ(shell::MessagesLocale(), "ko_KR.UTF-8");
    }
    {
        ScopedLocale locale("en_US.UTF-8", "zh_TW.UTF-8");
        EXPECT_EQ(shell::MessagesLocale(), "zh_TW.UTF-8");
        ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
        EXPECT_EQ(shell::MessagesLocale(), "zh_CN.UTF-8");
        ::setenv("LC_ALL", "", 1);
        EXPECT_EQ(shell::MessagesLocale(), "zh_TW.UTF-8");
    }
    {
        ScopedLocale locale(nullptr);
        EXPECT_EQ(shell::MessagesLocale(), "");
        EXPECT_EQ(shell::LanguageIndexForLocale(shell::MessagesLocale()), 2);
    }
}
