#pragma once
// What the four tool windows share beyond the report page: the current
// language as the computations' text lookup, the examined picture loaded
// as the tools draw into it, and the magnification drop-down list.

#include "optics/Scale.h"
#include "tools/ToolTexts.h"

#include <QRect>
#include <opencv2/core.hpp>
#include <string>

class QComboBox;
class QWidget;

namespace tools {

// The current language's text of a key (GetLangText), for the result and
// problem texts the computations compose.
TextLookup CurrentLanguage();

// The picture at `path` as a 3-channel 8-bit colour image; empty for an
// empty path or a file that is missing or does not decode.
cv::Mat LoadToolPicture(const std::string& path);

// "50X" and "200X" (fixed in every language), 50X selected.
QComboBox* MakeMagnificationCombo(QWidget* parent, int id, const QRect& dlu);
optics::Magnification SelectedMagnification(const QComboBox* combo);

} // namespace tools
