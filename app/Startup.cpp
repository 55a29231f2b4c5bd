// The start-up sequence of the program.
#include "app/Startup.h"

#include "app/StartPageDlg.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/Boxes.h"
#include "shell/SingleInstance.h"
#include "shell/VelarixApp.h"

#include <QString>
#include <optional>
#include <string_view>

namespace {

std::optional<std::string> DataDirOption(int argc, char** argv) {
    constexpr std::string_view kOption = "--data-dir";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == kOption && i + 1 < argc)
            return std::string(argv[i + 1]);
        if (arg.substr(0, kOption.size() + 1) == "--data-dir=")
            return std::string(arg.substr(kOption.size() + 1));
    }
    return std::nullopt;
}

bool HasOption(int argc, char** argv, std::string_view option) {
    for (int i = 1; i < argc; ++i)
        if (option == argv[i])
            return true;
    return false;
}

} // namespace

int InitInstance(int argc, char** argv) {
    // Every log line to standard error as well (MIRENDO_LOG_STDERR=1 does
    // the same).
    if (HasOption(argc, argv, "--log-stderr"))
        platform::SetLogToStandardError(true);
    const std::string folder = platform::ResolveProgramFolder(DataDirOption(argc, argv));
    platform::MakeDirectories(folder);

    // Lives as long as the process; the kernel releases it at the end.
    static SingleInstanceLock instanceLock;
    if (!instanceLock.Acquire(platform::JoinPath(folder, kSingleInstanceLockName))) {
        ShowTip(QString::fromUtf8(kAlreadyRunningText));
        return 0;
    }

    theApp.PrepareProgramFolder(folder);
    theApp.ExamFindings.Clear();

    {
        CStartPageDlg startPage;
        startPage.exec();
    }
    return theApp.ExitInstance();
}
