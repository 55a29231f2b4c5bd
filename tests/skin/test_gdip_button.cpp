// The image button: its faces from the pixels behind it, toggling, the
// caption and its font.
#include "resources/ResourceTable.h"
#include "shell/Fonts.h"
#include "skin/ColourMatrix.h"
#include "skin/GdipButton.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three different channels, none of them 0 or 255, so that a pixel of this colour can be told from
// the skin pictures and from the red set later.
const QColor kBehind(30, 60, 90);
constexpr QSize kButtonSize(120, 36);

// Each test gets a shown button on a plain parent, plus the picture it was made from at the same
// size, so that painted pixels can be compared with their source at the same coordinates.
class SkinButtonTest : public DataFolderTest {
protected:
    SkinButtonTest() : parent_(kBehind) {
        // The parent is passed in, so the button lives as a child widget of parent_ and the
        // fixture deletes nothing itself.
        button_ = new CGdipButton(1207, &parent_);
        button_->setGeometry(QRect(QPoint(20, 30), kButtonSize));
        button_->show();
        // The green confirmation skin: opaque inside, transparent at its
        // rounded corners.
        EXPECT_TRUE(button_->LoadStandardPicture(kResConfirmButtonSkin));
        // Scaled to the button's size and held as ARGB32, so that pixel() gives the alpha and the
        // unscaled colour for a point on the button.
        picture_ = ResourcePixmap(kResConfirmButtonSkin, kButtonSize)
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32);
        // Showing the button is not enough: a grab right after show() can still come before the
        // faces exist, as the tab test below checks. Call this again after anything that makes the
        // faces anew.
        EXPECT_TRUE(FacesReady(button_));
    }

    // Sends the event straight to the button, so the hover state has changed by the time this
    // returns and doesn't depend on where the real pointer is. The last point of the enter event
    // is (5, 5) plus the button's position (20, 30).
    void Hover(bool on) {
        if (on) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(25, 35));
            QApplication::sendEvent(button_, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button_, &leave);
        }
    }

    // Pixels where the picture is fully opaque.
    std::vector<QPoint> OpaquePoints() const {
        // Every third pixel across and down is enough: at most 40 * 12 = 480 points for a 120 by
        // 36 button. Half transparent pixels are left out because their colour on screen is
        // already mixed with what lies behind, so a colour matrix can't be checked on them.
        std::vector<QPoint> points;
        for (int y = 0; y < picture_.height(); y += 3)
            for (int x = 0; x < picture_.width(); x += 3)
                if (qAlpha(picture_.pixel(x, y)) == 255)
                    points.push_back({x, y});
        return points;
    }

    PlainParent parent_;
    CGdipButton* button_;
    QImage picture_;
};

TEST_F(SkinButtonTest, FacesAreMadeFromThePixelsBehindTheButton) {
    const QImage standard = Grab(button_);
    EXPECT_EQ(button_->CurrentFace(), CGdipButton::Face::Standard);
    // The corner checks below mean something only if the picture lets the parent through there.
    ASSERT_EQ(qAlpha(picture_.pixel(0, 0)), 0) << "the skin's corner is transparent";
    EXPECT_EQ(Rgb(standard, {0, 0}), kBehind);
    // Made once: a new background shows only after RemakeFaces.
    QPalette palette = parent_.palette();
    // The parent is now red, but the next grab must still show the old colour, because the
    // standard face holds a copy of the pixels behind it.
    palette.setColor(QPalette::Window, Qt::red);
    parent_.setPalette(palette);
    EXPECT_EQ(Rgb(Grab(button_), {0, 0}), kBehind);
    button_->RemakeFaces();
    ASSERT_TRUE(FacesReady(button_));
    EXPECT_EQ(Rgb(Grab(button_), {0, 0}), QColor(Qt::red));
}

TEST_F(SkinButtonTest, HoverFaceIsTheStandardFaceThroughTheMatrix) {
    const QImage standard = Grab(button_);
    Hover(true);
    EXPECT_EQ(button_->CurrentFace(), CGdipButton::Face::Hover);
    const QImage hover = Grab(button_);
    const std::vector<QPoint> points = OpaquePoints();
    // Without enough points the loop below would pass without comparing much.
    ASSERT_GT(points.size(), 100u);
    // The mask drops the alpha byte and leaves the three colour channels to compare.
    for (QPoint p : points)
        ASSERT_EQ(hover.pixel(p) & 0xffffff, skin::HoverColour(standard.pixel(p)) & 0xffffff)
            << p.x() << "," << p.y();
    // After the leave the whole picture must be back, corners included, not just the opaque
    // points.
    Hover(false);
    EXPECT_EQ(Grab(button_), standard);
}

TEST_F(SkinButtonTest, MarkedStateTwoShowsTheGreyFace) {
    const QImage standard = Grab(button_);
    button_->SetMarkedState(2);
    Hover(true); // the grey face wins over the mouse
    EXPECT_EQ(button_->CurrentFace(), CGdipButton::Face::Grey);
    const QImage grey = Grab(button_);
    for (QPoint p : OpaquePoints())
        ASSERT_EQ(grey.pixel(p) & 0xffffff, skin::GreyColour(standard.pixel(p)) & 0xffffff);
    // The matrix changes the picture only; where the picture is transparent, the colour behind
    // keeps its own tint.
    EXPECT_EQ(Rgb(grey, {0, 0}), kBehind);
    // No leave event was sent, so once state 2 is gone the button falls back to the hover face and
    // not to the standard one.
    button_->SetMarkedState(1);
    EXPECT_EQ(button_->CurrentFace(), CGdipButton::Face::Hover);
}

TEST_F(SkinButtonTest, PressedFaceIsShiftedOnePixel) {
    const QImage standard = Grab(button_);
    // setDown() changes the look without a mouse event and without emitting clicked().
    button_->setDown(true);
    EXPECT_EQ(button_->CurrentFace(), CGdipButton::Face::Pressed);
    const QImage pressed = Grab(button_);
    // Both loops stop one short because the pressed pixel is read at x + 1, y + 1. The last row
    // and column of the standard face are pushed out of the button and have no counterpart.
    for (int y = 0; y + 1 < kButtonSize.height(); ++y)
        for (int x = 0; x + 1 < kButtonSize.width(); ++x)
            ASSERT_EQ(pressed.pixel(x + 1, y + 1), standard.pixel(x, y)) << x << "," << y;
    // The column it left shows what lies behind.
    EXPECT_EQ(Rgb(pressed, {0, kButtonSize.height() / 2}), kBehind);
}

// One run: click this many times, let the owner switch the state off if asked, then expect the
// alternate or the standard face. With {3, true, false} the clicks end on the alternate face and
// the owner's call brings the standard one back.
struct ToggleCase {
    int presses;
    bool ownerSetsOff;
    bool alternateShown;
};

// Adding the parameter interface to the fixture lets the TEST_P below use the same button, parent
// and picture as the plain tests.
class SkinToggleButton : public SkinButtonTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SkinToggleButton, AlternateFaceAfterAnOddNumberOfPresses) {
    // The alternate picture has to come before SetToggleMode, which stays off for a button that
    // has none.
    ASSERT_TRUE(button_->LoadAlternatePicture(kResTabSelectedSkin));
    ASSERT_TRUE(FacesReady(button_));
    button_->SetToggleMode(true);
    ASSERT_TRUE(button_->ToggleMode());
    // A clicked() handler already sees the state the click made.
    std::vector<bool> seen;
    QObject::connect(button_, &QAbstractButton::clicked,
                     [&] { seen.push_back(button_->ToggleState()); });
    for (int i = 0; i < GetParam().presses; ++i)
        QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(60, 18));
    // Every click must have been reported once, or the index below would no longer stand for the
    // number of the press.
    ASSERT_EQ(static_cast<int>(seen.size()), GetParam().presses);
    // The state starts off, so index 0, the first press, turns it on: three presses give true,
    // false, true.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i % 2 == 0);
    // The owner's call works in toggle mode too and replaces whatever the clicks have left.
    if (GetParam().ownerSetsOff)
        button_->SetToggleState(false);
    EXPECT_EQ(button_->ToggleState(), GetParam().alternateShown);
    // The mouse leaves for a corner of the window where no button is.
    QTest::mouseMove(&parent_, QPoint(290, 190));
    // Sent by hand as well, so that the face checked next doesn't depend on the move above
    // producing a leave event.
    Hover(false);
    EXPECT_EQ(button_->CurrentFace(), GetParam().alternateShown ? CGdipButton::Face::AltStandard
                                                                : CGdipButton::Face::Standard);
    // The faces differ: the alternate picture is the lit tab.
    CGdipButton reference(&parent_);
    // 80 pixels lower the reference clears the button, which ends at y = 65, and has the same
    // plain colour behind it.
    reference.setGeometry(button_->geometry().translated(0, 80));
    // The expected picture is loaded here as a standard picture. Equal grabs then show that an
    // alternate face is built in the same way as a standard one.
    reference.SetPictures(GetParam().alternateShown ? kResTabSelectedSkin : kResConfirmButtonSkin);
    reference.show();
    ASSERT_TRUE(FacesReady(&reference));
    // If either button were hovered, its face would go through the hover matrix and the grabs
    // would differ for the wrong reason.
    ASSERT_FALSE(button_->IsHovered());
    ASSERT_FALSE(reference.IsHovered());
    EXPECT_EQ(Grab(button_), Grab(&reference));
}

INSTANTIATE_TEST_SUITE_P(Presses, SkinToggleButton,
                         ::testing::Values(ToggleCase{0, false, false}, ToggleCase{1, false, true},
                                           ToggleCase{2, false, false}, ToggleCase{3, false, true},
                                           ToggleCase{1, true, false}, ToggleCase{3, true, false}),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores. One and three presses occur twice, so the suffix tells
                             // them apart, as in 3_owner_sets_off.
                             return std::to_string(info.param.presses) +
                                    (info.param.ownerSetsOff ? "_owner_sets_off" : "");
                         });

TEST_F(SkinButtonTest, WithoutToggleModeOnlyTheOwnerChangesTheState) {
    button_->SetPictures(kResPlayButton, kResPauseButton);
    ASSERT_TRUE(FacesReady(button_));
    // An alternate picture alone doesn't make the button toggle; the click leaves the state off.
    QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(60, 18));
    EXPECT_FALSE(button_->ToggleState());
    button_->SetToggleState(true);
    EXPECT_EQ(button_->CurrentFace(), CGdipButton::Face::AltStandard);
    // Pressing while the state is on picks the pressed form of the alternate picture, not of the
    // standard one.
    button_->setDown(true);
    EXPECT_EQ(button_->CurrentFace(), CGdipButton::Face::AltPressed);
    // Toggle mode needs an alternate picture.
    CGdipButton plain(&parent_);
    plain.SetPictures(kResSnapButton);
    // The request is dropped without an alternate picture, so callers should load the pictures
    // first.
    plain.SetToggleMode(true);
    EXPECT_FALSE(plain.ToggleMode());
}

TEST_F(SkinButtonTest, AButtonOnBeforeItsFacesAreMadeFirstShowsItsAlternatePicture) {
    // A window may turn a button on while building itself (the chosen tab):
    // the very first paint, before the faces exist, already shows it on.
    CGdipButton tab(&parent_);
    tab.setGeometry(QRect(QPoint(20, 100), kButtonSize));
    tab.SetPictures(kResTabSkin, kResTabSelectedSkin);
    // Set before show() on purpose: at this point there are no faces to choose from, only the
    // state to remember.
    tab.SetToggleState(true);
    tab.show();
    // Grabbed directly, with no wait for the faces. The assertion after it confirms that they were
    // still missing, so this image comes from the paint that does without them.
    const QImage first = tab.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(tab.FacesPrepared());
    const auto picture = [](int id) {
        return ResourcePixmap(id, kButtonSize).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage on = picture(kResTabSelectedSkin);
    const QImage off = picture(kResTabSkin);
    // Counts the points compared and those where the two pictures differ. If the pictures were
    // nearly alike, a first paint of the wrong one would go unnoticed.
    int compared = 0, differ = 0;
    for (int y = 0; y < on.height(); y += 3)
        for (int x = 0; x < on.width(); x += 3) {
            // Both pictures must be opaque here, otherwise the parent's colour would be mixed into
            // the grab.
            if (qAlpha(on.pixel(x, y)) != 255 || qAlpha(off.pixel(x, y)) != 255)
                continue;
            ++compared;
            differ += (on.pixel(x, y) & 0xffffff) != (off.pixel(x, y) & 0xffffff);
            ASSERT_EQ(first.pixel(x, y) & 0xffffff, on.pixel(x, y) & 0xffffff) << x << "," << y;
        }
    ASSERT_GT(compared, 100);
    EXPECT_GT(differ, compared / 2) << "the two tab pictures must differ";
}

TEST_F(SkinButtonTest, ADoubleClickCountsAsTwoPresses) {
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    const QPointF at(60, 18);
    // A release reports no button as still held, which is why the buttons argument differs from
    // that of the presses.
    const auto send = [&](QEvent::Type type) {
        QMouseEvent e(type, at, button_->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(button_, &e);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // Qt delivers the second press of a double click as this event type instead of
    // MouseButtonPress, so a button that ignored it would lose every other click of a fast series.
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(SkinButtonTest, WithoutAPictureOnlyTheCaptionIsDrawn) {
    CGdipButton bare(&parent_);
    EXPECT_FALSE(bare.LoadStandardPicture(9999)); // no such resource
    bare.setGeometry(20, 100, 120, 36);
    bare.SetCaption("OK", 2, 0.0, 20, CGdipButton::Align::Centre);
    bare.show();
    // Taken from the parent and cut out, so that the picture includes what shows through a button
    // with no faces of its own.
    const QImage shot = Grab(&parent_).copy(bare.geometry());
    int caption = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor p = Rgb(shot, {x, y});
            if (p == kBehind)
                continue;
            // Anything drawn is the white caption, blended at its edges:
            // every channel between what lies behind and white.
            ++caption;
            // White blended over (30, 60, 90) can only raise each channel: half coverage gives
            // about (142, 157, 172). A darker channel would mean that a button face or a frame had
            // been drawn.
            ASSERT_GE(p.red(), kBehind.red()) << x << "," << y;
            ASSERT_GE(p.green(), kBehind.green()) << x << "," << y;
            ASSERT_GE(p.blue(), kBehind.blue()) << x << "," << y;
        }
    EXPECT_GT(caption, 20);
    EXPECT_FALSE(bare.FacesPrepared());
    EXPECT_EQ(bare.CurrentFace(), CGdipButton::Face::None);
}

TEST_F(SkinButtonTest, CaptionFontFollowsTheLanguage) {
    QFont inherited("Sans");
    inherited.setPixelSize(13);
    parent_.setFont(inherited);
    const struct {
        int language;
        int height;
        int pixels; // 0: no font of its own
    } cases[] = {{0, 26, 26}, {1, 26, 26}, {2, 26, 31}, {2, 18, 21},
                 {3, 16, 16}, {-1, 26, 0}, {4, 26, 0}};
    // Room for the caption at every size asked for.
    button_->resize(400, button_->height());
    for (const auto& c : cases) {
        button_->SetCaption("Caption", c.language, 0.4, c.height, CGdipButton::Align::Left);
        EXPECT_EQ(button_->HasCaptionFont(), c.pixels != 0) << c.language;
        if (c.pixels != 0) {
            EXPECT_EQ(button_->font().pixelSize(), c.pixels) << c.language;
            EXPECT_EQ(button_->font().families(), LanguageFont(c.language, c.pixels).families())
                << c.language;
        } else {
            // The caption keeps the font the button inherits.
            EXPECT_EQ(button_->font(), parent_.font()) << c.language;
        }
    }
    EXPECT_EQ(button_->text(), "Caption");
    EXPECT_EQ(button_->CaptionAlignment(), CGdipButton::Align::Left);
    EXPECT_DOUBLE_EQ(button_->CaptionOffset(), 0.4);
}

TEST_F(SkinButtonTest, CaptionIsWhiteAndStartsAtItsOffset) {
    // Offset 0.5 of a 120 pixel button puts the start of the text at x = 60.
    button_->SetCaption("Save", 2, 0.5, 18, CGdipButton::Align::Left);
    const QImage shot = Grab(button_);
    // The same button with an empty caption; whatever differs between the two grabs is the text
    // itself.
    const QImage plain = [&] {
        button_->SetCaption("", 2, 0.5, 18, CGdipButton::Align::Left);
        return Grab(button_);
    }();
    int changedLeft = 0, changedRight = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != plain.pixel(x, y))
                ++(x < kButtonSize.width() / 2 ? changedLeft : changedRight);
    // Even one changed pixel left of the middle means that the text starts before its offset.
    EXPECT_EQ(changedLeft, 0);
    EXPECT_GT(changedRight, 20);
}

TEST_F(SkinButtonTest, ANeverDefaultPushButton) {
    // Otherwise the Enter key in a dialog could press this button although the user never chose
    // it.
    EXPECT_FALSE(button_->autoDefault());
    EXPECT_FALSE(button_->isDefault());
    EXPECT_EQ(button_->ControlId(), 1207);
    EXPECT_EQ(button_->sizeHint(), QSize(120, 36)); // the skin's design size
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    button_->click();
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(SkinButtonTest, OverAMovingPictureWhatLiesBehindShowsThrough) {
    // From here the faces no longer carry a copy of the background. The red parent shows at the
    // corner without RemakeFaces, unlike in the first test.
    button_->SetBackgroundCached(false);
    ASSERT_TRUE(FacesReady(button_));
    QPalette palette = parent_.palette();
    palette.setColor(QPalette::Window, Qt::red);
    parent_.setPalette(palette);
    const QImage shot = Grab(&parent_).copy(button_->geometry());
    EXPECT_EQ(Rgb(shot, {0, 0}), QColor(Qt::red));
    // The middle must still match the picture itself, so the new background comes through only
    // where the picture lets it.
    EXPECT_EQ(Rgb(shot, {60, 18}), Rgb(picture_, {60, 18}));
}

} // namespace

// A caption wider than its room is written smaller until it fits (the
// button's room less 16 pixels), and at the size asked for again once the
// button is wide enough.
TEST_F(SkinButtonTest, ACaptionTooWideIsWrittenSmallerUntilItFits) {
    button_->resize(120, 36);
    button_->SetCaption("Knowledge base", 2, 0.0, 26, CGdipButton::Align::Centre);
    const int asked = LanguageFont(2, 31).pixelSize();
    EXPECT_LT(button_->font().pixelSize(), asked);
    EXPECT_GE(button_->font().pixelSize(), 9);
    EXPECT_LE(button_->fontMetrics().horizontalAdvance(button_->text()), 120 - 16);
    button_->resize(400, 36);
    EXPECT_EQ(button_->font().pixelSize(), asked);
    // An offset caption has only the rest of the button.
    button_->SetCaption("Knowledge base", 2, 0.5, 26, CGdipButton::Align::Left);
    EXPECT_LE(button_->fontMetrics().horizontalAdvance(button_->text()), 200 - 16);
}
