#include "settings/Setup_DatabaseDlg.h"

#include "records/RecordCopy.h"
#include "records/RecordFiles.h"
#include "shell/DialogKit.h"
#include "records/ServerAddress.h"
#include "settings/SettingsPage.h"
#include "shell/Boxes.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <thread>

namespace {

// Layout of the page, dialog units (the settings window's client area
// below its tab strip).
const std::vector<ControlPlace> kLayout = {
    {CSetup_DatabaseDlg::IDC_SERVER_LABEL, 32, 24, 96, 19, "IDS_DB_SERVER"},
    {CSetup_DatabaseDlg::IDC_SERVER, 134, 24, 460, 19},
    {CSetup_DatabaseDlg::IDC_FOLDER_LABEL, 32, 52, 96, 19, "IDS_DB_SHARED_FOLDER"},
    {CSetup_DatabaseDlg::IDC_FOLDER, 134, 52, 380, 19},
    {CSetup_DatabaseDlg::IDC_FOLDER_BROWSE, 520, 51, 74, 21, "IDS_SETUP_SCAN"},
    {CSetup_DatabaseDlg::IDC_STATION_LABEL, 32, 80, 96, 19, "IDS_DB_STATION"},
    {CSetup_DatabaseDlg::IDC_STATION, 134, 80, 180, 19},
    {CSetup_DatabaseDlg::IDC_HINT, 134, 110, 460, 84, "IDS_DB_HINT"},
    {CSetup_DatabaseDlg::IDC_TEST, 134, 204, 110, 23, "IDS_DB_TEST"},
    {CSetup_DatabaseDlg::IDC_SAVE, 250, 204, 90, 23, "IDS_DB_SAVE"},
    {CSetup_DatabaseDlg::IDC_COPY, 346, 204, 150, 23, "IDS_DB_COPY"},
    {CSetup_DatabaseDlg::IDC_STATUS, 134, 238, 460, 60},
};

} // namespace

struct CSetup_DatabaseDlg::Work {
    std::atomic<bool> pageAlive{true};
    std::atomic<bool> running{false};
};

CSetup_DatabaseDlg::CSetup_DatabaseDlg(QWidget* parent)
    : QWidget(parent), work_(std::make_shared<Work>()) {
    settings::SetUpSettingsPage(this);
    for (int id : {IDC_SERVER_LABEL, IDC_FOLDER_LABEL, IDC_STATION_LABEL})
        MakeRecordLabel(this, id);
    server_ = MakeRecordEdit(this, IDC_SERVER, false);
    folder_ = MakeRecordEdit(this, IDC_FOLDER, false);
    station_ = MakeRecordEdit(this, IDC_STATION, false);
    QPushButton* browse = MakeRecordButton(this, IDC_FOLDER_BROWSE);
    QLabel* hint = MakeRecordLabel(this, IDC_HINT);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    test_ = MakeRecordButton(this, IDC_TEST);
    save_ = MakeRecordButton(this, IDC_SAVE);
    copy_ = MakeRecordButton(this, IDC_COPY);
    status_ = MakeRecordLabel(this, IDC_STATUS);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    PlaceControls(this, kLayout);
    ApplyRecordFonts(this);
    ApplyControlTexts(this, kLayout);
    for (QLabel* label : findChildren<QLabel*>())
        if (label != hint && label != status_)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    server_->setPlaceholderText(GetLangText("IDS_DB_LOCAL"));

    const records::StoreSettings settings = records::CurrentStoreSettings();
    server_->setText(QString::fromStdString(settings.server));
    folder_->setText(QString::fromStdString(settings.sharedFolder));
    station_->setText(QString::fromStdString(settings.station));

    connect(test_, &QPushButton::clicked, this, &CSetup_DatabaseDlg::OnTest);
    connect(save_, &QPushButton::clicked, this, &CSetup_DatabaseDlg::OnSave);
    connect(copy_, &QPushButton::clicked, this, &CSetup_DatabaseDlg::OnCopy);
    connect(browse, &QPushButton::clicked, this, &CSetup_DatabaseDlg::OnBrowse);
}

CSetup_DatabaseDlg::~CSetup_DatabaseDlg() {
    // A test or copy still under way ends on its own and tells nobody.
    work_->pageAlive = false;
}

records::StoreSettings CSetup_DatabaseDlg::Settings() const {
    records::StoreSettings settings;
    settings.server = server_->text().trimmed().toStdString();
    settings.sharedFolder = folder_->text().trimmed().toStdString();
    settings.station = records::StationName(station_->text().trimmed().toStdString());
    return settings;
}

bool CSetup_DatabaseDlg::Busy() const {
    return work_->running;
}

bool CSetup_DatabaseDlg::ServerIsUsable(bool needed) {
    const std::string server = server_->text().trimmed().toStdString();
    if (server.empty()) {
        if (needed)
            ShowTip(GetLangText("IDS_DB_NO_SERVER"));
        return !needed;
    }
    if (records::HasPassword(server)) {
        ShowTip(GetLangText("IDS_DB_PASSWORD_REFUSED"));
        return false;
    }
    if (!records::IsServerAddress(server)) {
        ShowTip(GetLangText("IDS_DB_NOT_ADDRESS"));
        return false;
    }
    return true;
}

void CSetup_DatabaseDlg::SetBusy(bool busy) {
    work_->running = busy;
    for (QPushButton* button : {test_, save_, copy_})
        button->setEnabled(!busy);
    setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

void CSetup_DatabaseDlg::ShowOutcome(bool ok, const QString& text) {
    SetBusy(false);
    status_->setStyleSheet(ok ? QStringLiteral("color: #1d6b2f;")
                              : QStringLiteral("color: #b3261e;"));
    status_->setText(text);
    emit finished(ok, text);
}

namespace {

// Runs `job` on a thread of its own and hands its outcome to `page` on the
// user-interface thread (the application's), if the page is still there.
template <typename Job>
void RunAside(CSetup_DatabaseDlg* page, std::function<bool()> pageAlive, Job job,
              std::function<void(CSetup_DatabaseDlg*, bool, QString)> show) {
    std::thread([page, pageAlive, job, show] {
        auto [ok, text] = job();
        QMetaObject::invokeMethod(
            qApp,
            [page, pageAlive, show, ok = ok, text = text] {
                if (pageAlive())
                    show(page, ok, text);
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace

void CSetup_DatabaseDlg::OnTest() {
    if (Busy() || !ServerIsUsable(true))
        return;
    SetBusy(true);
    status_->clear();
    const records::ServerOptions options = [&] {
        records::ServerOptions o = records::ProgramServerOptions(Settings());
        o.listen = false;
        return o;
    }();
    const std::string folder = Settings().sharedFolder;
    const QString okText = GetLangText("IDS_DB_TEST_OK");
    const QString failedText = GetLangText("IDS_DB_TEST_FAILED");
    std::shared_ptr<Work> work = work_;
    RunAside(
        this, [work] { return work->pageAlive.load(); },
        [options, okText, failedText] {
            auto opened = records::PgDatabase::Open(options);
            if (opened.Ok())
                return std::pair<bool, QString>{true, okText};
            return std::pair<bool, QString>{
                false,
                failedText + QString::fromStdString(records::ScrubbedText(opened.outcome.message))};
        },
        [](CSetup_DatabaseDlg* page, bool ok, QString text) { page->ShowOutcome(ok, text); });
}

void CSetup_DatabaseDlg::OnSave() {
    if (Busy() || !ServerIsUsable(false))
        return;
    switch (records::SaveStoreSettings(theApp.SetupIniPath(), Settings())) {
    case records::SaveSettingsResult::Saved:
        // Windows opened from now on keep their records there; pictures
        // and pages follow the shared folder at once.
        records::UseStoreFolders(records::CurrentStoreSettings());
        ShowTip(GetLangText("IDS_DB_SAVED"));
        break;
    case records::SaveSettingsResult::PasswordInAddress:
        ShowTip(GetLangText("IDS_DB_PASSWORD_REFUSED"));
        break;
    case records::SaveSettingsResult::NotAnAddress:
        ShowTip(GetLangText("IDS_DB_NOT_ADDRESS"));
        break;
    case records::SaveSettingsResult::NotWritten:
        ShowTip(GetLangText("IDS_DB_NOT_SAVED"));
        break;
    }
}

void CSetup_DatabaseDlg::OnCopy() {
    if (Busy() || !ServerIsUsable(true))
        return;
    if (AskConfirm(GetLangText("IDS_DB_COPY_ASK")) != 1)
        return;
    SetBusy(true);
    status_->clear();
    const records::ServerOptions options = records::ProgramServerOptions(Settings());
    const std::string dataFolder = theApp.ProgramFolder;
    const QString doneText = GetLangText("IDS_DB_COPY_DONE");
    const QString failedText = GetLangText("IDS_DB_TEST_FAILED");
    std::shared_ptr<Work> work = work_;
    RunAside(
        this, [work] { return work->pageAlive.load(); },
        [options, dataFolder, doneText, failedText] {
            auto copied = records::CopyRecordsToServer(dataFolder, options);
            const QString report = QString::fromStdString(records::DescribeCopy(copied.value));
            if (copied.Ok())
                return std::pair<bool, QString>{true, doneText + report};
            return std::pair<bool, QString>{
                false, failedText +
                           QString::fromStdString(records::ScrubbedText(copied.outcome.message)) +
                           "\n" + report};
        },
        [](CSetup_DatabaseDlg* page, bool ok, QString text) { page->ShowOutcome(ok, text); });
}

void CSetup_DatabaseDlg::OnBrowse() {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, GetLangText("IDS_DB_SHARED_FOLDER"), folder_->text());
    if (!chosen.isEmpty())
        folder_->setText(chosen);
}
