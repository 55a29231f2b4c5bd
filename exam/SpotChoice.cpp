#include "exam/SpotChoice.h"

#include "exam/ExamLayout.h"
#include "records/VisitSpots.h"
#include "shell/KeySwallower.h"
#include "shell/Language.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace exam {

namespace {

std::string TextOf(std::string_view key) {
    return GetLangTextUtf8(key);
}

QString SpotShown(const std::string& stored) {
    if (stored.empty())
        return GetLangText("IDS_SPOT_NONE");
    const std::string key = records::SpotTextKey(stored);
    return key.empty() ? QString::fromStdString(stored) : GetLangText(key);
}

} // namespace

SpotChoice::SpotChoice(QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)), box_(new QComboBox(this)) {
    setObjectName("spotChoice");
    box_->setObjectName("spotBox");
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->setFocusPolicy(Qt::ClickFocus);
    shell::TakeEnter(box_);
    caption_->setStyleSheet(QStringLiteral("color: white;"));
    box_->setStyleSheet(QStringLiteral(
        "QComboBox { background: rgb(187, 211, 238); color: #10263d; border: 1px solid "
        "rgb(90, 140, 200); border-radius: 4px; padding: 1px 6px; }"
        "QComboBox QAbstractItemView { background: white; color: #10263d;"
        " selection-background-color: rgb(40, 120, 200); selection-color: white; }"));
    connect(box_, &QComboBox::activated, this, [this](int) { Take(box_->currentText()); });
    connect(box_->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Take(box_->currentText()); });
    ApplyTexts();
}

void SpotChoice::ApplyTexts() {
    caption_->setText(GetLangText("IDS_SPOT"));
    box_->blockSignals(true);
    box_->clear();
    box_->addItem(GetLangText("IDS_SPOT_NONE"), QString());
    for (const std::string& spot : records::NamedSpots())
        box_->addItem(SpotShown(spot), QString::fromStdString(spot));
    box_->blockSignals(false);
    ShowSpot(spot_);
}

void SpotChoice::ShowSpot(const std::string& stored) {
    spot_ = stored;
    box_->blockSignals(true);
    const int index = box_->findData(QString::fromStdString(stored));
    if (index >= 0)
        box_->setCurrentIndex(index);
    else
        box_->setEditText(SpotShown(stored));
    box_->blockSignals(false);
}

void SpotChoice::Commit() {
    if (box_->currentText() != SpotShown(spot_))
        ShowSpot(records::SpotKeyOf(box_->currentText().toStdString(), TextOf));
}

QString SpotChoice::ShownText() const {
    return box_->currentText();
}

void SpotChoice::Take(const QString& text) {
    const std::string stored = records::SpotKeyOf(text.toStdString(), TextOf);
    ShowSpot(stored);
    emit spotChosen(QString::fromStdString(stored));
}

void SpotChoice::resizeEvent(QResizeEvent*) {
    caption_->setGeometry(0, 0, width(), kSpotRowHeight);
    box_->setGeometry(0, kSpotRowHeight, width(), kSpotRowHeight);
}

} // namespace exam
