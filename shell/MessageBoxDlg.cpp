/*
 * Asks the operator a yes-or-no question in a frameless box that paints its own border. Buttons,
 * keys and closing all end in done with kOk or kCancel, and AskConfirm runs the box and hands that
 * code back. Captions and fonts are read from the current language during construction, so the
 * language file and theApp.BoxFont must be ready before.
 */
#include "shell/MessageBoxDlg.h"

#include "resources/ResourceTable.h"
#include "shell/Boxes.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kFrameWidth = 6;
const QColor kFrameColour(12, 170, 60);

const QSize kButtonSize(120, 36);
constexpr int kCaptionHeight = 16;

// The caption is set for the language current at this moment; an open box does not follow a later
// change.
CGdipButton* MakeBoxButton(const QString& caption, QWidget* parent) {
    auto* b = new CGdipButton(parent);
    b->SetPictures(kResConfirmButtonSkin);
    b->setFixedSize(kButtonSize);
    b->SetCaption(caption, theApp.LanguageIndex, 0, kCaptionHeight, CGdipButton::Align::Centre);
    return b;
}
} // namespace

CMessageBoxDLg::CMessageBoxDLg(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), text_(text) {
    setModal(true);
    label_ = new QLabel(text_, this);
    label_->setFont(theApp.BoxFont);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet("color: #1d2b36; background: transparent;");

    ok_ = MakeBoxButton(GetLangText("IDS_OK"), this);
    cancel_ = MakeBoxButton(GetLangText("IDS_CANCEL"), this);
    connect(ok_, &QAbstractButton::clicked, this, [this] { done(kOk); });
    connect(cancel_, &QAbstractButton::clicked, this, [this] { done(kCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addSpacing(28);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    // The frame is painted inside the widget, so its width is added to each margin: 30 pixels at
    // the sides, 28 above and 24 below.
    layout->setContentsMargins(kFrameWidth + 24, kFrameWidth + 22, kFrameWidth + 24,
                               kFrameWidth + 18);
    layout->addWidget(label_, 1);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setMinimumSize(440, 210);
    setMaximumWidth(720);
}

void CMessageBoxDLg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QPen pen(kFrameColour, kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // A pen is centred on its path. Moving the rectangle in by half the width, 3 pixels, keeps the
    // whole 6-pixel line visible; on the edge itself the outer half would be cut off.
    p.drawRect(QRectF(rect()).adjusted(kFrameWidth / 2.0, kFrameWidth / 2.0, -kFrameWidth / 2.0,
                                       -kFrameWidth / 2.0));
}

// Answers the keys that reach the dialog itself. Enter means OK without relying on a default
// button.
void CMessageBoxDLg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(kOk);
        return;
    case Qt::Key_Escape:
        done(kCancel);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// QDialog also calls this when the window is closed by the system. The base version would end with
// 0, which is not one of the box's two answers.
void CMessageBoxDLg::reject() {
    done(kCancel);
}

int AskConfirm(const QString& text) {
    CMessageBoxDLg box(text, QApplication::activeWindow());
    int answer = box.exec();
    // Anything other than an explicit OK counts as a cancel, so callers see just the two codes.
    return answer == CMessageBoxDLg::kOk ? CMessageBoxDLg::kOk : CMessageBoxDLg::kCancel;
}
