#include "app/StartPageDlg.h"

#include "app/LanguageList.h"
#include "app/ProgramCameraLink.h"

#include "exam/CreditsDlg.h"
#include "exam/VelarixDlg.h"
#include "records/ProductDlg.h"
#include "records/UserDataDlg.h"
#include "resources/ResourceTable.h"
#include "settings/CalibrationSettings.h"
#include "settings/SetupDlg.h"
#include "shell/Fonts.h"
#include "shell/KeySwallower.h"
#include "shell/Language.h"
#include "shell/ProcessExit.h"
#include "shell/Shortcuts.h"
#include "shell/TabOrder.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "skin/WindowFit.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

const QColor kTitleColour(82, 186, 255);

// Caption height of the page's large buttons (the English face a fifth
// larger, as for every image button).
constexpr int kStartCaptionHeight = 26;

CGdipButton* MakeStartButton(int id, QWidget* parent) {
    auto* b = new CGdipButton(id, parent);
    b->setObjectName(QStringLiteral("startButton%1").arg(id));
    b->SetPictures(kResStartButtonSkin);
    return b;
}

// The page's one table of buttons, top to bottom: id, caption, action.
struct StartButtonRow {
    int id;
    const char* textKey;
    void (CStartPageDlg::*action)();
};
constexpr StartButtonRow kStartButtons[] = {
    {CStartPageDlg::IDC_MEMBER, "IDS_MEMBER_MANAGE", &CStartPageDlg::OnMemberManage},
    {CStartPageDlg::IDC_START_DETECT, "IDS_STARTDETECT", &CStartPageDlg::OnStartDetect},
    {CStartPageDlg::IDC_PRODUCT, "IDS_PRODUCT_MANAGE", &CStartPageDlg::OnProductManage},
    {CStartPageDlg::IDC_SETTINGS, "IDS_SETTINGS", &CStartPageDlg::OnSettings},
    {CStartPageDlg::IDC_CLOSE, "IDS_CLOSE", &CStartPageDlg::OnClose},
};

// The page's design is 1024 x 640; a smaller screen shows all of it at a
// smaller scale (skin/WindowFit.h).
double PageScale(const QWidget* page) {
    const QScreen* screen = page->screen();
    return screen ? skin::ScaleToFit({CStartPageDlg::kWidth, CStartPageDlg::kHeight},
                                     screen->availableGeometry().size())
                  : 1.0;
}

QFont ScaledFont(QFont font, double scale) {
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
    return font;
}

} // namespace

CStartPageDlg::CStartPageDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), scale_(PageScale(this)),
      calibrations_(theApp.ProgramFolder) {
    setFixedSize(Scaled(QSize(kWidth, kHeight)));
    // A table that cannot be read is logged; the nominal scales stand.
    (void)calibrations_.Load();
    shell::SwallowEnterAndEscape(this);
    shell::KeepTabsInReadingOrder(this);
    shell::BindShortcut(this, shell::Shortcut::Help, [this] {
        CCreditsDlg credits(this);
        credits.exec();
    });
    background_ = ResourcePixmap(kResStartBackground);

    title_ = new QLabel(this);
    title_->setObjectName("title");
    // Centred over the divider of the right-hand panel of the background.
    title_->setGeometry(Scaled(QRect(544, 64, 432, 84)));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, kTitleColour);
    title_->setPalette(titlePalette);
    title_->setAttribute(Qt::WA_TranslucentBackground);

    languageList_ = new CLanguageList(this);
    languageList_->setObjectName("languageList");
    languageList_->setGeometry(Scaled(QRect(kWidth - 196, 20, 176, 34)));

    const int x = 560, width = 360, height = 64, gap = 18;
    int y = 178;
    for (const StartButtonRow& row : kStartButtons) {
        CGdipButton* b = MakeStartButton(row.id, this);
        b->setGeometry(Scaled(QRect(x, y, width, height)));
        y += height + gap;
        connect(b, &QAbstractButton::clicked, this, row.action);
        buttons_[row.id] = b;
    }

    LoadLanguage();
    connect(languageList_, &QComboBox::activated, this, &CStartPageDlg::SetLanguage);
}

CStartPageDlg::~CStartPageDlg() = default;

QRect CStartPageDlg::Scaled(const QRect& design) const {
    const auto at = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    // Edges scaled, so neighbours that touch keep touching.
    return QRect(
        QPoint(at(design.left()), at(design.top())),
        QPoint(at(design.left() + design.width()) - 1, at(design.top() + design.height()) - 1));
}

QSize CStartPageDlg::Scaled(const QSize& design) const {
    return Scaled(QRect(QPoint(0, 0), design)).size();
}

QPushButton* CStartPageDlg::Button(int id) const {
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

void CStartPageDlg::LoadLanguage() {
    languageList_->clear();
    for (int i = 0; i < kLanguageCount; ++i)
        languageList_->addItem(QString::fromUtf8(LanguageRowFor(i).listName));
    // The one kept in Setup.ini, else the one the locale asks for; an index
    // without an entry leaves the list without a selection.
    const int saved = ReadSavedLanguageIndex();
    languageList_->setCurrentIndex(saved >= 0 && saved < kLanguageCount ? saved : -1);
    theApp.LanguageIndex = languageList_->currentIndex();
    languageIndex_ = theApp.LanguageIndex;
    MakeFonts(theApp.LanguageIndex);
    ResolveLanguageFile();
    ApplyTexts();
}

void CStartPageDlg::SetLanguage(int index) {
    if (languageList_->currentIndex() != index)
        languageList_->setCurrentIndex(index);
    theApp.LanguageIndex = index;
    languageIndex_ = index;
    MakeFonts(index);
    SaveLanguageIndex(index);
    ResolveLanguageFile();
    ApplyTexts();
}

void CStartPageDlg::ApplyTexts() {
    const QString appName = GetLangText("IDS_APP_NAME");
    setWindowTitle(appName);
    title_->setFont(ScaledFont(theApp.TitleFont, scale_));
    title_->setText(appName);
    languageList_->setFont(ScaledFont(theApp.LabelFont, scale_));
    const int captionHeight = static_cast<int>(std::lround(kStartCaptionHeight * scale_));
    for (const StartButtonRow& row : kStartButtons)
        buttons_.at(row.id)->SetCaption(GetLangText(row.textKey), theApp.LanguageIndex, 0,
                                        captionHeight, CGdipButton::Align::Centre);
    update();
}

void CStartPageDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!background_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), background_);
    } else {
        p.fillRect(rect(), QColor(12, 32, 54));
    }
}

void CStartPageDlg::mousePressEvent(QMouseEvent* event) {
    // The page has no title bar: it is moved by dragging its background.
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CStartPageDlg::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
    QDialog::mouseMoveEvent(event);
}

void CStartPageDlg::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

void CStartPageDlg::OnMemberManage() {
    showMinimized();
    {
        // When it starts an examination the register has filled the current
        // customer and set the chosen flag; it lives until the examination
        // has ended.
        CUserDataDlg customers(&currentCustomer_, &chosenFlag_, nullptr, &history_);
        if (customers.exec() == CUserDataDlg::kStartExamination)
            RunExamination();
    }
    chosenFlag_ = 0;
    showNormal();
}

void CStartPageDlg::OnStartDetect() {
    showMinimized();
    // A walk-in examination starts from no picture of anyone before.
    carriedOver_.selectedPicture.clear();
    currentCustomer_.Name = GetLangTextUtf8("IDS_MEMBER_DEFAULT_CUSTOMER");
    currentCustomer_.Age = "25";
    currentCustomer_.Sex = GetLangTextUtf8("IDS_MEMBER_SEX_WOMEN");
    chosenFlag_ = 0;
    RunExamination();
    chosenFlag_ = 0;
    showNormal();
}

void CStartPageDlg::RunExamination() {
    examWindow_.reset();
    exam::ExamWindowSetup setup;
    setup.bridge = &bridge_;
    setup.tools = &examTools_;
    setup.scales = &calibrations_;
    // A window of its own rather than a child of the minimised page: window
    // managers may keep a minimised window's children out of sight.
    examWindow_ = std::make_unique<CVelarixDlg>(currentCustomer_, chosenFlag_, setup);
    // The settings window calibrates the camera last used.
    connect(examWindow_.get(), &CVelarixDlg::activeCameraChanged, this, [this](const QString& id) {
        (void)settings::RememberCamera(theApp.SetupIniPath(), id.toStdString()); // logged
    });
    // Results of an earlier customer never reach this one's report, and a
    // walk-in customer always begins with none (session::TakeOver).
    examWindow_->Session().TakeOver(carriedOver_);
    {
        // What this examination produces goes into the customer's history.
        const auto visit = visits_.Record(examWindow_->Session());
        examWindow_->exec();
    }
    carriedOver_ = examWindow_->Session().HandOver();
    examWindow_.reset();
}

void CStartPageDlg::OnProductManage() {
    CProductDlg catalogue;
    catalogue.exec();
}

void CStartPageDlg::OnSettings() {
    app::ProgramCameraLink cameras(bridge_, theApp.SetupIniPath());
    CSetupDlg settings(nullptr, &cameras, &calibrations_);
    settings.exec();
}

void CStartPageDlg::OnClose() {
    EndProcessNow(0);
}
