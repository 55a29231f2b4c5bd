// The spot of the scalp in the examination window: chosen from the list or
// typed, it names the picture taken or chosen last and stays for the
// snapshots to come; a picture chosen in the gallery brings its spot back.
#include "exam/Gallery.h"
#include "exam/SpotChoice.h"
#include "shell/Language.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ExamSpotTest : public DataFolderTest {
protected:
    // The operator picks the list's entry `spot` ("" for "not named").
    static void Choose(CVelarixDlg& w, const std::string& spot) {
        QComboBox* box = w.Spot()->Box();
        const int index = box->findData(QString::fromStdString(spot));
        ASSERT_GE(index, 0) << spot;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The operator types `text` and presses Enter.
    static void Type(CVelarixDlg& w, const QString& text) {
        QLineEdit* edit = w.Spot()->Box()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static std::optional<std::string> SpotOf(CVelarixDlg& w, int picture) {
        return w.Session().SpotOf(w.Gallery()->PathAt(picture));
    }
    ModalDriver boxes_;
};

} // namespace

TEST_F(ExamSpotTest, AChosenSpotNamesThePictureJustTakenAndStaysForTheNext) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    EXPECT_TRUE(w->Spot()->isVisible());
    EXPECT_TRUE(w->Spot()->geometry().top() == w->Gallery()->geometry().top());
    EXPECT_FALSE(w->Spot()->geometry().intersects(w->Gallery()->geometry()));

    // Chosen before any picture: names nothing yet.
    Choose(*w, "front");
    EXPECT_TRUE(w->Session().Pictures().empty());
    w->FrameSink(QuarterPicture(320, 240));
    w->OnSnap();
    EXPECT_EQ(SpotOf(*w, 0), std::string("front"));
    EXPECT_EQ(w->Gallery()->item(0)->text().split('\n').value(1), GetLangText("IDS_SPOT_FRONT"));

    // Named again after the snapshot: that picture changes, the next gets it.
    Choose(*w, "crown");
    EXPECT_EQ(SpotOf(*w, 0), std::string("crown"));
    w->OnSnap();
    EXPECT_EQ(SpotOf(*w, 1), std::string("crown"));

    // Typed: a named spot's text in any case is that spot; anything else as typed.
    Type(*w, "  left TEMPLE ");
    EXPECT_EQ(SpotOf(*w, 1), std::string("left_temple"));
    Type(*w, "Nape, left of the scar");
    EXPECT_EQ(SpotOf(*w, 1), std::string("Nape, left of the scar"));
    EXPECT_EQ(w->Spot()->Spot(), "Nape, left of the scar");

    // Typed and not confirmed, then a snapshot: for the new picture only.
    QLineEdit* edit = w->Spot()->Box()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, "Back");
    w->OnSnap();
    EXPECT_EQ(SpotOf(*w, 1), std::string("Nape, left of the scar"));
    EXPECT_EQ(SpotOf(*w, 2), std::string("back"));

    // The first picture chosen in the gallery brings its spot back.
    ASSERT_TRUE(w->OnGalleryClick(0));
    EXPECT_EQ(w->Spot()->Spot(), "crown");
    EXPECT_EQ(w->Spot()->ShownText(), GetLangText("IDS_SPOT_CROWN"));
    // "Not named" takes the spot away.
    Choose(*w, "");
    EXPECT_EQ(SpotOf(*w, 0), std::nullopt);
    EXPECT_EQ(w->Gallery()->item(0)->text().split('\n').size(), 1);
    w->OnSnap();
    EXPECT_EQ(SpotOf(*w, 3), std::nullopt);
}

// The list names the six spots in the program's language, in their order.
TEST_F(ExamSpotTest, TheListNamesTheSpotsInTheProgramsLanguage) {
    auto w = OpenExamWindow();
    QComboBox* box = w->Spot()->Box();
    ASSERT_EQ(box->count(), 7);
    const char* keys[] = {"IDS_SPOT_NONE",        "IDS_SPOT_FRONT",        "IDS_SPOT_CROWN",
                          "IDS_SPOT_LEFT_TEMPLE", "IDS_SPOT_RIGHT_TEMPLE", "IDS_SPOT_BACK",
                          "IDS_SPOT_PARTING"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(box->itemText(i), GetLangText(keys[i])) << i;
        EXPECT_FALSE(box->itemText(i).startsWith("IDS_")) << i;
    }
    EXPECT_EQ(w->Spot()->Caption()->text(), GetLangText("IDS_SPOT"));
}
