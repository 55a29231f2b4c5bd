#include "resources/ResourceTable.h"

#include <QFile>
#include <iterator>

namespace {
struct ResourceEntry {
    int id;
    const char* path;
};

constexpr ResourceEntry kResources[] = {
    {kResShutterSound, ":/sounds/shutter.wav"},
    {kResStartBackground, ":/art/start_background.svg"},
    {kResConfirmButtonSkin, ":/art/button_green.svg"},
    {kResStartButtonSkin, ":/art/button_start.svg"},
    {kResLoadingGif, ":/art/loading.gif"},
};
} // namespace

QString ResourcePath(int id) {
    for (const auto& e : kResources)
        if (e.id == id)
            return QString::fromUtf8(e.path);
    return {};
}

QPixmap ResourcePixmap(int id) {
    QString path = ResourcePath(id);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}
