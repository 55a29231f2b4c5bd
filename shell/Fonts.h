#pragma once
// Fonts by language. The faces the program asks for first may not be
// installed here; each request falls back to an installed face of the same
// script (Noto Sans CJK SC / TC / KR), then to the system's sans serif.

#include <QFont>
#include <QStringList>

// The preferred face for a language index ("Batang" for 3, "微软雅黑" for 2,
// "幼圆" otherwise), followed by its fallbacks.
QStringList FontFamiliesFor(int languageIndex);

// A normal-weight font of the language's face, `pixelHeight` pixels high.
QFont LanguageFont(int languageIndex, int pixelHeight);

// Remakes the four shared fonts of theApp for `index`.
void MakeFonts(int index);

namespace shell {
// Gives the painted controls (skin/) this font table and the program's
// current language; done when the data folder is prepared.
void InstallSkinFonts();
} // namespace shell
