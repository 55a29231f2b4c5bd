// Sending a visit's DICOM files to a picture archive: a DCMTK storescp
// started by the test on 127.0.0.1 receives every file as written; an
// archive that refuses, one where nothing listens, a setting that is
// missing, malformed or points off this machine each give their failure
// outcome, and no file is ever deleted.

#include "exports/DicomSender.h"
#include "exports/DicomWriter.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "tests/exports/ExportSamples.h"
#include "tests/exports/LoopbackArchive.h"
#include "tests/exports/ToolRun.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <iostream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using exports::DicomSettings;
using exports::SendOutcome;

namespace {

DicomSettings ArchiveAt(const std::string& text) {
    DicomSettings settings;
    if (const auto address = exports::ParseArchiveAddress(text)) {
        settings.archive = DicomSettings::Archive::Set;
        settings.address = *address;
    } else {
        settings.archive = DicomSettings::Archive::Invalid;
    }
    settings.archiveText = text;
    return settings;
}

class ArchiveSend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(HaveTool("storescp")) << "storescp (dcmtk) is not installed";
        const std::string pictures = platform::JoinPath(Root(), "pictures");
        ASSERT_TRUE(platform::MakeDirectories(pictures));
        visit_ = SampleVisit(0, pictures);
        const exports::DicomWriteOutcome written =
            exports::WriteVisitDicom(visit_, platform::JoinPath(Root(), "DICOM"), {});
        ASSERT_EQ(written.kind, exports::DicomWriteOutcome::Kind::Written);
        files_ = written.files;
    }
    std::string Root() const { return dir_.path().toStdString(); }
    void ExpectFilesKept() const {
        for (const std::string& file : files_)
            EXPECT_TRUE(platform::IsRegularFile(file)) << file << " was removed";
    }

    QTemporaryDir dir_;
    exports::Visit visit_;
    std::vector<std::string> files_;
};

} // namespace

TEST_F(ArchiveSend, StoresEveryFileInALoopbackArchiveAsWritten) {
    const QString received = dir_.filePath("received");
    Archive archive(received);
    ASSERT_TRUE(archive.Running()) << archive.Output();

    const SendOutcome outcome = exports::SendToArchive(
        files_, ArchiveAt("ARCHIVE@127.0.0.1:" + std::to_string(archive.Port())));
    std::cout << "storescp:\n" << archive.Output() << std::flush;
    ASSERT_EQ(outcome.kind, SendOutcome::Kind::Sent) << outcome.detail;
    EXPECT_EQ(outcome.stored, static_cast<int>(files_.size()));
    EXPECT_EQ(exports::TipKey(outcome), "IDS_EXPORT_DICOM_SENT");

    // Each received file holds the data set as written, attribute for
    // attribute (the pixel data included).
    const QStringList arrived = QDir(received).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(arrived.size(), static_cast<qsizetype>(files_.size()));
    for (const std::string& file : files_) {
        DcmFileFormat sent;
        ASSERT_TRUE(sent.loadFile(file.c_str()).good());
        OFString instance;
        sent.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, instance);
        bool found = false;
        for (const QString& name : arrived) {
            DcmFileFormat got;
            ASSERT_TRUE(got.loadFile((received + "/" + name).toStdString().c_str()).good());
            OFString gotInstance;
            got.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, gotInstance);
            if (gotInstance != instance)
                continue;
            found = true;
            EXPECT_EQ(got.getDataset()->compare(*sent.getDataset()), 0)
                << name.toStdString() << " differs from " << file;
        }
        EXPECT_TRUE(found) << file << " did not arrive";
    }
    ExpectFilesKept();
}

TEST_F(ArchiveSend, AnArchiveThatRefusesGivesTheRefusedOutcome) {
    Archive archive(dir_.filePath("received"), {"--refuse"});
    ASSERT_TRUE(archive.Running());
    const SendOutcome outcome = exports::SendToArchive(
        files_, ArchiveAt("ARCHIVE@127.0.0.1:" + std::to_string(archive.Port())));
    std::cout << "storescp --refuse:\n" << archive.Output() << std::flush;
    EXPECT_EQ(outcome.kind, SendOutcome::Kind::Refused);
    EXPECT_EQ(exports::TipKey(outcome), "IDS_EXPORT_DICOM_REFUSED");
    EXPECT_EQ(outcome.detail, "ARCHIVE@127.0.0.1:" + std::to_string(archive.Port()));
    ExpectFilesKept();
}

TEST_F(ArchiveSend, AnArchiveThatDropsTheAssociationGivesNotStored) {
    Archive archive(dir_.filePath("received"), {"--abort-after"});
    ASSERT_TRUE(archive.Running());
    const SendOutcome outcome = exports::SendToArchive(
        files_, ArchiveAt("ARCHIVE@127.0.0.1:" + std::to_string(archive.Port())));
    EXPECT_EQ(outcome.kind, SendOutcome::Kind::NotStored);
    EXPECT_EQ(outcome.notStored.size(), files_.size());
    EXPECT_EQ(exports::TipKey(outcome), "IDS_EXPORT_DICOM_NOT_STORED");
    ExpectFilesKept();
}

TEST_F(ArchiveSend, NothingListeningGivesTheUnreachableOutcome) {
    const int port = FreeLoopbackPort();
    ASSERT_FALSE(Listens(port));
    exports::SendOptions options;
    options.connectSeconds = 3;
    const SendOutcome outcome = exports::SendToArchive(
        files_, ArchiveAt("ARCHIVE@127.0.0.1:" + std::to_string(port)), options);
    EXPECT_EQ(outcome.kind, SendOutcome::Kind::Unreachable);
    EXPECT_EQ(exports::TipKey(outcome), "IDS_EXPORT_DICOM_UNREACHABLE");
    EXPECT_EQ(outcome.stored, 0);
    ExpectFilesKept();
}

TEST_F(ArchiveSend, SettingsThatNameNoUsableArchiveAreRefusedBeforeAnyConnection) {
    const struct {
        DicomSettings settings;
        SendOutcome::Kind kind;
        const char* tip;
    } cases[] = {
        {DicomSettings{}, SendOutcome::Kind::NotSet, "IDS_EXPORT_DICOM_NO_ARCHIVE"},
        {ArchiveAt("ARCHIVE127.0.0.1:104"), SendOutcome::Kind::Invalid,
         "IDS_EXPORT_DICOM_BAD_ARCHIVE"},
        // The tests run with MIRENDO_LOOPBACK_ONLY=1: never off this machine (a
        // documentation address, routed nowhere).
        {ArchiveAt("PACS@203.0.113.10:104"), SendOutcome::Kind::NotAllowed,
         "IDS_EXPORT_DICOM_BAD_ARCHIVE"},
    };
    for (const auto& c : cases) {
        const SendOutcome outcome = exports::SendToArchive(files_, c.settings);
        EXPECT_EQ(outcome.kind, c.kind) << c.settings.archiveText;
        EXPECT_EQ(exports::TipKey(outcome), c.tip);
    }
    // A file that is no DICOM file: named, nothing sent.
    const SendOutcome unreadable =
        exports::SendToArchive({visit_.pictures[0].path}, ArchiveAt("ARCHIVE@127.0.0.1:104"));
    EXPECT_EQ(unreadable.kind, SendOutcome::Kind::Unreadable);
    EXPECT_EQ(unreadable.detail, visit_.pictures[0].path);
    ExpectFilesKept();
}

TEST(ArchiveSetting, ParsesAeAtHostColonPort) {
    const struct {
        const char* text;
        bool valid;
        const char* ae;
        const char* host;
        int port;
    } cases[] = {
        {"PACS@127.0.0.1:104", true, "PACS", "127.0.0.1", 104},
        {" ARCHIVE @ pacs.clinic.example : 11112 ", true, "ARCHIVE", "pacs.clinic.example", 11112},
        {"MY AE@127.0.0.1:4242", true, "MY AE", "127.0.0.1", 4242},
        {"PACS127.0.0.1:104", false, "", "", 0},
        {"PACS@127.0.0.1", false, "", "", 0},
        {"@127.0.0.1:104", false, "", "", 0},
        {"SEVENTEENCHARSAET@127.0.0.1:104", false, "", "", 0},
        {"BACK\\SLASH@127.0.0.1:104", false, "", "", 0},
        {"PACS@127.0.0.1:0", false, "", "", 0},
        {"PACS@127.0.0.1:65536", false, "", "", 0},
        {"PACS@127.0.0.1:10x", false, "", "", 0},
        {"PACS@host name:104", false, "", "", 0},
        {"PACS@:104", false, "", "", 0},
    };
    for (const auto& c : cases) {
        const auto address = exports::ParseArchiveAddress(c.text);
        ASSERT_EQ(address.has_value(), c.valid) << c.text;
        if (!address)
            continue;
        EXPECT_EQ(address->aeTitle, c.ae);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
    }
}

TEST(ArchiveSetting, ReadFromSetupIni) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath("Setup.ini").toStdString();
    DicomSettings none = exports::ReadDicomSettings(ini);
    EXPECT_EQ(none.archive, DicomSettings::Archive::NotSet);
    EXPECT_EQ(none.ownAeTitle, "MIRENDO");
    EXPECT_EQ(none.sopClass, exports::DicomClass::DermoscopicPhotography);

    ASSERT_TRUE(platform::WriteIniString(ini, "dicom", "archive", "PACS@127.0.0.1:104"));
    ASSERT_TRUE(platform::WriteIniString(ini, "dicom", "ae_title", "SALON1"));
    ASSERT_TRUE(platform::WriteIniString(ini, "dicom", "class", "photographic"));
    DicomSettings set = exports::ReadDicomSettings(ini);
    EXPECT_EQ(set.archive, DicomSettings::Archive::Set);
    EXPECT_EQ(set.address.port, 104);
    EXPECT_EQ(set.ownAeTitle, "SALON1");
    EXPECT_EQ(set.sopClass, exports::DicomClass::VlPhotographic);

    ASSERT_TRUE(platform::WriteIniString(ini, "dicom", "archive", "PACS at the clinic"));
    ASSERT_TRUE(platform::WriteIniString(ini, "dicom", "ae_title", "WAY TOO LONG A TITLE"));
    DicomSettings bad = exports::ReadDicomSettings(ini);
    EXPECT_EQ(bad.archive, DicomSettings::Archive::Invalid);
    EXPECT_EQ(bad.archiveText, "PACS at the clinic");
    EXPECT_EQ(bad.ownAeTitle, "MIRENDO");
}
