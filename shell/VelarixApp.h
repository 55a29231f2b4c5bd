#pragma once
// The application context: the few values every window needs, held for the
// whole run: the language and its fonts, the data folder and its parts.
// What belongs to one examination lives in its session (session/); what
// one examination leaves for the next, the start page keeps. It names no
// window; the start-up sequence and the start page live above every
// window, in app/.

#include <QFont>
#include <string>

class CVelarixApp {
public:
    int LanguageIndex = 0;
    std::string GuestImageRoot;
    std::string ProgramFolder;
    QFont TitleFont;
    QFont ReportFont;
    QFont LabelFont;
    QFont BoxFont;
    std::string LanguageFile;

    int ExitInstance();

    // Fixes ProgramFolder and GuestImageRoot (creating the folders they
    // name), trims the error log and points the log at it, makes the tip
    // box show what the layers below report to the operator, and fills the
    // language folder. The
    // start-up sequence runs it first; tests prepare a data folder the
    // same way.
    void PrepareProgramFolder(const std::string& programFolder);

    // The folder that holds pictures, pages and photos: the shared folder
    // of several stations (a network share) when one is set, else the
    // program folder.
    std::string SharedFolder;
    std::string RecordFilesFolder() const;

    std::string SetupIniPath() const;
    std::string LanguageFolder() const;
    std::string PresetFolder() const; // "PreSetting"
};

extern CVelarixApp theApp;
