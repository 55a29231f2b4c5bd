// The start-up sequence of the program.
#include "app/Startup.h"

#include "app/SampleRecords.h"
#include "app/StartPageDlg.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "records/RecordCopy.h"
#include "records/RecordFiles.h"
#include "records/ServerAddress.h"
#include "records/SqliteFile.h"
#include "resources/ResourceTable.h"
#include "shell/Boxes.h"
#include "shell/Language.h"
#include "shell/ProcessExit.h"
#include "shell/ShippedPictures.h"
#include "shell/SingleInstance.h"
#include "shell/VelarixApp.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

std::optional<std::string> OptionValue(int argc, char** argv, std::string_view option) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == option && i + 1 < argc)
            return std::string(argv[i + 1]);
        if (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
            arg[option.size()] == '=')
            return std::string(arg.substr(option.size() + 1));
    }
    return std::nullopt;
}

std::optional<std::string> DataDirOption(int argc, char** argv) {
    return OptionValue(argc, argv, "--data-dir");
}

// --copy-records-to ADDRESS: the data folder's records copied to the
// server, what was copied printed; no window. Safe to run again.
int CopyRecordsTo(const std::string& address, const std::string& folder) {
    if (records::HasPassword(address)) {
        std::fprintf(stderr, "mirendo: the address holds a password; put it in the password "
                             "file (~/.pgpass) instead\n");
        return 2;
    }
    records::StoreSettings settings = records::LoadStoreSettings(theApp.SetupIniPath());
    settings.server = address;
    const records::StoreValue<records::CopyReport> copied =
        records::CopyRecordsToServer(folder, records::ProgramServerOptions(settings));
    std::fputs(records::DescribeCopy(copied.value).c_str(), stdout);
    if (!copied.Ok()) {
        std::fprintf(stderr, "mirendo: the copy to %s stopped: %s\n",
                     records::ScrubbedServerAddress(address).c_str(),
                     records::ScrubbedText(copied.outcome.message).c_str());
        return 1;
    }
    std::printf("mirendo: records of %s copied to %s\n", folder.c_str(),
                records::ScrubbedServerAddress(address).c_str());
    return 0;
}

bool HasOption(int argc, char** argv, std::string_view option) {
    for (int i = 1; i < argc; ++i)
        if (option == argv[i])
            return true;
    return false;
}

// --self-check: the normal start-up, the start page shown and drawn once by
// the event loop, then an orderly end. Tells an installer (or CI) that the
// data folder, the compiled-in pictures and texts, the image plugins and the
// camera stream library all work, without anyone clicking.
int SelfCheckStartPage(CStartPageDlg& startPage) {
    bool drawn = false;
    QTimer::singleShot(0, &startPage, [&] {
        drawn = startPage.isVisible() && !startPage.grab().isNull();
        startPage.done(QDialog::Accepted);
    });
    startPage.exec();

    const std::pair<const char*, bool> checks[] = {
        {"data folder", platform::IsDirectory(theApp.GuestImageRoot) &&
                            platform::IsDirectory(theApp.LanguageFolder())},
        {"start page", drawn},
        {"pictures", !ResourcePixmap(kResStartBackground).isNull()},
        {"problem pictures", platform::IsRegularFile(platform::JoinPath(
                                 theApp.ProgramFolder, "PreSetting", "image", "Normal scalp.bmp"))},
        {"language file", platform::IsRegularFile(theApp.LanguageFile)},
        // From the language file, or from the texts the program carries.
        {"texts", GetLangText("IDS_APP_NAME") != QStringLiteral("Not found")},
        // Fails only when libstreamkit.so could not be loaded.
        {"camera stream library", startPage.Bridge().stopConnect() == 0},
    };
    bool passed = true;
    for (const auto& [what, ok] : checks) {
        std::printf("mirendo self-check: %-22s %s\n", what, ok ? "ok" : "FAILED");
        passed = passed && ok;
    }
    std::printf("mirendo self-check: data folder is %s\n", theApp.ProgramFolder.c_str());
    return passed ? 0 : 1;
}

} // namespace

void PrepareOrderlyEnd() {
    AtProcessEnd(&records::CloseEveryConnection);
    EndProcessOnTerminationSignals();
}

int InitInstance(int argc, char** argv) {
    // Every log line to standard error as well (MIRENDO_LOG_STDERR=1 does
    // the same).
    if (HasOption(argc, argv, "--log-stderr"))
        platform::SetLogToStandardError(true);
    const bool selfCheck = HasOption(argc, argv, "--self-check");
    const std::string folder = platform::ResolveProgramFolder(DataDirOption(argc, argv));
    // A folder that cannot be written cannot hold the lock either: say so,
    // rather than that another copy runs.
    if (const int error = platform::MakeWritableFolder(folder); error != 0) {
        const std::string text = DataFolderNotWritableText(folder, error);
        std::fprintf(stderr, "mirendo: %s\n", text.c_str());
        if (!selfCheck)
            ShowTip(QString::fromStdString(text));
        return 1;
    }

    // Lives as long as the process; the kernel releases it at the end.
    static SingleInstanceLock instanceLock;
    if (!instanceLock.Acquire(platform::JoinPath(folder, kSingleInstanceLockName))) {
        if (selfCheck) {
            std::fprintf(stderr, "mirendo self-check: another copy uses %s\n", folder.c_str());
            return 1;
        }
        ShowTip(QString::fromUtf8(kAlreadyRunningText));
        return 0;
    }

    theApp.PrepareProgramFolder(folder);
    PrepareOrderlyEnd();
    // A full disk may take the write check's few bytes but not the language
    // files: the program then speaks with the texts it carries, and says so
    // (the log may be as unwritable as the texts).
    if (const int error = LanguageFilesWriteError(); error != 0) {
        UseShippedTextsForMissingOnes(true);
        theApp.LanguageIndex = ReadSavedLanguageIndex();
        ResolveLanguageFile();
        const QString text = GetLangText("IDS_DATA_FOLDER_NOT_WRITTEN")
                                 .arg(QString::fromStdString(folder),
                                      QString::fromStdString(platform::ErrorText(error)));
        std::fprintf(stderr, "mirendo: %s\n", text.toUtf8().constData());
        platform::Log(platform::LogLevel::Error, "program", text.toStdString());
        if (!selfCheck)
            ShowTip(text);
    }
    shell::InstallShippedPictures(theApp.ProgramFolder);
    // A fresh data folder starts in the locale's language and keeps it.
    KeepFirstStartLanguage();
    // Before any window opens the customer database: brought up to today's
    // schema, or left as it is with a tip.
    if (const records::UpgradeOutcome customers = records::PrepareCustomerDatabase();
        !customers.Usable() && !selfCheck)
        records::ShowUpgradeFailure(customers);
    if (const std::optional<std::string> target = OptionValue(argc, argv, "--copy-records-to"))
        return CopyRecordsTo(*target, folder);
    // With a database server, pictures and pages go to the shared folder.
    records::UseStoreFolders(records::CurrentStoreSettings());

    {
        CStartPageDlg startPage;
        // The demo's sample customer and products, in the language the
        // start page has just chosen (only into an empty register and
        // catalogue).
        if (HasOption(argc, argv, "--sample-data"))
            app::AddSampleRecords();
        if (selfCheck)
            return SelfCheckStartPage(startPage);
        startPage.exec();
    }
    return theApp.ExitInstance();
}
