#pragma once
// The pictures, animations and sounds the program carries, addressed by
// their numeric resource ids. One table maps each id to its Qt resource.

#include <QPixmap>
#include <QString>

enum ResourceId : int {
    kResShutterSound = 162,     // WAVE, played on every snapshot
    kResStartBackground = 268,  // start page background
    kResConfirmButtonSkin = 276,
    kResStartButtonSkin = 280,
    kResLoadingGif = 348,       // loading animation
};

// The Qt resource path of `id`, or an empty string for an unknown id.
QString ResourcePath(int id);

// The picture of `id`, or a null pixmap when it is missing or not a picture.
QPixmap ResourcePixmap(int id);
