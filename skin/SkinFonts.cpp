#include "skin/SkinFonts.h"

#include <QFontMetrics>
#include <algorithm>

namespace skin {

namespace {

LanguageFonts& Installed() {
    static LanguageFonts fonts;
    return fonts;
}

} // namespace

void InstallLanguageFonts(LanguageFonts fonts) {
    Installed() = std::move(fonts);
}

QFont FontForLanguage(int languageIndex, int pixelHeight) {
    const int height = std::max(1, pixelHeight);
    if (Installed().font)
        return Installed().font(languageIndex, height);
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(height);
    font.setWeight(QFont::Normal);
    return font;
}

int CurrentLanguage() {
    return Installed().currentLanguage ? Installed().currentLanguage() : 0;
}

int LanguagePixelHeight(int languageIndex, int height) {
    return languageIndex == 2 ? height * 6 / 5 : height;
}

QFont SizedLanguageFont(int languageIndex, int height, int averageWidth) {
    QFont font = FontForLanguage(languageIndex, LanguagePixelHeight(languageIndex, height));
    if (averageWidth > 0) {
        // A width of its own: stretch the face so that its average
        // character is as wide as asked.
        const int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(averageWidth * 100 / natural, 1, 4000));
    }
    return font;
}

} // namespace skin
