#include "app/Language.h"
#include "app/StartPageDlg.h"
#include "app/VelarixApp.h"
#include "platform/IniProfile.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(StartPage, ScreenshotsInEveryLanguage) {
    TestDataFolder data(0);
    ModalDriver boxes;
    CStartPageDlg page;
    const char* names[] = {"start_page_zh_hans", "start_page_zh_hant", "start_page_en",
                           "start_page_ko"};
    for (int i = 0; i < kLanguageCount; ++i) {
        page.SetLanguage(i);
        EXPECT_TRUE(SaveScreenshot(&page, names[i]));
        EXPECT_NE(page.Title()->text(), "Not found");
    }
}
