#include "tests/detect/DetectTestSupport.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "records/KnowledgeBase.h"
#include "records/RecordFiles.h"
#include "shell/ShippedPictures.h"
#include "shell/VelarixApp.h"
#include "skin/SkinnedDialogFrame.h"
#include "tests/records/RecordsTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <stdexcept>

namespace {

CustomerRecord SampleCustomer() {
    CustomerRecord c;
    c.Number = "20240315093000";
    c.Name = "Li Na";
    c.Sex = "Female";
    c.Age = "34";
    return c;
}

} // namespace

DetectFixture::DetectFixture(int languageIndex, bool chosenCustomer) : data_(languageIndex) {
    CustomerRecord customer = chosenCustomer ? SampleCustomer() : CustomerRecord{};
    if (!chosenCustomer)
        customer.Name = "Customer";
    Begin(customer, chosenCustomer);
}

DetectFixture::DetectFixture(int languageIndex, const CustomerRecord& customer)
    : data_(languageIndex) {
    Begin(customer, true);
}

void DetectFixture::Begin(const CustomerRecord& customer, bool chosen) {
    shell::InstallShippedPictures(theApp.ProgramFolder);
    session_ = std::make_unique<session::ExamSession>(customer, chosen, theApp.GuestImageRoot);
    snapshot_ = TakeSnapshot("Obvious follicle blockage.bmp", "20240315142800.bmp");
}

DetectFixture::~DetectFixture() = default;

std::string DetectFixture::TakeSnapshot(const std::string& problemPicture,
                                        const std::string& name) {
    std::string bytes;
    const std::string source =
        platform::JoinPath(theApp.ProgramFolder, "PreSetting", "image", problemPicture);
    if (!platform::ReadWholeFile(source, bytes))
        throw std::runtime_error("no picture " + source);
    const std::string path = platform::JoinPath(session_->CustomerFolder(), name);
    if (!platform::WriteFileAtomically(path, bytes))
        throw std::runtime_error("cannot write " + path);
    session_->AddSnapshot(path);
    return path;
}

std::vector<records::KnowledgeRecord> DetectFixture::Entries(int category) const {
    records::KnowledgeStore knowledge = records::ProgramKnowledge(theApp.LanguageIndex);
    if (!knowledge.Open().Ok())
        throw std::runtime_error("no knowledge base");
    auto entries = knowledge.Load(category);
    if (!entries.Ok())
        throw std::runtime_error(entries.outcome.message);
    return entries.value;
}

void DetectFixture::AddProducts() {
    const std::string db = records::EnsureDatabaseFile(records::DatabaseFile::Products);
    const std::string folder = records::ProductPhotoFolder();
    InsertProductRow(
        db,
        {"20240301100000", "Scalp care", "Purifying Scalp Serum", "PS-120", "168.00",
         "Loosens sebum plugs and calms the follicle openings; light, "
         "non-greasy.",
         "Apply to the parting every evening for six weeks, massage in gently.",
         MakeProductPhoto(platform::JoinPath(folder, "serum.bmp"), QColor(40, 140, 120), "Serum")});
    InsertProductRow(db, {"20240301100100", "Shampoo", "Balancing Shampoo", "BS-300", "98.00",
                          "Cleans without drying; for oily roots.", "Daily or every other day.",
                          MakeProductPhoto(platform::JoinPath(folder, "shampoo.bmp"),
                                           QColor(60, 110, 190), "Shampoo")});
}

std::vector<std::string> LayoutProblems(QWidget* window) {
    std::vector<std::string> problems;
    const auto name = [](const QWidget* w) { return w->objectName().toStdString(); };
    // A framed window's controls stand on its client area; the frame's own
    // painter covers the whole window by design.
    if (auto* framed = qobject_cast<CSkinnedDialogFrame*>(window))
        window = framed->Client();
    QList<QWidget*> controls;
    for (QObject* child : window->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden() && !w->isWindow())
            controls << w;
    for (QWidget* w : controls) {
        const QFontMetrics fm(w->font());
        QString text;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            needed = fm.horizontalAdvance(text) + 2;
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text();
            needed = fm.horizontalAdvance(text) + 12;
        }
        if (text.contains("Not found"))
            problems.push_back(name(w) + " shows 'Not found'");
        if (needed > w->width())
            problems.push_back(name(w) + " cuts '" + text.toStdString() + "' (" +
                               std::to_string(needed) + " > " + std::to_string(w->width()) + ")");
        if (!text.isEmpty() && fm.height() > w->height() + 2)
            problems.push_back(name(w) + " is too low for its font");
        if (!window->rect().contains(w->geometry()))
            problems.push_back(name(w) + " lies outside the window");
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            if (qobject_cast<QGroupBox*>(controls[i]) || qobject_cast<QGroupBox*>(controls[j]))
                continue;
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                problems.push_back(name(controls[i]) + " overlaps " + name(controls[j]));
        }
    return problems;
}

std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& n : QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name))
        names.push_back(n.toStdString());
    return names;
}
