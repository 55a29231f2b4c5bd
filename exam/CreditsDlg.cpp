#include "exam/CreditsDlg.h"

#include "resources/ResourceTable.h"
#include "shell/KeySwallower.h"
#include "shell/Language.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CCreditsDlg::CCreditsDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("creditsBox");
    setModal(true);
    shell::SwallowEnterAndEscape(this);
    setStyleSheet("CCreditsDlg { background: #0b2440; border: 1px solid #52baff; }"
                  "QPushButton { color: white; background: #1d6fb0; border: 1px solid #8fd0ff;"
                  " border-radius: 6px; padding: 6px 28px; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    for (int id : {kResCreditsBanner, kResCreditsPicture}) {
        auto* picture = new QLabel(this);
        picture->setPixmap(ResourcePixmap(id));
        picture->setAlignment(Qt::AlignCenter);
        layout->addWidget(picture);
    }
    auto* ok = new QPushButton(GetLangText("IDS_OK"), this);
    ok->setObjectName("creditsOk");
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}
