#include "exam/CreditsDlg.h"

#include "resources/ResourceTable.h"
#include "shell/KeySwallower.h"
#include "shell/Language.h"
#include "shell/Shortcuts.h"
#include "shell/TabOrder.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "skin/SkinFonts.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QSize kOkSize(120, 36);
constexpr int kOkCaptionHeight = 16;
constexpr int kTextHeight = 14;
constexpr int kHeadingHeight = 17;
// The licence wraps in the width of the pictures.
constexpr int kLicenceWidth = 400;

QLabel* MakeText(QWidget* parent, const QString& text, int height, const char* colour) {
    auto* label = new QLabel(text, parent);
    label->setFont(skin::SizedLanguageFont(theApp.LanguageIndex, height));
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                             .arg(QLatin1String(colour)));
    // A pixel either side: the last letter's overhang is never cut.
    label->setContentsMargins(1, 0, 1, 0);
    return label;
}

QString KeysName(int row) {
    return QStringLiteral("shortcutKeys%1").arg(row);
}
QString TextName(int row) {
    return QStringLiteral("shortcutText%1").arg(row);
}
} // namespace

CCreditsDlg::CCreditsDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("creditsBox");
    setModal(true);
    shell::SwallowEnterAndEscape(this);
    shell::KeepTabsInReadingOrder(this);
    setStyleSheet("CCreditsDlg { background: #0b2440; border: 1px solid #52baff; }");
    auto* columns = new QGridLayout(this);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setHorizontalSpacing(24);

    // Left: the pictures, the version and the licence.
    auto* about = new QVBoxLayout;
    for (int id : {kResCreditsBanner, kResCreditsPicture}) {
        auto* picture = new QLabel(this);
        picture->setPixmap(ResourcePixmap(id));
        picture->setAlignment(Qt::AlignCenter);
        about->addWidget(picture);
    }
    version_ = MakeText(this,
                        GetLangText("IDS_APP_NAME") + QStringLiteral("  ") +
                            GetLangText("IDS_CREDITS_VERSION").arg(QStringLiteral(MIRENDO_VERSION)),
                        kHeadingHeight, "#ffffff");
    version_->setObjectName("creditsVersion");
    about->addWidget(version_);
    licence_ = MakeText(this, GetLangText("IDS_CREDITS_LICENCE"), kTextHeight, "#a9cdf0");
    licence_->setObjectName("creditsLicence");
    licence_->setWordWrap(true);
    licence_->setFixedWidth(kLicenceWidth);
    about->addWidget(licence_);
    about->addStretch();
    columns->addLayout(about, 0, 0);

    // Right: the keys, from the table the windows bind.
    auto* keys = new QGridLayout;
    keys->setHorizontalSpacing(14);
    keys->setVerticalSpacing(6);
    keys->addWidget(MakeText(this, GetLangText("IDS_KEYS_TITLE"), kHeadingHeight, "#ffffff"), 0, 0,
                    1, 2);
    int row = 0;
    for (const shell::ShortcutRow& shortcut : shell::ShortcutTable()) {
        QLabel* k =
            MakeText(this, shell::ShortcutKeysText(shortcut.shortcut), kTextHeight, "#52baff");
        k->setObjectName(KeysName(row));
        QLabel* t = MakeText(this, GetLangText(shortcut.textKey), kTextHeight, "#e2f0ff");
        t->setObjectName(TextName(row));
        keys->addWidget(k, row + 1, 0, Qt::AlignLeft | Qt::AlignTop);
        keys->addWidget(t, row + 1, 1, Qt::AlignLeft | Qt::AlignTop);
        ++row;
    }
    keys->setRowStretch(row + 1, 1);
    columns->addLayout(keys, 0, 1);

    auto* ok = new CGdipButton(this);
    ok->setObjectName("creditsOk");
    ok->SetPictures(kResConfirmButtonSkin);
    ok->setFixedSize(kOkSize);
    ok->SetCaption(GetLangText("IDS_OK"), theApp.LanguageIndex, 0, kOkCaptionHeight,
                   CGdipButton::Align::Centre);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    columns->addWidget(ok, 1, 0, 1, 2, Qt::AlignHCenter);
}

QLabel* CCreditsDlg::ShortcutKeys(int row) const {
    return findChild<QLabel*>(KeysName(row));
}

QLabel* CCreditsDlg::ShortcutText(int row) const {
    return findChild<QLabel*>(TextName(row));
}
