// The start page's settings button opens the settings window.
#include "app/StartPageDlg.h"
#include "settings/SetupDlg.h"
#include "shell/Language.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestDataFolder.h"

#include <QPushButton>
#include <gtest/gtest.h>

class StartPageSettingsTest : public DataFolderTest {
protected:
    ModalDriver boxes_;
};

TEST_F(StartPageSettingsTest, TheSettingsButtonRunsTheSettingsWindowModally) {
    CStartPageDlg page;
    page.show();
    bool seen = false;
    WhenModal<CSetupDlg>(boxes_, [&](CSetupDlg* settings) {
        seen = true;
        EXPECT_EQ(settings->windowTitle(), GetLangText("IDS_SETTINGS"));
        EXPECT_EQ(settings->SelectedTab(), CSetupDlg::IDC_TAB_DETECT);
        EXPECT_TRUE(settings->isModal());
        // The start page stays visible behind it.
        EXPECT_TRUE(page.isVisible());
        EXPECT_FALSE(page.isMinimized());
        settings->reject();
    });
    page.Button(CStartPageDlg::IDC_SETTINGS)->click();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(boxes_.Tips().empty());
}
