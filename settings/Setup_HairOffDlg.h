#pragma once

#include "report/HairLossTypes.h"
#include "settings/HairLossPresetPage.h"

#include <QWidget>
#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The hair-loss presets page of the settings window: for each of the
// twelve types the hairs needed, the causes, the advice and the price in
// the current language. Loaded once when the page opens; one save writes
// them all.
class CSetup_HairOffDlg : public QWidget {
    Q_OBJECT
public:
    enum ControlId {
        IDC_SAVE = 1003,
        IDC_HEADER_TYPE_LEFT = 1197,
        IDC_HEADER_TYPE_RIGHT = 1198,
        IDC_HEADER_HAIRS_LEFT = 1199,
        IDC_HEADER_HAIRS_RIGHT = 1200,
        IDC_HEADER_CAUSES_LEFT = 1201,
        IDC_HEADER_CAUSES_RIGHT = 1202,
        IDC_HEADER_ADVICE_LEFT = 1203,
        IDC_HEADER_ADVICE_RIGHT = 1204,
        IDC_HEADER_PRICE_LEFT = 1205,
        IDC_HEADER_PRICE_RIGHT = 1206,
    };

    // The controls of one type's row.
    struct TypeControls {
        int captionId, neededHairsId, causesId, adviceId, priceId;
    };
    static const std::array<TypeControls, report::kHairLossTypeCount>& TypeControlIds();

    explicit CSetup_HairOffDlg(QWidget* parent = nullptr);

    void OnSave();

    // The fields of type 1..12.
    QLineEdit* NeededHairs(int type) const;
    QPlainTextEdit* Causes(int type) const;
    QPlainTextEdit* Advice(int type) const;
    QLineEdit* Price(int type) const;
    QLabel* Caption(int type) const;
    QPushButton* SaveButton() const { return save_; }

private:
    struct Row {
        QLabel* picture = nullptr;
        QLabel* caption = nullptr;
        QLineEdit* neededHairs = nullptr;
        QPlainTextEdit* causes = nullptr;
        QPlainTextEdit* advice = nullptr;
        QLineEdit* price = nullptr;
    };
    const Row& RowOf(int type) const;
    // The four fields of a row, in the page's order.
    static std::array<QWidget*, 4> FieldsOf(const Row& row);
    void ShowValues(const settings::HairLossPresetPage& page);
    settings::HairLossPresetPage FieldValues() const;

    std::array<Row, report::kHairLossTypeCount> rows_{};
    QPushButton* save_ = nullptr;
    int languageIndex_ = 0;
};
