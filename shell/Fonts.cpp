/*
 * Chooses font families by language index and builds the program's shared fonts from them. In
 * MakeFonts the family follows the index passed in but the heights follow theApp.LanguageIndex, so
 * that must be set first.
 */
#include "shell/Fonts.h"

#include "shell/VelarixApp.h"
#include "skin/SkinFonts.h"

QStringList FontFamiliesFor(int languageIndex) {
    switch (languageIndex) {
    case 3:
        return {"Batang", "Noto Sans CJK KR", "Noto Sans KR", "sans-serif"};
    case 2:
        return {"微软雅黑", "Microsoft YaHei", "Noto Sans CJK SC", "Noto Sans", "sans-serif"};
    case 1:
        return {"幼圆", "YouYuan", "Noto Sans CJK TC", "Noto Sans CJK SC", "sans-serif"};
    default:
        return {"幼圆", "YouYuan", "Noto Sans CJK SC", "Noto Sans CJK TC", "sans-serif"};
    }
}

QFont LanguageFont(int languageIndex, int pixelHeight) {
    QFont font;
    font.setFamilies(FontFamiliesFor(languageIndex));
    font.setStyleHint(QFont::SansSerif);
    // Qt refuses a pixel size of zero or less, so such heights become 1.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setWeight(QFont::Normal);
    return font;
}

void MakeFonts(int index) {
    // The taller heights belong to the English face; they apply only while
    // English is the program's language.
    const bool english = theApp.LanguageIndex == 2;
    theApp.TitleFont = LanguageFont(index, english ? 43 : 36);
    theApp.ReportFont = LanguageFont(index, english ? 36 : 30);
    theApp.LabelFont = LanguageFont(index, english ? 19 : 16);
    theApp.BoxFont = LanguageFont(index, english ? 24 : 20);
    // Must follow the assignment above, which replaces the whole font, underline included.
    theApp.BoxFont.setUnderline(index == 3);
}

namespace shell {

void InstallSkinFonts() {
    // The lambda reads the index at each call, so a later language change is seen without
    // installing again.
    skin::InstallLanguageFonts({&LanguageFont, [] { return theApp.LanguageIndex; }});
}

} // namespace shell
