#include "exam/ExamLayout.h"

#include <algorithm>

namespace exam {

namespace {
// Factors apply to the whole product, which is then truncated.
int Scaled(double factor, int value) {
    return static_cast<int>(factor * value);
}

QRect Edges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}
} // namespace

QRect LiveArea(QSize workArea) {
    const int W = workArea.width(), H = workArea.height();
    const int P = ((2 * H / 3) * 4) / 3;
    return Edges((W - P) / 2, H / 12, (W + P) / 2, 3 * H / 4);
}

QRect MagnifierIn(const QRect& live, QSize magnifierSize) {
    const int right = live.x() + live.width(), bottom = live.y() + live.height();
    return Edges(right - magnifierSize.width(), bottom - magnifierSize.height(), right, bottom);
}

ExamLayout ComputeExamLayout(QSize workArea, QSize panelSize, QSize magnifierSize) {
    const int W = workArea.width(), H = workArea.height();
    ExamLayout l;
    l.window = QRect(0, 0, W, H);

    l.live = LiveArea(workArea);
    const int P = ((2 * H / 3) * 4) / 3;
    const int L = (W - P) / 2, R = (W + P) / 2;
    const int top = H / 12, bottom = 3 * H / 4;

    const int sideWidth = Scaled(0.09, W);
    const int T = Scaled(0.074, H);
    const int G = (bottom - 5 * T - top) / 4;
    for (int k = 0; k < 5; ++k) {
        const int y = top + k * (T + G);
        l.side[k] = QRect(L / 4, y, sideWidth, T);
        l.side[k + 5] = QRect(R + L / 4, y, sideWidth, T);
    }

    const int panelLeft = L + (P - panelSize.width()) / 2;
    const int panelTop = top + (bottom - top - panelSize.height()) / 2;
    l.panel = QRect(panelLeft, panelTop, panelSize.width(), panelSize.height());
    const int panelRight = panelLeft + panelSize.width();
    const int panelBottom = panelTop + panelSize.height();
    l.retry = Edges(panelRight - kRetryWidth, panelBottom, panelRight, panelBottom + kRetryHeight);

    l.connecting =
        QRect(L + (P - kConnectingWidth) / 2, top + (bottom - top - kConnectingHeight) / 2,
              kConnectingWidth, kConnectingHeight);

    l.titleBar = QRect(0, 0, W, kTitleBarHeight);
    l.back = QRect(W - 122, 2, kTitleButtonSize, kTitleButtonSize);
    l.minimise = QRect(W - 80, 2, kTitleButtonSize, kTitleButtonSize);
    l.close = QRect(W - 38, 2, kTitleButtonSize, kTitleButtonSize);

    const int B = Scaled(0.088, W);
    const int D = static_cast<int>((W - 6 * 0.088 * W) / 11);
    const int E = Scaled(0.052, H);
    const int K = ((H - 3 * H / 4) / 6) * 2;
    const int lefts[kBottomButtonCount] = {3 * D,         B + 4 * D,     2 * B + 5 * D,
                                           3 * B + 6 * D, 4 * B + 7 * D, 5 * B + 8 * D};
    for (int i = 0; i < kBottomButtonCount; ++i)
        l.bottom[i] = Edges(lefts[i], H - K, lefts[i] + B, H - K + E);

    l.gallery = QRect(L, 3 * H / 4 + 15, P, H - K - 3 * H / 4 - 40);
    // Side by side, as wide as a tenth of the window, centred left of the
    // gallery and on its middle line.
    const int recordingWidth = Scaled(0.1, W);
    const int recordingLeft = (L - 2 * recordingWidth - kRecordingButtonGap) / 2;
    const int recordingTop = l.gallery.y() + (l.gallery.height() - E) / 2;
    for (int i = 0; i < kRecordingButtonCount; ++i)
        l.recording[i] = QRect(recordingLeft + i * (recordingWidth + kRecordingButtonGap),
                               recordingTop, recordingWidth, E);
    l.spot = QRect(R + L / 4, l.gallery.y(), sideWidth,
                   std::min(l.gallery.height(), 2 * kSpotRowHeight + 6));
    l.calibration = QRect(l.spot.x() + sideWidth + kCalibrationGap, recordingTop, sideWidth, E);
    l.magnifier = MagnifierIn(l.live, magnifierSize);
    const int frameTop = top - kLiveFrameGrowY;
    const int choiceTop =
        std::max(kTitleBarHeight + 2, frameTop - kLightChoiceHeight -
                                          (frameTop - kTitleBarHeight - kLightChoiceHeight) / 2);
    l.lightChoice = QRect(L, choiceTop, P, kLightChoiceHeight);
    return l;
}

FullScreenLayout ComputeFullScreenLayout(QSize client, QSize magnifierSize) {
    const int W = client.width(), H = client.height();
    const int A = H - kFullScreenTopBand;
    int width, height;
    if (static_cast<double>(A) / W > 0.75) {
        width = W;
        height = Scaled(0.75, W);
    } else {
        height = A;
        width = Scaled(1.3, A);
    }
    FullScreenLayout f;
    f.live = QRect((W - width) / 2, (H - height - kFullScreenTopBand) / 2 + kFullScreenTopBand,
                   width, height);
    f.magnifier = MagnifierIn(f.live, magnifierSize);
    const int choiceRight = W - kTitleButtonSize - 8;
    const int choiceLeft = std::min(f.live.x(), choiceRight);
    f.lightChoice = Edges(choiceLeft, (kFullScreenTopBand - kLightChoiceHeight) / 2, choiceRight,
                          (kFullScreenTopBand + kLightChoiceHeight) / 2);
    return f;
}

int SideCaptionHeight(int screenHeight) {
    return Scaled(0.024, screenHeight);
}
int BottomCaptionHeight(int screenWidth) {
    return Scaled(0.0125, screenWidth);
}

} // namespace exam
