#pragma once

#include "app/ExamTools.h"
#include "app/HistoryWindows.h"
#include "app/VisitKeeping.h"
#include "optics/CalibrationStore.h"
#include "records/CustomerRecord.h"
#include "relaykit/RelayKit.h"
#include "session/ExamSession.h"

#include <QDialog>
#include <QPixmap>
#include <map>
#include <memory>
#include <string>

class CGdipButton;
class CVelarixDlg;
class QComboBox;
class QLabel;
class QPushButton;

// The program's main window: title, language list and the five buttons
// that lead to every top-level window. Holds the current customer, and
// what the last examination left for the next one.
class CStartPageDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStartPageDlg(QWidget* parent = nullptr);
    ~CStartPageDlg() override;

    // Control ids of the page, for tests and the skin.
    enum ControlId {
        IDC_TITLE = 1098,
        IDC_LANGUAGE = 1075,
        IDC_MEMBER = 1002,
        IDC_START_DETECT = 1003,
        IDC_PRODUCT = 1005,
        IDC_SETTINGS = 1006,
        IDC_CLOSE = 1004,
    };
    QPushButton* Button(int id) const;
    QComboBox* LanguageList() const { return languageList_; }
    QLabel* Title() const { return title_; }

    CustomerRecord& CurrentCustomer() { return currentCustomer_; }
    // The Wi-Fi camera's bridge, made once with the page and reused by every
    // examination window.
    CRelayKit& Bridge() { return bridge_; }
    // The stored calibrations of the data folder: every examination's scale
    // book, and what the settings window and the calibration window change.
    optics::CalibrationStore& Calibrations() { return calibrations_; }
    // The open examination window, or null.
    CVelarixDlg* ExamWindow() const { return examWindow_.get(); }
    int& ChosenFlag() { return chosenFlag_; }
    // What the last examination left for the next: the findings of a
    // registered customer examined again, the picture selected last.
    session::CarriedOver& LastExamination() { return carriedOver_; }

    // The user picks a language (also what the list's change does).
    void SetLanguage(int index);

    void OnMemberManage();
    void OnStartDetect();
    void OnProductManage();
    void OnSettings();
    void OnClose();

    // The page's design size; on a smaller screen it is drawn as a whole at
    // Scale() (skin/WindowFit.h).
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 640;
    double Scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect Scaled(const QRect& design) const;
    QSize Scaled(const QSize& design) const;
    void LoadLanguage();
    void ApplyTexts();
    // Runs the examination window for the current customer.
    void RunExamination();

    CRelayKit bridge_;
    QLabel* title_ = nullptr;
    QComboBox* languageList_ = nullptr;
    double scale_ = 1.0;
    std::map<int, CGdipButton*> buttons_; // by control id
    QPixmap background_;

    optics::CalibrationStore calibrations_;
    app::ExamToolWindows examTools_{&calibrations_};
    app::VisitKeeping visits_;
    app::HistoryWindows history_{visits_};
    std::unique_ptr<CVelarixDlg> examWindow_;
    CustomerRecord currentCustomer_;
    int chosenFlag_ = 0;
    session::CarriedOver carriedOver_;
    int languageIndex_ = 0;

    bool dragging_ = false;
    QPoint dragOffset_;
};
