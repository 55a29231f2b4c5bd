/*
 * Shows an animation centred over the parent's window, or on the primary screen without a parent,
 * and closes itself by timer.
 */
#include "shell/LoadingDlg.h"

#include "resources/ResourceTable.h"
#include "shell/KeySwallower.h"
#include "skin/PictureEx.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

CLoadingDlg::CLoadingDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSide, kSide);
    shell::SwallowEnterAndEscape(this);
    picture_ = new CPictureEx(this);
    if (picture_->Load(kResLoadingGif))
        picture_->Draw();
    picture_->setGeometry(0, 0, kSide, kSide);
}

bool CLoadingDlg::IsAnimating() const {
    return picture_->IsPlaying();
}

void CLoadingDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area =
        anchor ? anchor->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
    // move sets the top left corner, so half the dialog is subtracted: over an 800 x 600 frame at
    // 0,0 it lands at 328,228.
    move(area.center() - rect().center());
    // Started on showing, so time spent hidden after construction does not count.
    QTimer::singleShot(kDurationMs, this, &QDialog::reject);
}
