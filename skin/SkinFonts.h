#pragma once
// The language's fonts as the painted controls need them. The font table
// and its fallbacks belong to the shell, which sits beside this folder; it
// installs them here when it prepares the data folder, the way it installs
// the operator's tip box below the record store. Until then (a control used
// on its own) a plain sans-serif face at the asked height stands in.

#include <QFont>
#include <functional>

namespace skin {

struct LanguageFonts {
    // A normal-weight font of the language's face, `pixelHeight` pixels high.
    std::function<QFont(int languageIndex, int pixelHeight)> font;
    // The language the program shows now (-1: none chosen).
    std::function<int()> currentLanguage;
};

// Replaces what was installed (empty functions: the stand-ins).
void InstallLanguageFonts(LanguageFonts fonts);

QFont FontForLanguage(int languageIndex, int pixelHeight);
int CurrentLanguage();

// The pixel height of a caption or cell font of `height` in the language:
// the English face is drawn a fifth larger (truncated), the others as asked.
int LanguagePixelHeight(int languageIndex, int height);

// The font of a caption or a cell: the language's face at
// LanguagePixelHeight; a non-zero `averageWidth` (the average character
// width in pixels) narrows or widens it.
QFont SizedLanguageFont(int languageIndex, int height, int averageWidth = 0);

} // namespace skin
