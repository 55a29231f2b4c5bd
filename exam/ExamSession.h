#pragma once
// One examination: the customer, the customer's picture folder, the
// picture the tools work on, the findings gathered, and the news that a
// snapshot was taken. The examination window opens one; every tool,
// detection and report window receives it instead of reading globals.
//
// The folder, the picture and the findings outlive the session: they stay
// in the application context for the whole run (the next examination of
// the same customer sees them), and the session reads and writes them
// there. No widgets; lives on the user-interface thread.

#include "records/CustomerRecord.h"
#include "shell/ExamFindings.h"

#include <QObject>
#include <QString>
#include <string>

class CVelarixApp;

namespace exam {

class ExamSession : public QObject {
    Q_OBJECT
public:
    // Opens the examination of `customer` (`chosen`: picked in the register;
    // else the default customer) and fixes its folder: for a chosen
    // customer "<safe name>_<Number>" under the image root, so two
    // customers of the same name never share pictures and no name leads
    // out of the root, and the last ".bmp" there becomes the selected
    // picture; "Guest" for the default customer, whose selection stays.
    ExamSession(const CustomerRecord& customer, bool chosen, CVelarixApp& app,
                QObject* parent = nullptr);

    const CustomerRecord& Customer() const { return customer_; }
    bool CustomerChosen() const { return chosen_; }

    // The customer's picture folder (made when the session opened).
    const std::string& CustomerFolder() const;

    // The full path of the picture the tools work on; empty: none.
    const std::string& SelectedPicture() const;
    void SelectPicture(std::string path);

    // The results the tool and report windows gather.
    ExamFindingsRecord& Findings();

    // A snapshot was saved at `path`: it becomes the selected picture and
    // snapshotTaken is emitted (the comparison window listens).
    void AddSnapshot(const std::string& path);

    // Asks the examination window to take a snapshot as its own snapshot
    // button does (the comparison window's snapshot button); the window
    // answers with AddSnapshot, or with its tip when it cannot.
    void RequestSnapshot();

signals:
    void snapshotTaken(const QString& path);
    void snapshotRequested();

private:
    CustomerRecord customer_;
    bool chosen_;
    CVelarixApp& app_;
};

} // namespace exam
