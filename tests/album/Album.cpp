/*
 * Renders a window, checks it and writes its picture. AlbumShot shows the window, compares its
 * frame with the screen, runs the layout and keyboard checks, then hands the grabbed image to
 * SaveAlbumPicture, which tests also call directly for pictures they compose themselves. The name
 * of the primary screen steers the rest through AlbumScreenSuffix: which pictures are kept, how
 * they are named, whether the keyboard is walked and which camera addresses are used. Problems
 * become test failures, except layout problems of windows in the known list, which are printed.
 */
#include "tests/album/Album.h"

#include "tests/support/KeyboardWalk.h"
#include "tests/support/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstring>
#include <iostream>

// The index is not the position in this table: English stands first but has index 2, which the
// tests use to pick its clinic sample.
const AlbumLanguage kAlbumLanguages[4] = {
    {2, "en", "127.0.40.1"},
    {0, "zh_hans", "127.0.40.2"},
    {1, "zh_hant", "127.0.40.3"},
    {3, "ko", "127.0.40.4"},
};

namespace {

// Windows whose layout problems are known and wait for their owners' fix
// (listed with the album so they stay in sight); every other window must
// have none.
struct KnownProblems {
    const char* window;
    const char* language; // nullptr: every language
};
constexpr KnownProblems kKnownProblems[] = {
    // The live picture reaches under the title bar.
    {"exam_fullscreen", nullptr},
};

// The windows the album keeps at the small screens as well: the tallest,
// and the start page, whose buttons a 2x screen would hide.
constexpr const char* kSmallScreenShots[] = {"start_page",       "exam_live",     "settings_detect",
                                             "category_report",  "tool_hairloss", "overall_report",
                                             "customer_register"};

bool KeptOnThisScreen(const char* window) {
    if (AlbumScreenSuffix().isEmpty())
        return true;
    for (const char* kept : kSmallScreenShots)
        if (std::strcmp(kept, window) == 0)
            return true;
    return false;
}

bool HasKnownProblems(const char* window, const AlbumLanguage& language) {
    // The null test must come before the second strcmp, which may not be given a null pointer.
    for (const KnownProblems& k : kKnownProblems)
        if (std::strcmp(k.window, window) == 0 &&
            (k.language == nullptr || std::strcmp(k.language, language.suffix) == 0))
            return true;
    return false;
}

} // namespace

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AlbumLanguage.
void PrintTo(const AlbumLanguage& language, std::ostream* out) {
    *out << language.suffix;
}

// GoogleTest takes only letters, digits and underscores in these names, and no duplicates, so a
// new suffix must keep to that.
std::string AlbumLanguageName(const ::testing::TestParamInfo<AlbumLanguage>& info) {
    return info.param.suffix;
}

QString AlbumFolder() {
    const QString album = qEnvironmentVariable("MIRENDO_ALBUM_DIR");
    if (!album.isEmpty())
        return album;
    const QString screenshots = qEnvironmentVariable("MIRENDO_SCREENSHOT_DIR");
    return screenshots.isEmpty() ? QString() : QDir(screenshots).filePath("album");
}

std::string AlbumCameraAddress(const AlbumLanguage& language, int room) {
    const QString suffix = AlbumScreenSuffix();
    // A room of 10 or more would run into the next screen's range. Korean in room 1 on a 2x screen
    // gives 60 + 1, and with the ".4" kept from its own address, 127.0.61.4.
    const int range = (suffix.isEmpty() ? 40 : suffix.contains("2x") ? 60 : 50) + room;
    std::string address = language.cameraAddress; // 127.0.40.<n>
    return "127.0." + std::to_string(range) + address.substr(address.rfind('.'));
}

QString AlbumScreenSuffix() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QString name = screen ? screen->name() : QString();
    return name.isEmpty() || name == QLatin1String("full-hd") ? QString() : "_" + name;
}

bool SaveAlbumPicture(const QImage& picture, const char* window, const AlbumLanguage& language) {
    if (picture.isNull())
        return false;
    const QString folder = AlbumFolder();
    // Having nothing to save counts as success, so callers can expect true on every screen and
    // without a folder.
    if (folder.isEmpty() || !KeptOnThisScreen(window))
        return true;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(
        QStringLiteral("%1_%2%3.png").arg(window, language.suffix, AlbumScreenSuffix()));
    const bool saved = picture.save(path, "PNG");
    EXPECT_TRUE(saved) << path.toStdString();
    return saved;
}

bool AlbumShot(QWidget* window, const char* name, const AlbumLanguage& language,
               const std::vector<QWidget*>& pages) {
    if (!window->isVisible())
        window->show();
    // Handles the events that showing the window has queued, before its geometry is read.
    QApplication::processEvents();
    const QScreen* screen = window->screen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << name << "_" << language.suffix << ": the window at " << window->frameGeometry().x()
            << "," << window->frameGeometry().y() << " " << window->frameGeometry().width() << "x"
            << window->frameGeometry().height() << " leaves the available area "
            << available.width() << "x" << available.height();
    }
    CheckAlbumLayout(window, name, language);
    CheckAlbumKeyboard(window, name, language);
    for (QWidget* page : pages)
        CheckAlbumLayout(page, name, language);
    // Grabbed last, after the keyboard check has put the focus back, so the walk does not decide
    // which control is pictured with a focus mark.
    return SaveAlbumPicture(window->grab().toImage(), name, language);
}

void CheckAlbumKeyboard(QWidget* window, const char* name, const AlbumLanguage& language) {
    // Once per window, on the full-HD screen: the walk is the same on
    // every screen.
    if (!AlbumScreenSuffix().isEmpty())
        return;
    QWidget* focused = QApplication::focusWidget();
    for (const std::string& problem : KeyboardProblems(window))
        ADD_FAILURE() << name << "_" << language.suffix << ": " << problem;
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

void CheckAlbumLayout(QWidget* parent, const char* window, const AlbumLanguage& language) {
    const std::vector<std::string> problems = ControlLayoutProblemsInFrames(parent);
    // Looked up by window name, so a known entry also covers the pages AlbumShot passes under that
    // name.
    const bool known = HasKnownProblems(window, language);
    for (const std::string& problem : problems) {
        const std::string where = std::string(window) + "_" + language.suffix + " (" +
                                  parent->metaObject()->className() + "): ";
        if (known)
            std::cout << "[ known    ] " << where << problem << "\n";
        else
            ADD_FAILURE() << where << problem;
    }
}
