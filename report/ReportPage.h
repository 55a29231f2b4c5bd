#pragma once
// Saving and printing the page of a result window: the one sequence every
// tool window and report window calls. A window makes one ReportPage for
// itself, names its action buttons, calls Save or Print, and stores its
// results in the session's findings with what the save wrote
// (report/Findings.h, session::ExamSession::ChangeFindings).
//
//   report::ReportPage page(this, session, report::PageKind::HairDensity);
//   page.SetActionButtons({saveButton, printButton});
//
//   // Save button:
//   const report::PageSaveResult saved = page.Save({&picture});
//   session.ChangeFindings([&](session::ExamFindings& f) {
//       report::StoreFindingResult(f.DensityText, f.DensityPicture, text, saved.picturePath);
//   });
//
//   // Print button:
//   page.Print();
//
// Save: renders the page (action buttons hidden), creates the kind's
// folders, writes the examined picture and the page under fresh names
// (nothing is replaced or skipped; two saves in one second give two of
// each), adds a written page to the session's pages, then shows one tip:
// when everything was written, the saved tip (SavedTipText) naming the page
// (the picture when no page is written) with a button that opens its folder
// (ShowSavedTip), or "IDS_SAVE_SUCCESS" alone when there was no file to
// write; else "IDS_SAVE_FAILED" followed by the first folder or file that
// could not be written (all are logged).
//
// Print: renders a fresh page into a print file of its own in the kind's
// print folder, prints that file through the print dialog
// (report/PrintReportPage.h) and deletes it afterwards, also when the
// dialog is cancelled. It never prints a file left from earlier and never
// touches a saved page. A print file that cannot be written gets the tip
// "IDS_PRINT_FILE_FAILED" followed by its folder or name, and nothing is
// printed.

#include "report/PageFiles.h"
#include "report/PageSave.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace session {
class ExamSession;
}

namespace report {

// The tip after a save that wrote everything; both name the file written.
enum class SavedTip {
    PathInParentheses, // "IDS_SAVE_SUCCESS" + "(" + path + ")" (tool and category pages)
    SavedTo,           // "IDS_SAVED_TO" + path (overall report)
};

struct PageSaveItems {
    // The examined picture, written as a BMP beside the page by the kinds
    // that keep one (SavesPictureWithPage); nullptr or empty: none.
    const cv::Mat* picture = nullptr;
    // False: no page file (a tool page without a picture).
    bool writePage = true;
};

class ReportPage {
public:
    // `window`: the result window whose client area is the page; it must
    // outlive this object. `kind` gives the folders and names.
    ReportPage(QWidget* window, session::ExamSession& session, PageKind kind);

    // Left out of the page (hidden while it is rendered). The comparison
    // sets none: its page shows its buttons.
    void SetActionButtons(std::vector<QWidget*> buttons);
    // The text in the middle of the named files; by default the current
    // language's text of NameTextKey(kind). Category reports set the shown
    // entry's type name.
    void SetNameText(std::string text);
    void SetSavedTip(SavedTip tip);
    // Test hook: the local time a save or print takes (default: now).
    void SetClock(std::function<QDateTime()> clock);

    // The page as it would be saved now.
    QImage Render() const;

    // The "save a page" sequence (above). Returns what was written.
    [[nodiscard]] PageSaveResult Save(const PageSaveItems& items);

    // The "print a page" sequence (above). True when the operator confirmed
    // the print dialog (a cancelled dialog is no failure: nothing to handle).
    bool Print();

    // The customer's name in the named files, as the page header shows it
    // (report/PageHeader.h: PageCustomerName).
    std::string CustomerName() const;

private:
    std::string NameText() const;

    QWidget* window_;
    session::ExamSession& session_;
    PageKind kind_;
    std::vector<QWidget*> actionButtons_;
    std::optional<std::string> nameText_;
    SavedTip savedTip_ = SavedTip::PathInParentheses;
    std::function<QDateTime()> clock_;
};

// The tip texts, for the windows' tests and for windows with their own
// sequences.
QString SavedTipText(const std::string& written, SavedTip tip = SavedTip::PathInParentheses);
QString SaveFailedTip(const std::string& unwritable);
QString PrintFileFailedTip(const std::string& unwritable);

} // namespace report
