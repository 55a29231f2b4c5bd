#include "exam/ConectFailDlg.h"

#include "resources/ResourceTable.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QLabel>
#include <QPainter>

namespace {
const QSize kPictureSize(160, 120);
constexpr int kTextGap = 18;
constexpr int kTextMargin = 16;
} // namespace

CConectFailDlg::CConectFailDlg(QWidget* parent) : QWidget(parent) {
    setObjectName("connectFailPanel");
    setFixedSize(kWidth, kHeight);
    picture_ = new QLabel(this);
    picture_->setObjectName("connectFailPicture");
    picture_->setFixedSize(kPictureSize);
    picture_->setPixmap(ResourcePixmap(kResConnectFailPicture, kPictureSize));
    text_ = new QLabel(this);
    text_->setObjectName("connectFailText");
    text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text_->setWordWrap(true);
    text_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    text_->setPalette(palette);
    ApplyTexts();
    Place();
}

void CConectFailDlg::ApplyTexts() {
    text_->setFont(theApp.LabelFont);
    text_->setText(GetLangText("IDS_CONNECT_FAIL"));
}

void CConectFailDlg::Place() {
    // The picture is centred across and sits at a third of the free height.
    const int left = (width() - picture_->width()) / 2;
    const int top = (height() - picture_->height()) / 3;
    picture_->move(left, top);
    const int textTop = top + picture_->height() + kTextGap;
    text_->setGeometry(kTextMargin, textTop, width() - 2 * kTextMargin, height() - textTop - 8);
}

void CConectFailDlg::resizeEvent(QResizeEvent* event) {
    Place();
    QWidget::resizeEvent(event);
}

void CConectFailDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
