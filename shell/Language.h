#pragma once
// Language texts: every visible text is looked up by its key, at the moment
// it is shown, in the language file chosen on the start page.

#include <QString>
#include <string>
#include <string_view>

inline constexpr int kLanguageCount = 4;
inline constexpr int kNoLanguageSelected = -1;

struct LanguageRow {
    const char* listName;       // shown in the language list
    const char* fileName;       // in the folder "Language"
    const char* resourceName;   // the shipped copy, ":/lang/<name>"
    const char* missingMessage; // nullptr: nothing is shown
};

// The row of `index`; every index outside 0..3 gives the no-selection row.
const LanguageRow& LanguageRowFor(int index);

// The text of `key` in section "Setting" of the current language file:
// at most 999 bytes, "\n" turned into a line break, "Not found" for a
// missing key or file; while UseShippedTextsForMissingOnes is in force, a
// key the file does not give (or a missing file) gives the language's text
// as the program ships it, and "Not found" only a key neither knows.
QString GetLangText(std::string_view key);
std::string GetLangTextUtf8(std::string_view key);

// Full path of the language file for `index` in the program's language
// folder.
std::string LanguageFilePath(int index);

// Sets theApp.LanguageFile for theApp.LanguageIndex, and Qt's own texts
// (its dialogs) to that language; when that file does not exist (and the
// shipped texts are not in force), shows the row's missing-file message
// (if it has one).
void ResolveLanguageFile();

// Copies the shipped language files into `languageFolder` when the folder
// does not exist yet, so an operator can edit them there. When it exists,
// each file there gains the keys it lacks from the shipped file of its
// language (appended; the operator's lines stay); a removed file stays
// removed.
void InstallShippedLanguageFiles(const std::string& languageFolder);

// When the last InstallShippedLanguageFiles could not write a language
// file (a full disk at the first start), the errno that tells why; else 0.
// The texts a file could not gain are then the shipped ones' to give
// (UseShippedTextsForMissingOnes).
int LanguageFilesWriteError();
// The start-up turns this on when the language files could not be
// written: the texts the program ships stand in for the missing ones.
void UseShippedTextsForMissingOnes(bool use);

// The index saved in Setup.ini (section "setup", key "language"); when
// Setup.ini holds none yet, the language the locale asks for
// (shell::LanguageIndexForLocale of shell::MessagesLocale).
int ReadSavedLanguageIndex();
// True when Setup.ini holds a language (chosen on the start page, or kept
// at the first start).
bool HasSavedLanguage();
// The first start of a data folder: when Setup.ini holds no language yet,
// keeps the one the locale asks for, so later starts keep it whatever the
// locale says then (until the operator picks another on the start page).
void KeepFirstStartLanguage();
// Writes the index to Setup.ini, creating the file when missing. A failure
// is logged, and the choice then holds for this run only.
void SaveLanguageIndex(int index);
