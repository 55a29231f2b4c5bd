// Pictures of the painted controls for the documentation: a framed sample
// window with buttons in every state, a list with its header and
// scrollbar, the popup menus and the animations. Saved as
// docs/screenshots/skin_*.png when MIRENDO_SCREENSHOT_DIR names that
// folder; each test also checks what it shows.
#include "resources/ResourceTable.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "skin/HeaderCtrlCl.h"
#include "skin/MenuEx.h"
#include "skin/MyListCtrl.h"
#include "skin/PictureEx.h"
#include "skin/SkinVerticleScrollbar.h"
#include "skin/SkinnedDialogFrame.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds windows of painted controls, brings them into chosen states with synthetic events, checks
// those states and grabs the pixels. The sample window is made once for each language; its index
// picks the name here, which ends up in both the test's name and the picture's. Every test creates
// its TestDataFolder before any control, because captions are fetched while the controls are
// built. Menus and animation frames are painted onto a sheet by hand, as no single window holds
// them all.
const char* const kLanguageNames[] = {"zh_hans", "zh_hant", "en", "ko"};

// Sends the enter event straight to the button, without moving the real pointer. That way two
// buttons can look hovered in one picture.
void Hover(CGdipButton* button) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button, &enter);
}

// The navy panel the program's large buttons sit on (the start page's and
// the examination window's background).
class NavyPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Asks for the artwork at the panel's current size, so it covers the panel at any size.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(rect(), ResourcePixmap(kResExamBackground, size()));
    }
};

// The parent owns the button, so callers may drop the result. An alternate of 0 is passed where
// there is no second picture. The offset is a fraction of the button's width kept free before the
// caption: 0.33 of 172 pixels leaves 116 for the text.
CGdipButton* MakeButton(QWidget* parent, QRect place, int picture, int alternate,
                        const QString& caption, double offset, int height,
                        CGdipButton::Align align) {
    auto* b = new CGdipButton(parent);
    b->setGeometry(place);
    b->SetPictures(picture, alternate);
    b->SetCaption(caption, theApp.LanguageIndex, offset, height, align);
    return b;
}

// The constructor lays everything out and sets the states that need no mouse; hovering and
// pressing wait for PutInStates. The child widgets belong to the window through their Qt parents,
// so the pointers kept here are valid as long as the window is.
class SampleWindow : public CSkinnedDialogFrame {
public:
    SampleWindow() {
        setWindowTitle(GetLangText("IDS_MEMBER_MANAGE"));
        SetClientSize({720, 440});
        setAutoFillBackground(true);
        // Works on a copy, because palette() gives read-only access; the change takes effect with
        // setPalette.
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);

        // Left: the large buttons on navy, one in each state.
        auto* panel = new NavyPanel(Client());
        panel->setGeometry(0, 0, 210, 440);
        // Centres the buttons in the panel: 210 - 172 leaves 19 pixels on either side.
        const int w = 172, h = 60, x = 19;
        const QString side = GetLangText("IDS_MAIN_SCALE");
        using Align = CGdipButton::Align;
        // These four share picture and caption, so that only the state differs. They stand 70
        // pixels apart, 60 of button and 10 of gap.
        standard_ =
            MakeButton(panel, {x, 14, w, h}, kResSideButtonSkin, 0, side, 0, 24, Align::Centre);
        hover_ =
            MakeButton(panel, {x, 84, w, h}, kResSideButtonSkin, 0, side, 0, 24, Align::Centre);
        pressed_ =
            MakeButton(panel, {x, 154, w, h}, kResSideButtonSkin, 0, side, 0, 24, Align::Centre);
        grey_ =
            MakeButton(panel, {x, 224, w, h}, kResSideButtonSkin, 0, side, 0, 24, Align::Centre);
        // The marked state gives the grey face, which the test checks later. It needs no event, so
        // it can be set here.
        grey_->SetMarkedState(2);
        const QString play = GetLangText("IDS_MAIN_PLAY_STOP");
        off_ = MakeButton(panel, {x, 300, w, 50}, kResPlayButton, kResPauseButton, play, 0.33, 20,
                          Align::Left);
        on_ = MakeButton(panel, {x, 362, w, 50}, kResPlayButton, kResPauseButton, play, 0.33, 20,
                         Align::Left);
        // The same two pictures as the button above; toggled on, this one shows its alternate face
        // while the other keeps the standard one.
        on_->SetToggleMode(true);
        on_->SetToggleState(true);

        // Right: a list with its header and scrollbar, and the green buttons.
        list_ = new CMyListCtrl(Client());
        list_->setGeometry(226, 16, 478, 336);
        // A narrow column without a title, ahead of the four that carry text. All five widths add
        // up to 466 of the list's 478 pixels.
        list_->InsertColumn(0, QString(), Qt::AlignLeft, 26);
        list_->InsertColumn(1, GetLangText("IDS_MEMBER_NAME"), Qt::AlignLeft, 150);
        list_->InsertColumn(2, GetLangText("IDS_MEMBER_SEX"), Qt::AlignLeft, 90);
        list_->InsertColumn(3, GetLangText("IDS_MEMBER_AGE"), Qt::AlignLeft, 64);
        list_->InsertColumn(4, GetLangText("IDS_MEMBER_PHONE"), Qt::AlignLeft, 136);
        // Fourteen rows of 28 pixels make 392, more than the list's 336, so it has to scroll and
        // its scrollbar gets the thumb the test looks for. With fewer or lower rows that check
        // would fail.
        list_->SetRowHeight(28);
        list_->SetTextSize(14);
        list_->SetCheckBoxes(true);
        list_->Header()->SetTextColour(Qt::white);
        const QString women = GetLangText("IDS_MEMBER_SEX_WOMEN");
        const QString men = GetLangText("IDS_MEMBER_SEX_MEN");
        const struct {
            const char* name;
            bool woman;
            int age;
            const char* phone;
        } people[] = {
            {"Emily Carter", true, 34, "(555) 201-4478"},
            {"James Whitfield", false, 52, "(555) 318-9021"},
            {"Sofia Moreno", true, 28, "(555) 420-1187"},
            {"Daniel Brooks", false, 41, "(555) 774-3310"},
            {"Grace Liu", true, 46, "(555) 602-5521"},
            {"Michael Chen", false, 37, "(555) 915-2046"},
            {"Hannah Schulz", true, 31, "(555) 233-7710"},
            {"Oliver Grant", false, 58, "(555) 480-3392"},
            {"Mia Tanaka", true, 25, "(555) 671-0045"},
            {"Lucas Romero", false, 44, "(555) 308-6627"},
            {"Ava Novak", true, 39, "(555) 552-9018"},
            {"Noah Becker", false, 29, "(555) 127-4463"},
            {"Chloe Martin", true, 50, "(555) 764-2281"},
            {"Ethan Price", false, 33, "(555) 845-1190"},
        };
        // Four texts for five columns: name, sex, age and phone belong under the titled ones.
        for (const auto& person : people)
            list_->AppendRow({person.name, person.woman ? women : men, QString::number(person.age),
                              person.phone});
        list_->SetChecked(0, true);
        list_->SetChecked(2, true);
        list_->selectRow(1);
        // Comes after the rows are added, since a scrollbar holds its value within its range and
        // an empty list has nowhere to scroll.
        list_->verticalScrollBar()->setValue(1);

        // Kept in a member because PutInStates hovers it; the Cancel button beside it stays in its
        // standard state and needs no pointer.
        okHover_ = MakeButton(Client(), {360, 378, 120, 36}, kResConfirmButtonSkin, 0,
                              GetLangText("IDS_OK"), 0, 16, Align::Centre);
        MakeButton(Client(), {500, 378, 120, 36}, kResConfirmButtonSkin, 0,
                   GetLangText("IDS_CANCEL"), 0, 16, Align::Centre);
        // A button without a picture: only its caption, here on the navy panel.
        auto* bare = new CGdipButton(panel);
        // Fits between the last large button, which ends at 412, and the panel's lower edge at
        // 440.
        bare->setGeometry(x, 414, w, 24);
        bare->SetCaption(GetLangText("IDS_RETRY"), theApp.LanguageIndex, 0, 16, Align::Centre);
    }

    // Called once the window is on screen and the faces are ready. setDown shows the button
    // pressed without emitting pressed or clicked, so no action is set off.
    void PutInStates() {
        Hover(hover_);
        pressed_->setDown(true);
        Hover(okHover_);
    }

    CGdipButton *standard_, *hover_, *pressed_, *grey_, *off_, *on_, *okHover_;
    CMyListCtrl* list_;
};

class SkinScreenshots : public ::testing::TestWithParam<int> {};

TEST_P(SkinScreenshots, SampleWindow) {
    // Declared before the window, so the language is in place when the constructor fetches its
    // captions, and the folder outlives the window.
    TestDataFolder data(GetParam());
    SampleWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Waits for the faces of each button that has a picture; the bare one has none to wait for.
    for (CGdipButton* b : window.findChildren<CGdipButton*>())
        if (b->HasStandardPicture()) {
            ASSERT_TRUE(FacesReady(b));
        }
    window.PutInStates();
    EXPECT_EQ(window.hover_->CurrentFace(), CGdipButton::Face::Hover);
    EXPECT_EQ(window.pressed_->CurrentFace(), CGdipButton::Face::Pressed);
    EXPECT_EQ(window.grey_->CurrentFace(), CGdipButton::Face::Grey);
    EXPECT_EQ(window.off_->CurrentFace(), CGdipButton::Face::Standard);
    EXPECT_EQ(window.on_->CurrentFace(), CGdipButton::Face::AltStandard);
    EXPECT_TRUE(window.list_->SkinnedScrollbar()->HasThumb());

    // Every caption fits its button.
    for (CGdipButton* b : window.findChildren<CGdipButton*>()) {
        // The width left after the caption's offset. Centred captions have offset 0 and may use
        // the whole button.
        const int room = b->width() - static_cast<int>(b->width() * b->CaptionOffset());
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), room) << b->text().toStdString();
    }
    EXPECT_TRUE(
        SaveScreenshot(&window, QStringLiteral("skin_window_%1").arg(kLanguageNames[GetParam()])));
}

// GoogleTest accepts only letters, digits and underscores in these names, which the language names
// keep to.
INSTANTIATE_TEST_SUITE_P(Languages, SkinScreenshots, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return std::string(kLanguageNames[info.param]); });

// The magnification menu over the live picture's corner with its second row
// lit, and a menu of colour swatches with a submenu.
TEST(SkinScreenshotsMenus, Menus) {
    TestDataFolder data(2);
    NavyPanel stage;
    stage.resize(520, 260);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));

    CMenuEx magnification(&stage);
    magnification.AppendItem(QStringLiteral(" 50  X "), 3584);
    magnification.AppendItem(QStringLiteral(" 200 X "), 3585);
    magnification.ShowAt(stage.mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&magnification));
    QTest::mouseMove(&magnification, magnification.ItemRect(1).center());
    // The row lights up through the event loop, so the test waits for it before going on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return magnification.activeAction() != nullptr; }));

    skin::MenuLook look;
    look.swatchMode = true;
    CMenuEx colours(&stage, 1, look);
    for (int i = 0; i < 4; ++i)
        colours.AppendItem(QString(), 100 + i);
    // A child of the colour menu, which deletes it. It becomes row 4, after the four swatches at 0
    // to 3.
    auto* width = new CMenuEx(&colours);
    width->AppendItem("1 px", 200);
    colours.AppendSubmenu(GetLangText("IDS_SETTINGS"), width);
    colours.AppendItem(GetLangText("IDS_CANCEL"), 300, false);
    colours.ShowAt(stage.mapToGlobal(QPoint(220, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&colours));
    QTest::mouseMove(&colours, colours.ItemRect(1).center());
    // The submenu, open beside its row.
    const QRect row = colours.ItemRect(4);
    // topRight is the row's last pixel, so one further right puts the submenu directly beside it.
    width->ShowAt(colours.mapToGlobal(row.topRight() + QPoint(1, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(width));

    // Each menu is a window of its own and is missing from the stage's grab. They are therefore
    // grabbed one by one and painted at the offsets they were opened at; those numbers must change
    // together.
    QImage sheet = stage.grab().toImage();
    {
        // The inner block ends the painter before the sheet is saved.
        QPainter p(&sheet);
        p.drawPixmap(40, 40, magnification.grab());
        // The button that opens it, below its bottom-left corner.
        const QRect button(40 + 15, 40 + magnification.height() + 2, 40, 40);
        p.drawPixmap(button, ResourcePixmap(kResMagnificationButton, button.size()));
        p.drawPixmap(220, 30, colours.grab());
        p.drawPixmap(220 + row.right() + 1, 30 + row.top(), width->grab());
    }
    const QString folder = qEnvironmentVariable("MIRENDO_SCREENSHOT_DIR");
    // Without a folder nothing is written, but the checks still run.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(sheet.save(QDir(folder).filePath("skin_menus.png")));
    }
    EXPECT_EQ(magnification.activeAction(), magnification.actions()[1]);
}

// Frames of the connecting animation on the live area's black, and of the
// loading animation over a white and a navy window.
TEST(SkinScreenshotsAnimations, Animations) {
    TestDataFolder data(2);
    // Neither animation is shown as a window; their current images are read directly while the
    // timers run.
    CPictureEx connecting;
    ASSERT_TRUE(connecting.Load(kResConnectingGif));
    CPictureEx loading;
    ASSERT_TRUE(loading.Load(kResLoadingGif));
    ASSERT_TRUE(connecting.Draw());
    ASSERT_TRUE(loading.Draw());
    // Three frames of 400 pixels with gaps of 10 make a width of 1240. The lower row begins at
    // 320, margin included.
    QImage sheet(3 * 410 + 10, 300 + 20 + 164 + 6, QImage::Format_RGB32);
    sheet.fill(QColor(0x0a, 0x1a, 0x2e));
    QPainter p(&sheet);
    for (int k = 0; k < 3; ++k) {
        const int frame = 5 + 12 * k;
        // Frames 5, 17 and 29 of 40. One that slips past between two checks comes round again
        // after 40 × 60 = 2400 ms, well inside the limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return connecting.CurrentFrame() == frame; }, 20000));
        p.fillRect(QRect(10 + 410 * k, 10, 400, 300), Qt::black);
        p.drawImage(QRect(10 + 410 * k, 10, 400, 300), connecting.CurrentImage());
    }
    for (int k = 0; k < 7; ++k) {
        // Every third frame from 0 to 18, of 24.
        const int frame = 3 * k;
        ASSERT_TRUE(QTest::qWaitFor([&] { return loading.CurrentFrame() == frame; }, 20000));
        const QRect place(16 + 176 * k, 326, 144, 144);
        p.fillRect(place.adjusted(-6, -6, 6, 6),
                   k % 2 == 0 ? QColor(Qt::white) : QColor(0x0f, 0x2f, 0x50));
        p.drawImage(place, loading.CurrentImage());
    }
    // The painter is still in scope at the save below, so it has to be ended by hand.
    p.end();
    const QString folder = qEnvironmentVariable("MIRENDO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(sheet.save(QDir(folder).filePath("skin_animations.png")));
    }
}

} // namespace
