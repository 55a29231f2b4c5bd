#pragma once
// The application object: start-up, and the few values every window needs.

#include "app/ExamFindings.h"

#include <QFont>
#include <atomic>
#include <optional>
#include <string>

class CVelarixDlg;
class CStartPageDlg;

class CVelarixApp {
public:
    int LanguageIndex = 0;
    std::string GuestImageRoot;
    std::string ProgramFolder;
    ExamFindingsRecord ExamFindings;
    QFont TitleFont;
    QFont ReportFont;
    QFont LabelFont;
    QFont BoxFont;
    std::string LanguageFile;
    std::string CustomerFolder;
    std::string SelectedPicture;

    // The start-up sequence; returns when the start page has closed. The
    // result is the process exit code. Defined with the start page.
    int InitInstance(int argc, char** argv);
    int ExitInstance();

    // Fixes ProgramFolder and GuestImageRoot (creating the folders they
    // name), trims the error log and fills the language folder. Split out of
    // InitInstance so tests can prepare a data folder the same way.
    void PrepareProgramFolder(const std::string& programFolder);

    std::string SetupIniPath() const;
    std::string LanguageFolder() const;
    std::string PresetFolder() const; // "PreSetting"
};

extern CVelarixApp theApp;

// Program-wide values beside the application object. The two camera flags
// are written by camera threads and read by the user-interface thread.
extern std::atomic<int> NetCameraActive;
extern std::atomic<int> UsbCameraActive;
extern CVelarixDlg* CurrentExamWindow;
extern CStartPageDlg* CurrentStartPage;
