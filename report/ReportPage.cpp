#include "report/ReportPage.h"

#include "platform/Log.h"
#include "report/CaptureReportPage.h"
#include "report/PageHeader.h"
#include "report/PrintReportPage.h"
#include "session/ExamSession.h"
#include "shell/Boxes.h"
#include "shell/Language.h"

#include <QWidget>

namespace report {

QString SavedTipText(const std::string& written, SavedTip tip) {
    const QString path = QString::fromStdString(written);
    if (tip == SavedTip::SavedTo)
        return GetLangText("IDS_SAVED_TO") + path;
    return GetLangText("IDS_SAVE_SUCCESS") + QStringLiteral("(") + path + QStringLiteral(")");
}

QString SaveFailedTip(const std::string& unwritable) {
    return GetLangText("IDS_SAVE_FAILED") + QString::fromStdString(unwritable);
}

QString PrintFileFailedTip(const std::string& unwritable) {
    return GetLangText("IDS_PRINT_FILE_FAILED") + QString::fromStdString(unwritable);
}

ReportPage::ReportPage(QWidget* window, session::ExamSession& session, PageKind kind)
    : window_(window), session_(session), kind_(kind),
      clock_([] { return QDateTime::currentDateTime(); }) {}

void ReportPage::SetActionButtons(std::vector<QWidget*> buttons) {
    actionButtons_ = std::move(buttons);
}

void ReportPage::SetNameText(std::string text) {
    nameText_ = std::move(text);
}

void ReportPage::SetSavedTip(SavedTip tip) {
    savedTip_ = tip;
}

void ReportPage::SetClock(std::function<QDateTime()> clock) {
    clock_ = std::move(clock);
}

QImage ReportPage::Render() const {
    return RenderReportPage(window_, actionButtons_);
}

std::string ReportPage::CustomerName() const {
    // The same name as the page header shows.
    return PageCustomerName(session_.CustomerChosen(), session_.Customer().Name,
                            GetLangTextUtf8("IDS_MEMBER_DEFAULT_CUSTOMER"));
}

std::string ReportPage::NameText() const {
    if (nameText_)
        return *nameText_;
    const std::string_view key = NameTextKey(kind_);
    return key.empty() ? std::string() : GetLangTextUtf8(key);
}

PageSaveResult ReportPage::Save(const PageSaveItems& items) {
    PageSaveRequest request;
    request.customerFolder = session_.CustomerFolder();
    request.kind = kind_;
    request.time = clock_();
    request.picture = items.picture;
    if (items.writePage)
        request.page = Render();
    request.customerName = CustomerName();
    request.nameText = NameText();
    PageSaveResult result = SaveReportPage(request);
    if (result.pagePath)
        session_.AddPage({std::string(PageKindName(kind_)), *result.pagePath,
                          result.picturePath.value_or(std::string())});

    for (const std::string& path : result.unwritable)
        platform::Log(platform::LogLevel::Error, "file", "report page save: cannot write " + path);
    if (!result.Complete()) {
        ShowTip(SaveFailedTip(result.unwritable.front()));
        return result;
    }
    // The page, or the picture where no page was written; a save that
    // stored its results only (no picture to write) names no file.
    const std::optional<std::string> written =
        result.pagePath ? result.pagePath : result.picturePath;
    if (written)
        ShowSavedTip(SavedTipText(*written, savedTip_), *written);
    else
        ShowTip(GetLangText("IDS_SAVE_SUCCESS"));
    return result;
}

bool ReportPage::Print() {
    PrintFileRequest request;
    request.customerFolder = session_.CustomerFolder();
    request.kind = kind_;
    request.time = clock_();
    request.page = Render();
    request.customerName = CustomerName();
    request.nameText = NameText();
    PrintFile file = PrintFile::Write(request);
    if (!file.Written()) {
        platform::Log(platform::LogLevel::Error, "file",
                      "report page print: cannot write " + file.Unwritable());
        ShowTip(PrintFileFailedTip(file.Unwritable()));
        return false;
    }
    // `file` deletes the print file when it goes, whether or not anything
    // was printed.
    return PrintReportPage(file.Path(), window_);
}

} // namespace report
