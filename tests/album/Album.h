#pragma once
// The album: every window of the program as the operator sees it, in each
// of the four languages, rendered headless and saved as
// <folder>/<window>_<language>.png. The folder is MIRENDO_ALBUM_DIR, else
// the album folder below MIRENDO_SCREENSHOT_DIR; without either the
// pictures are rendered and checked, not saved.

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

class QWidget;

struct AlbumLanguage {
    int index;                 // as chosen on the start page
    const char* suffix;        // of the picture files
    const char* cameraAddress; // the Wi-Fi camera simulator's, one per language
};

// English, Simplified Chinese, Traditional Chinese, Korean.
extern const AlbumLanguage kAlbumLanguages[4];

void PrintTo(const AlbumLanguage& language, std::ostream* out);
std::string AlbumLanguageName(const ::testing::TestParamInfo<AlbumLanguage>& info);

// The Wi-Fi camera simulator's address for a language, a case (`room`, 0
// to 9) and this screen: the language's own, in a range of its own per
// case and screen (cases and the screens' albums run side by side).
std::string AlbumCameraAddress(const AlbumLanguage& language, int room);

// Where the pictures go; empty: nowhere.
QString AlbumFolder();

// The album runs on the full-HD screen and again on the small screens of
// tests/screens (1366 x 768, and 1920 x 1080 at a scale of 2). On a small
// screen every window is checked to fit the available area, and the
// tallest windows are saved as <window>_<language>_<screen>.png. Empty on
// the full-HD screen.
QString AlbumScreenSuffix();

// Saves `picture` as <window>_<suffix>.png in the album folder (when there
// is one). False when the picture is empty.
bool SaveAlbumPicture(const QImage& picture, const char* window, const AlbumLanguage& language);

// Shows and renders `window`, saves it, and checks that it fits the
// screen's available area and the layout of its controls and those of
// `pages` (parts of the window laid out on their own). False when nothing
// was rendered.
bool AlbumShot(QWidget* window, const char* name, const AlbumLanguage& language,
               const std::vector<QWidget*>& pages = {});

// The keyboard walk of `window` (tests/support/KeyboardWalk.h): Tab reaches
// every control in reading order, each with a focus mark.
void CheckAlbumKeyboard(QWidget* window, const char* name, const AlbumLanguage& language);

// The layout problems of the direct children of `parent`: a failure,
// unless the window is one whose known problems wait for their fix; those
// are printed.
void CheckAlbumLayout(QWidget* parent, const char* window, const AlbumLanguage& language);
