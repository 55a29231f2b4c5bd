#include "shell/LoadingDlg.h"

#include "resources/ResourceTable.h"
#include "shell/KeySwallower.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QTimer>

CLoadingDlg::CLoadingDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSide, kSide);
    shell::SwallowEnterAndEscape(this);
    picture_ = new QLabel(this);
    picture_->setGeometry(0, 0, kSide, kSide);
    picture_->setAlignment(Qt::AlignCenter);
    movie_ = new QMovie(ResourcePath(kResLoadingGif), QByteArray(), this);
    if (movie_->isValid()) {
        movie_->setScaledSize(QSize(kSide, kSide));
        picture_->setMovie(movie_);
        movie_->start();
    }
}

bool CLoadingDlg::IsAnimating() const {
    return movie_->state() == QMovie::Running;
}

void CLoadingDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area =
        anchor ? anchor->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
    move(area.center() - rect().center());
    QTimer::singleShot(kDurationMs, this, &QDialog::reject);
}
