#pragma once

#include "records/StoreSettings.h"

#include <QWidget>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// The database page of the settings window: where the records are kept
// (Setup.ini [database]: the server's connection string or address, the
// shared folder of pictures and pages, the station's name), a test of the
// connection, and the copy of this station's records to the server. The
// test and the copy run on a thread of their own, so the window never
// waits on the network; their outcome shows on the page. An address with a
// password is refused: the password belongs in libpq's password file.
class CSetup_DatabaseDlg : public QWidget {
    Q_OBJECT
public:
    enum ControlId {
        IDC_SERVER_LABEL = 1240,
        IDC_SERVER = 1241,
        IDC_FOLDER_LABEL = 1242,
        IDC_FOLDER = 1243,
        IDC_FOLDER_BROWSE = 1244,
        IDC_STATION_LABEL = 1245,
        IDC_STATION = 1246,
        IDC_HINT = 1247,
        IDC_TEST = 1248,
        IDC_SAVE = 1249,
        IDC_COPY = 1250,
        IDC_STATUS = 1251,
    };

    explicit CSetup_DatabaseDlg(QWidget* parent = nullptr);
    ~CSetup_DatabaseDlg() override;

    // What the fields say now.
    records::StoreSettings Settings() const;
    void OnTest();
    void OnSave();
    void OnCopy();
    void OnBrowse();
    // Whether a test or a copy is under way.
    bool Busy() const;

    QLineEdit* ServerField() const { return server_; }
    QLineEdit* FolderField() const { return folder_; }
    QLineEdit* StationField() const { return station_; }
    QLabel* Status() const { return status_; }

signals:
    // A test or a copy ended; `text` is what the page shows.
    void finished(bool ok, QString text);

private:
    // False (with its tip shown) when the server field cannot be used.
    bool ServerIsUsable(bool needed);
    void ShowOutcome(bool ok, const QString& text);
    void SetBusy(bool busy);

    QLineEdit* server_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLineEdit* station_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* copy_ = nullptr;
    // Shared with the worker thread: it tells the page only while it lives.
    struct Work;
    std::shared_ptr<Work> work_;
};
