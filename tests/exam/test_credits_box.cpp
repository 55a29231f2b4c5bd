// The credits box: the version, the licence, and every key of the program's
// shortcut table, as the windows bind them, in each language.
#include "exam/CreditsDlg.h"
#include "shell/Language.h"
#include "shell/Shortcuts.h"
#include "tests/support/TestDataFolder.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(CreditsBox, ShowsTheVersionTheLicenceAndEveryKey) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        TestDataFolder data(language);
        CCreditsDlg box;
        EXPECT_TRUE(box.Version()->text().contains(QStringLiteral(MIRENDO_VERSION)));
        EXPECT_TRUE(box.Version()->text().startsWith(GetLangText("IDS_APP_NAME")));
        EXPECT_EQ(box.Licence()->text(), GetLangText("IDS_CREDITS_LICENCE"));
        EXPECT_FALSE(box.Licence()->text().contains("Not found"));
        int row = 0;
        for (const shell::ShortcutRow& shortcut : shell::ShortcutTable()) {
            ASSERT_NE(box.ShortcutKeys(row), nullptr) << row;
            EXPECT_EQ(box.ShortcutKeys(row)->text(), shell::ShortcutKeysText(shortcut.shortcut));
            EXPECT_EQ(box.ShortcutText(row)->text(), GetLangText(shortcut.textKey));
            EXPECT_FALSE(box.ShortcutText(row)->text().contains("Not found")) << shortcut.textKey;
            ++row;
        }
        EXPECT_EQ(box.ShortcutKeys(row), nullptr);
    }
    EXPECT_EQ(shell::ShortcutKeysText(shell::Shortcut::Snapshot), "Space, F8");
    EXPECT_EQ(shell::ShortcutKeysText(shell::Shortcut::SavePage), "Ctrl+S");
}
