#include "exam/ConnectingAnimation.h"

#include <QMovie>

CConnectingAnimation::CConnectingAnimation(const QString& gifPath, QWidget* parent)
    : QLabel(parent) {
    setObjectName("connecting");
    setAlignment(Qt::AlignCenter);
    setStyleSheet("background: black;");
    auto* movie = new QMovie(gifPath, QByteArray(), this);
    if (movie->isValid()) {
        movie_ = movie;
        setMovie(movie_);
    } else {
        delete movie;
    }
}

bool CConnectingAnimation::Playing() const {
    return movie_ && movie_->state() == QMovie::Running;
}

void CConnectingAnimation::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (!movie_)
        return;
    if (movie_->state() == QMovie::Paused)
        movie_->setPaused(false);
    else if (movie_->state() == QMovie::NotRunning)
        movie_->start();
}

void CConnectingAnimation::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    if (movie_ && movie_->state() == QMovie::Running)
        movie_->setPaused(true);
}
