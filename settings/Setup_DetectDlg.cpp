#include "settings/Setup_DetectDlg.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "records/PhotoFrame.h"
#include "records/RecordFiles.h"
#include "records/StoreTips.h"
#include "settings/DetectDetailsDlg.h"
#include "settings/KnowledgeFields.h"
#include "settings/SettingsPage.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cerrno>
#include <unistd.h>

namespace {

// Layout of the page, dialog units.
const std::vector<ControlPlace> kLayout = {
    {CSetup_DetectDlg::IDC_ADD, 32, 10, 74, 23, "IDS_ADD"},
    {CSetup_DetectDlg::IDC_MODIFY, 108, 10, 74, 23, "IDS_MODEFY"},
    {CSetup_DetectDlg::IDC_DELETE, 184, 10, 74, 23, "IDS_DELETE"},
    // Each label ends a few units short of its field.
    {CSetup_DetectDlg::IDC_CATEGORY_LABEL, 32, 42, 68, 21, "IDS_ZZ_TYPE"},
    {CSetup_DetectDlg::IDC_CATEGORY, 105, 43, 138, 19},
    {CSetup_DetectDlg::IDC_LIST, 32, 72, 211, 301},
    {CSetup_DetectDlg::IDC_TYPE_LABEL, 340, 8, 72, 19, "IDS_ZZ_TYPE"},
    {CSetup_DetectDlg::IDC_CONCLUSION_LABEL, 340, 36, 72, 19, "IDS_SETUP_CONCLUSION"},
    {CSetup_DetectDlg::IDC_CAUSES_LABEL, 340, 101, 72, 19, "IDS_RESON"},
    {CSetup_DetectDlg::IDC_ADVICE_LABEL, 340, 186, 72, 19, "IDS_SUGGEST"},
    {CSetup_DetectDlg::IDC_PICTURE_LABEL, 340, 275, 72, 19, "IDS_SETUP_PROBLEM_IMAGE"},
    {CSetup_DetectDlg::IDC_TYPE, 418, 8, 257, 19},
    // Three lines of conclusion, four of causes and advice, in the label
    // font (made whole lines once the fonts are set).
    {CSetup_DetectDlg::IDC_CONCLUSION, 418, 36, 257, 60},
    {CSetup_DetectDlg::IDC_CAUSES, 418, 101, 257, 78},
    {CSetup_DetectDlg::IDC_ADVICE, 418, 186, 257, 78},
    {CSetup_DetectDlg::IDC_PICTURE, 418, 275, 229, 137},
};
constexpr int kRowHeight = 30, kRowTextHeight = 16;

} // namespace

CSetup_DetectDlg::CSetup_DetectDlg(QWidget* parent)
    : QWidget(parent), languageIndex_(theApp.LanguageIndex),
      knowledge_(records::ProgramKnowledge(languageIndex_)) {
    settings::SetUpSettingsPage(this);

    QPushButton* add = MakeRecordButton(this, IDC_ADD);
    QPushButton* modify = MakeRecordButton(this, IDC_MODIFY);
    QPushButton* remove = MakeRecordButton(this, IDC_DELETE);
    for (int id : {IDC_CATEGORY_LABEL, IDC_TYPE_LABEL, IDC_CONCLUSION_LABEL, IDC_CAUSES_LABEL,
                   IDC_ADVICE_LABEL, IDC_PICTURE_LABEL})
        MakeRecordLabel(this, id);
    categories_ = new QComboBox(this);
    TagControl(categories_, IDC_CATEGORY);
    categories_->setView(new QListView(categories_));
    list_ = new CMyListCtrl(this);
    TagControl(list_, IDC_LIST);
    type_ = MakeRecordEdit(this, IDC_TYPE, true);
    conclusion_ = settings::MakeKnowledgeTextField(this, IDC_CONCLUSION, true);
    causes_ = settings::MakeKnowledgeTextField(this, IDC_CAUSES, true);
    advice_ = settings::MakeKnowledgeTextField(this, IDC_ADVICE, true);
    picture_ = new records::PhotoFrame(this);
    TagControl(picture_, IDC_PICTURE);

    PlaceControls(this, kLayout);
    ApplyRecordFonts(this);
    for (QPlainTextEdit* field : {conclusion_, causes_, advice_})
        settings::FitToWholeLines(field);
    ApplyControlTexts(this, kLayout);
    for (int category = 0; category < records::kKnowledgeCategoryCount; ++category)
        categories_->addItem(GetLangText(records::KnowledgeTitleKey(category)));
    categories_->setCurrentIndex(0);
    SetUpRecordList(list_, {{nullptr, 0}, {"IDS_DETECT_TYPE_COLUMN", 1.0}}, kRowHeight,
                    kRowTextHeight, false);

    if (const records::StoreOutcome opened = knowledge_.Open(); !opened.Ok()) {
        records::ShowStoreFailure(opened);
    } else {
        for (int category = 0; category < records::kKnowledgeCategoryCount; ++category) {
            ReloadCategory(category);
            // What another station changes shows here as well.
            knowledge_.Table(category)->Watch([this, category](const records::TableChange& c) {
                if (!c.remote)
                    return;
                ReloadCategory(category);
                if (category == category_) {
                    FillList();
                    ClearPreview();
                }
            });
        }
    }
    FillList();

    connect(add, &QPushButton::clicked, this, &CSetup_DetectDlg::OnAdd);
    connect(modify, &QPushButton::clicked, this, &CSetup_DetectDlg::OnModify);
    connect(remove, &QPushButton::clicked, this, &CSetup_DetectDlg::OnDelete);
    connect(categories_, &QComboBox::activated, this, &CSetup_DetectDlg::ChooseCategory);
    connect(list_, &QTableWidget::itemSelectionChanged, this,
            &CSetup_DetectDlg::OnSelectionChanged);
}

void CSetup_DetectDlg::ReloadCategory(int category) {
    records::StoreValue<std::vector<records::KnowledgeRecord>> loaded = knowledge_.Load(category);
    if (!loaded.Ok()) {
        records::ShowStoreFailure(loaded.outcome);
        return;
    }
    entries_[static_cast<size_t>(category)] = std::move(loaded.value);
}

const std::vector<records::KnowledgeRecord>& CSetup_DetectDlg::Entries(int category) const {
    static const std::vector<records::KnowledgeRecord> kNone;
    return records::IsKnowledgeCategory(category) ? entries_[static_cast<size_t>(category)] : kNone;
}

void CSetup_DetectDlg::FillList() {
    const QSignalBlocker quiet(list_);
    list_->clearContents();
    list_->setRowCount(0);
    for (const records::KnowledgeRecord& entry : Entries(category_))
        AppendRecordListRow(list_, {entry.type}, Qt::AlignCenter);
}

void CSetup_DetectDlg::ClearPreview() {
    type_->clear();
    conclusion_->clear();
    causes_->clear();
    advice_->clear();
    shownPicture_.clear();
    picture_->SetPath({});
}

void CSetup_DetectDlg::ChooseCategory(int category) {
    if (!records::IsKnowledgeCategory(category))
        return;
    if (categories_->currentIndex() != category)
        categories_->setCurrentIndex(category);
    category_ = category;
    FillList();
    ClearPreview();
}

void CSetup_DetectDlg::OnSelectionChanged() {
    const int row = FirstSelectedRow(list_);
    if (row < 0 || row >= list_->rowCount())
        return;
    ShowEntry(row);
}

void CSetup_DetectDlg::ShowEntry(int row) {
    const std::vector<records::KnowledgeRecord>& entries = Entries(category_);
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return;
    const records::KnowledgeRecord& entry = entries[static_cast<size_t>(row)];
    type_->setText(QString::fromStdString(entry.type));
    conclusion_->setPlainText(QString::fromStdString(entry.jielun));
    causes_->setPlainText(QString::fromStdString(entry.yuanyin));
    advice_->setPlainText(QString::fromStdString(entry.jianyi));
    shownPicture_ = records::KnowledgePicturePath(theApp.ProgramFolder, entry.wentitu);
    if (!platform::IsRegularFile(shownPicture_))
        shownPicture_.clear();
    picture_->SetPath(shownPicture_);
}

int CSetup_DetectDlg::RowOfType(const std::string& type) const {
    for (int row = 0; row < list_->rowCount(); ++row)
        if (const QTableWidgetItem* item = list_->item(row, 1);
            item && item->text().toStdString() == type)
            return row;
    return -1;
}

void CSetup_DetectDlg::RemovePictureIfUnnamed(const std::string& path) {
    if (records::KnowledgePictureNamed(knowledge_, theApp.ProgramFolder, path))
        return;
    if (::unlink(path.c_str()) != 0)
        platform::Log(platform::LogLevel::Error, "file",
                      "cannot remove the unused picture " + path + ": " +
                          platform::ErrorText(errno));
}

bool CSetup_DetectDlg::ListShowsType(const std::string& type) const {
    return RowOfType(type) >= 0;
}

void CSetup_DetectDlg::ShowFailure(const records::StoreOutcome& outcome, const char* tipKey) {
    if (outcome.status == records::StoreStatus::Conflict) {
        // Changed or open at another station: nothing written over; the
        // list shows the entries as they are now when the operator asks.
        if (AskConfirm(GetLangText("IDS_RECORD_CHANGED_ELSEWHERE")) == 1) {
            ReloadCategory(category_);
            FillList();
            ClearPreview();
        }
        return;
    }
    // The database's own words, then what was not done.
    records::ShowStoreFailure(outcome);
    ShowTip(GetLangText(outcome.serverUnreachable ? "IDS_SERVER_UNREACHABLE" : tipKey));
}

bool CSetup_DetectDlg::RefusedAsReadOnly() const {
    if (!knowledge_.IsReadOnly())
        return false;
    ShowTip(GetLangText("IDS_KNOWLEDGE_READ_ONLY") +
            QString::fromStdString(records::DatabaseFilePath(records::DatabaseFile::Knowledge)));
    return true;
}

void CSetup_DetectDlg::OnAdd() {
    if (RefusedAsReadOnly())
        return;
    CDetectDetailsDlg editor(CDetectDetailsDlg::kAdd, category_, records::KnowledgeRecord{}, this);
    editor.exec();
}

void CSetup_DetectDlg::OnModify() {
    const int row = FirstSelectedRow(list_);
    const std::vector<records::KnowledgeRecord>& entries = Entries(category_);
    if (row < 0 || row >= static_cast<int>(entries.size()) || RefusedAsReadOnly())
        return;
    CDetectDetailsDlg editor(CDetectDetailsDlg::kModify, category_,
                             entries[static_cast<size_t>(row)], this);
    editor.exec();
}

void CSetup_DetectDlg::OnDelete() {
    const int row = FirstSelectedRow(list_);
    if (row < 0 || row >= list_->rowCount() || RefusedAsReadOnly())
        return;
    if (AskConfirm(GetLangText("IDS_DELETE_MAKESURE")) != 1)
        return;
    const std::string type = list_->item(row, 1)->text().toStdString();
    if (const records::StoreOutcome deleted = knowledge_.Delete(category_, type); !deleted.Ok()) {
        ShowFailure(deleted, "IDS_OPEN_DATA_FAILED");
        return;
    }
    std::vector<records::KnowledgeRecord>& entries = entries_[static_cast<size_t>(category_)];
    if (row < static_cast<int>(entries.size()))
        entries.erase(entries.begin() + row);
    list_->removeRow(row);
}

bool CSetup_DetectDlg::AddEntry(const records::KnowledgeRecord& record) {
    if (ListShowsType(record.type)) {
        ShowTip(GetLangText("IDS_TYPE_EXIST"));
        return false;
    }
    const records::StoreValue<records::KnowledgeRecord> added = knowledge_.Insert(record);
    if (!added.Ok()) {
        ShowFailure(added.outcome, "IDS_OPEN_DATA_FAILED");
        return false;
    }
    entries_[static_cast<size_t>(category_)].push_back(added.value);
    AppendRecordListRow(list_, {record.type}, Qt::AlignCenter);
    return true;
}

bool CSetup_DetectDlg::ChangeEntry(const records::KnowledgeRecord& record) {
    const int row = RowOfType(record.type);
    if (row < 0) {
        ShowTip(GetLangText("IDS_MODIFY_FAILED"));
        return false;
    }
    // The list changes only once the database holds the change, so it never
    // shows a text that is not stored.
    const records::StoreValue<records::KnowledgeRecord> changed = knowledge_.Update(record);
    if (!changed.Ok()) {
        ShowFailure(changed.outcome, "IDS_MODIFY_FAILED");
        return false;
    }
    entries_[static_cast<size_t>(category_)][static_cast<size_t>(row)] = changed.value;
    ShowEntry(row);
    return true;
}
