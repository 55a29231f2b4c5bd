#include "resources/ResourceTable.h"

#include <QImage>
#include <QImageReader>

namespace {
struct ResourceEntry {
    int id;
    const char* path;
};

constexpr ResourceEntry kResources[] = {
    {kResAppIcon, ":/art/icon_256.png"},
    {kResExamBackground, ":/art/exam_background.svg"},
    {kResExamTitleBar, ":/art/exam_titlebar.svg"},
    {kResFullScreenButton, ":/art/button_fullscreen.svg"},
    {kResSnapButton, ":/art/button_snap.svg"},
    {kResScaleOffButton, ":/art/button_scale_off.svg"},
    {kResPauseButton, ":/art/button_pause.svg"},
    {kResScaleOnButton, ":/art/button_scale_on.svg"},
    {kResShutterSound, ":/sounds/shutter.wav"},
    {kResRetryButton, ":/art/button_retry.svg"},
    {kResPlayButton, ":/art/button_play.svg"},
    {kResOpenFolderButton, ":/art/button_folder.svg"},
    {kResMagnificationButton, ":/art/button_magnification.svg"},
    {kResCreditsBanner, ":/art/credits_banner.svg"},
    {kResCreditsPicture, ":/art/credits_picture.svg"},
    {kResLiveFrame, ":/art/live_frame.svg"},
    {kResCompareBackground, ":/art/compare_background.svg"},
    {kResLogo, ":/art/logo.svg"},
    {kResReportButton, ":/art/button_report.svg"},
    {kResStartBackground, ":/art/start_background.svg"},
    {kResConfirmButtonSkin, ":/art/button_green.svg"},
    {kResStartButtonSkin, ":/art/button_start.svg"},
    {kResConnectFailPicture, ":/art/connect_fail.svg"},
    {kResSideButtonSkin, ":/art/button_side.svg"},
    {kResFrameBottom, ":/art/frame_bottom.svg"},
    {kResFrameCloseBox, ":/art/frame_close.svg"},
    {kResFrameLeft, ":/art/frame_left.svg"},
    {kResFrameCaption, ":/art/frame_caption.svg"},
    {kResFrameRight, ":/art/frame_right.svg"},
    {kResFrameCaptionEnd, ":/art/frame_caption_end.svg"},
    {kResHairLossMan1, ":/art/hairloss_man1.svg"},
    {kResHairLossMan2, ":/art/hairloss_man2.svg"},
    {kResHairLossMan3, ":/art/hairloss_man3.svg"},
    {kResHairLossMan4, ":/art/hairloss_man4.svg"},
    {kResHairLossMan5, ":/art/hairloss_man5.svg"},
    {kResHairLossMan6, ":/art/hairloss_man6.svg"},
    {kResHairLossMan7, ":/art/hairloss_man7.svg"},
    {kResHairLossMan8, ":/art/hairloss_man8.svg"},
    {kResHairLossWoman1, ":/art/hairloss_woman1.svg"},
    {kResHairLossWoman2, ":/art/hairloss_woman2.svg"},
    {kResHairLossWoman3, ":/art/hairloss_woman3.svg"},
    {kResHairLossWoman4, ":/art/hairloss_woman4.svg"},
    {kResTabSkin, ":/art/tab_normal.svg"},
    {kResTabSelectedSkin, ":/art/tab_selected.svg"},
    {kResKnowledgeHans, ":/docs/knowledge_zh_hans.rtf"},
    {kResKnowledgeEnglish, ":/docs/knowledge_en.rtf"},
    {kResKnowledgeHant, ":/docs/knowledge_zh_hant.rtf"},
    {kResConnectingGif, ":/art/connecting.gif"},
    {kResLoadingGif, ":/art/loading.gif"},
    {kResBackButton, ":/art/button_back.svg"},
    {kResCloseButton, ":/art/button_close.svg"},
    {kResMinimiseButton, ":/art/button_minimise.svg"},
    {kResHandCursor, ":/art/cursor_hand.png"},
    {kResRecordButton, ":/art/button_record.svg"},
    {kResRecordStopButton, ":/art/button_record_stop.svg"},
    {kResTimeLapseButton, ":/art/button_timelapse.svg"},
    {kResStepBackButton, ":/art/button_step_back.svg"},
    {kResStepForwardButton, ":/art/button_step_forward.svg"},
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

QPixmap ResourcePixmap(int id, const QSize& size) {
    QString path = ResourcePath(id);
    if (path.isEmpty() || size.isEmpty())
        return {};
    // The reader renders vector pictures straight at the scaled size and
    // scales bitmaps smoothly, never keeping the aspect ratio.
    QImageReader reader(path);
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}
