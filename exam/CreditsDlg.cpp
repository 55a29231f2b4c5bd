#include "exam/CreditsDlg.h"

#include "resources/ResourceTable.h"
#include "shell/KeySwallower.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const QSize kOkSize(120, 36);
constexpr int kOkCaptionHeight = 16;
} // namespace

CCreditsDlg::CCreditsDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("creditsBox");
    setModal(true);
    shell::SwallowEnterAndEscape(this);
    setStyleSheet("CCreditsDlg { background: #0b2440; border: 1px solid #52baff; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    for (int id : {kResCreditsBanner, kResCreditsPicture}) {
        auto* picture = new QLabel(this);
        picture->setPixmap(ResourcePixmap(id));
        picture->setAlignment(Qt::AlignCenter);
        layout->addWidget(picture);
    }
    auto* ok = new CGdipButton(this);
    ok->setObjectName("creditsOk");
    ok->SetPictures(kResConfirmButtonSkin);
    ok->setFixedSize(kOkSize);
    ok->SetCaption(GetLangText("IDS_OK"), theApp.LanguageIndex, 0, kOkCaptionHeight,
                   CGdipButton::Align::Centre);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}
