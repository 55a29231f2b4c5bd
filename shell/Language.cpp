#include "shell/Language.h"

#include "platform/AtomicFile.h"
#include "platform/IniProfile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/Boxes.h"
#include "shell/LanguageUpdate.h"
#include "shell/LocaleLanguage.h"
#include "shell/QtTranslations.h"
#include "shell/VelarixApp.h"

#include "platform/IniFile.h"
#include "platform/Utf8.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace {

constexpr size_t kLanguageTextBuffer = 1000;
constexpr const char* kNotFound = "Not found";

// The position in this table is the language index that gets saved, so reordering rows would
// change the meaning of stored choices. The extra row at kLanguageCount serves indexes out of
// range.
constexpr LanguageRow kRows[] = {
    {"简体中文", "简体中文.ini", ":/lang/简体中文.ini", "所选语言包丢失，请重新安装本程序！"},
    {"繁體中文", "繁體中文.ini", ":/lang/繁體中文.ini", "所選語言包丟失，請重新安裝本程序！"},
    {"English", "English.ini", ":/lang/English.ini",
     "Language packs is missing, Please reinstall the Program!"},
    {"한국어", "Korean.ini", ":/lang/Korean.ini",
     "선택한 언어 팩이 없습니다. 프로그램을 다시 설치해 주십시오!"},
    // No selection: the English file, and no message when it is missing.
    {"", "English.ini", ":/lang/English.ini", nullptr},
};

} // namespace

const LanguageRow& LanguageRowFor(int index) {
    if (index < 0 || index >= kLanguageCount)
        return kRows[kLanguageCount];
    return kRows[index];
}

namespace {

// Stands for a key the language file does not give (no text holds it).
constexpr std::string_view kAbsent = "\x01"
                                     "absent";

std::atomic<bool> shippedTextsInForce{false};

// The shipped file of a language, parsed once: the texts the program falls
// back on when the data folder's file lacks one (removed, or never written
// on a full disk).
const platform::IniDocument& ShippedTexts(int index) {
    static std::mutex mutex;
    static std::map<int, platform::IniDocument> parsed;
    const std::lock_guard lock(mutex);
    auto it = parsed.find(index);
    if (it == parsed.end()) {
        QFile shipped(QString::fromUtf8(LanguageRowFor(index).resourceName));
        QByteArray bytes;
        if (shipped.open(QIODevice::ReadOnly))
            bytes = shipped.readAll();
        it = parsed
                 .emplace(index, platform::IniDocument::Parse(std::string_view(
                                     bytes.constData(), static_cast<size_t>(bytes.size()))))
                 .first;
    }
    return it->second;
}

} // namespace

std::string GetLangTextUtf8(std::string_view key) {
    std::string text =
        platform::ReadIniString(theApp.LanguageFile, "Setting", key, kAbsent, kLanguageTextBuffer);
    if (text == kAbsent && !shippedTextsInForce) {
        text = kNotFound;
    } else if (text == kAbsent) {
        const int index = theApp.LanguageIndex >= 0 && theApp.LanguageIndex < kLanguageCount
                              ? theApp.LanguageIndex
                              : kLanguageCount;
        const std::optional<std::string> shipped = ShippedTexts(index).Get("Setting", key);
        text = platform::CutToBuffer(shipped ? std::string_view(*shipped) : kNotFound,
                                     kLanguageTextBuffer);
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

QString GetLangText(std::string_view key) {
    return QString::fromStdString(GetLangTextUtf8(key));
}

std::string LanguageFilePath(int index) {
    return platform::JoinPath(theApp.LanguageFolder(), LanguageRowFor(index).fileName);
}

void ResolveLanguageFile() {
    theApp.LanguageFile = LanguageFilePath(theApp.LanguageIndex);
    shell::UseQtTranslations(theApp.LanguageIndex);
    const LanguageRow& row = LanguageRowFor(theApp.LanguageIndex);
    // A file that could not be written (a full disk) was reported at the
    // start, and the shipped texts stand in for it.
    if (!platform::IsRegularFile(theApp.LanguageFile) && row.missingMessage && !shippedTextsInForce)
        ShowTip(QString::fromUtf8(row.missingMessage));
}

void UseShippedTextsForMissingOnes(bool use) {
    shippedTextsInForce = use;
}

namespace {
// Why the last installation could not write a language file; 0: it could.
std::atomic<int> languageInstallError{0};
} // namespace

int LanguageFilesWriteError() {
    return languageInstallError;
}

void InstallShippedLanguageFiles(const std::string& languageFolder) {
    languageInstallError = 0;
    const bool existed = platform::IsDirectory(languageFolder);
    if (!existed && !platform::MakeDirectory(languageFolder)) {
        languageInstallError = errno != 0 ? errno : EIO;
        return;
    }
    for (int i = 0; i < kLanguageCount; ++i) {
        const LanguageRow& row = kRows[i];
        QFile shipped(QString::fromUtf8(row.resourceName));
        if (!shipped.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = shipped.readAll();
        const std::string_view shippedText(bytes.constData(), static_cast<size_t>(bytes.size()));
        const std::string path = platform::JoinPath(languageFolder, row.fileName);
        if (!existed) {
            // Another copy may have put it there meanwhile; anything else is
            // a failure, and the texts the program carries stand in.
            const platform::CreateOutcome created =
                platform::CreateFileExclusively(path, shippedText);
            if (created == platform::CreateOutcome::Failed) {
                if (languageInstallError == 0)
                    languageInstallError = errno != 0 ? errno : EIO;
                platform::Log(platform::LogLevel::Error, "language", "cannot write " + path);
            }
            continue;
        }
        // A file the operator removed stays removed; one that is there
        // gains the keys a newer program brought.
        std::string installed;
        if (!platform::IsRegularFile(path))
            continue;
        if (!platform::ReadWholeFile(path, installed)) {
            platform::Log(platform::LogLevel::Error, "language", "cannot read " + path);
            continue;
        }
        if (const auto updated = shell::WithMissingLanguageKeys(installed, shippedText))
            if (!platform::WriteFileAtomically(path, *updated)) {
                if (languageInstallError == 0)
                    languageInstallError = errno != 0 ? errno : EIO;
                platform::Log(platform::LogLevel::Error, "language",
                              "cannot add the new texts to " + path);
            }
    }
}

namespace {
constexpr const char* kSetupSection = "setup";
constexpr const char* kLanguageKey = "language";
} // namespace

bool HasSavedLanguage() {
    const std::string path = theApp.SetupIniPath();
    if (!platform::IsRegularFile(path))
        return false;
    // No text ever reads as this one.
    constexpr const char* kNone = "\x01";
    return platform::ReadIniString(path, kSetupSection, kLanguageKey, kNone, 16) != kNone;
}

int ReadSavedLanguageIndex() {
    if (!HasSavedLanguage())
        return shell::LanguageIndexForLocale(shell::MessagesLocale());
    return platform::ReadIniInt(theApp.SetupIniPath(), kSetupSection, kLanguageKey, 0);
}

void KeepFirstStartLanguage() {
    if (!HasSavedLanguage())
        SaveLanguageIndex(ReadSavedLanguageIndex());
}

void SaveLanguageIndex(int index) {
    if (!platform::WriteIniString(theApp.SetupIniPath(), kSetupSection, kLanguageKey,
                                  std::to_string(index)))
        platform::Log(platform::LogLevel::Error, "file",
                      "cannot keep the language in " + theApp.SetupIniPath() +
                          "; it holds for this run only");
}
