#include "tools/ToolPage.h"

#include "platform/PictureDecode.h"
#include "report/PageLook.h"
#include "shell/Language.h"

#include <QComboBox>

namespace tools {

TextLookup CurrentLanguage() {
    return [](std::string_view key) { return GetLangTextUtf8(key); };
}

cv::Mat LoadToolPicture(const std::string& path) {
    if (path.empty())
        return {};
    return platform::ReadColorPicture(path);
}

QComboBox* MakeMagnificationCombo(QWidget* parent, int id, const QRect& dlu) {
    QStringList items;
    for (optics::Magnification m : optics::kMagnifications)
        items << QString::fromLatin1(optics::MagnificationText(m).data(),
                                     static_cast<int>(optics::MagnificationText(m).size()));
    return report::MakePageCombo(parent, id, dlu, items);
}

optics::Magnification SelectedMagnification(const QComboBox* combo) {
    return optics::MagnificationAt(combo ? combo->currentIndex() : 0);
}

} // namespace tools
