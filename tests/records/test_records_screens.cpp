// The record windows as the operator sees them: every text fits its
// control and no controls overlap, in all four languages; and screenshots
// with a few realistic records (saved when MIRENDO_SCREENSHOT_DIR is set).
#include "platform/Paths.h"
#include "records/ProductDlg.h"
#include "records/ProductListDlg.h"
#include "records/Product_DetailsDlg.h"
#include "records/RecordFiles.h"
#include "records/UserDataDlg.h"
#include "records/UserData_DetailsDlg.h"
#include "shell/Language.h"
#include "skin/SkinnedDialogFrame.h"
#include "tests/records/RecordSamples.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Texts of labels, buttons and list headers that do not fit, and pairs of
// visible controls that overlap.
std::vector<std::string> LayoutProblems(QWidget* window) {
    std::vector<std::string> problems;
    const auto name = [](const QWidget* w) { return w->objectName().toStdString(); };
    // A framed window's controls lie on its client area (the frame's own
    // painter covers the whole window by design).
    if (auto* framed = qobject_cast<CSkinnedDialogFrame*>(window))
        window = framed->Client();
    QList<QWidget*> controls;
    for (QObject* child : window->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden())
            controls << w;
    for (QWidget* w : controls) {
        const QFontMetrics fm(w->font());
        int needed = 0;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            needed = fm.horizontalAdvance(text) + 2;
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            text = radio->text();
            needed = fm.horizontalAdvance(text) + 26;
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text();
            needed = fm.horizontalAdvance(text) + 16;
        }
        if (text.contains("Not found"))
            problems.push_back(name(w) + " shows 'Not found'");
        if (needed > w->width())
            problems.push_back(name(w) + " cuts '" + text.toStdString() + "' (" +
                               std::to_string(needed) + " > " + std::to_string(w->width()) + ")");
        if (fm.height() > w->height() + 2 && !text.isEmpty())
            problems.push_back(name(w) + " is too low for its font");
        if (auto* list = qobject_cast<QTableWidget*>(w)) {
            QHeaderView* header = list->horizontalHeader();
            const QFontMetrics hfm(header->font());
            for (int c = 0; c < list->columnCount(); ++c) {
                if (list->isColumnHidden(c))
                    continue;
                const QString title = list->horizontalHeaderItem(c)->text();
                if (title.contains("Not found"))
                    problems.push_back(name(w) + " header shows 'Not found'");
                if (hfm.horizontalAdvance(title) + 8 > header->sectionSize(c))
                    problems.push_back(name(w) + " header cuts '" + title.toStdString() + "'");
            }
        }
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                problems.push_back(name(controls[i]) + " overlaps " + name(controls[j]));
    for (QWidget* w : controls)
        if (!window->rect().contains(w->geometry()))
            problems.push_back(name(w) + " lies outside the window");
    return problems;
}

void ExpectTidy(QWidget* window, int language) {
    for (const std::string& problem : LayoutProblems(window))
        ADD_FAILURE() << "language " << language << ", " << window->metaObject()->className()
                      << ": " << problem;
}

void ShootAll(int language, const std::string& suffix, const SampleData& samples) {
    TestDataFolder data(language);
    ModalDriver boxes;
    StoreSamples(data, samples);

    CustomerRecord current;
    int flag = 0;
    CUserDataDlg customers(&current, &flag);
    customers.show();
    customers.List()->selectRow(1);
    ExpectTidy(&customers, language);
    EXPECT_TRUE(SaveScreenshot(&customers, QString::fromStdString("records_customers_" + suffix)));

    WhenModal<CUserData_DetailsDlg>(boxes, [&](CUserData_DetailsDlg* details) {
        ExpectTidy(details, language);
        EXPECT_TRUE(
            SaveScreenshot(details, QString::fromStdString("records_customer_details_" + suffix)));
        details->reject();
    });
    customers.OnModify();
    customers.reject();

    CProductDlg catalogue;
    catalogue.show();
    catalogue.List()->selectRow(1);
    ExpectTidy(&catalogue, language);
    EXPECT_TRUE(SaveScreenshot(&catalogue, QString::fromStdString("records_products_" + suffix)));
    WhenModal<CProduct_DetailsDlg>(boxes, [&](CProduct_DetailsDlg* details) {
        ExpectTidy(details, language);
        EXPECT_TRUE(
            SaveScreenshot(details, QString::fromStdString("records_product_details_" + suffix)));
        details->reject();
    });
    catalogue.OnModify();
    catalogue.reject();

    ProductRecord chosen;
    CProductListDlg picker(&chosen);
    picker.show();
    picker.List()->selectRow(1);
    ExpectTidy(&picker, language);
    EXPECT_TRUE(
        SaveScreenshot(&picker, QString::fromStdString("records_product_picker_" + suffix)));
    picker.reject();
    EXPECT_TRUE(boxes.Tips().empty());
}

} // namespace

TEST(RecordScreens, EnglishWithSampleRecords) {
    ShootAll(2, "en", EnglishSamples());
}

TEST(RecordScreens, SimplifiedChineseWithSampleRecords) {
    ShootAll(0, "zh_hans", ChineseSamples());
}

TEST(RecordScreens, TraditionalChineseAndKoreanTextsFit) {
    for (int language : {1, 3}) {
        TestDataFolder data(language);
        ModalDriver boxes;
        CustomerRecord current;
        int flag = 0;
        CUserDataDlg customers(&current, &flag);
        customers.show();
        ExpectTidy(&customers, language);
        const char* suffix = language == 1 ? "zh_hant" : "ko";
        SaveScreenshot(&customers, QString("records_customers_") + suffix);
        CUserData_DetailsDlg details(CUserData_DetailsDlg::kAdd, {}, &customers);
        details.show();
        ExpectTidy(&details, language);
        SaveScreenshot(&details, QString("records_customer_details_") + suffix);
        details.reject();
        customers.reject();
        CProductDlg catalogue;
        catalogue.show();
        ExpectTidy(&catalogue, language);
        SaveScreenshot(&catalogue, QString("records_products_") + suffix);
        CProduct_DetailsDlg productDetails(CProduct_DetailsDlg::kAdd, {}, &catalogue);
        productDetails.show();
        ExpectTidy(&productDetails, language);
        SaveScreenshot(&productDetails, QString("records_product_details_") + suffix);
        productDetails.reject();
        catalogue.reject();
        ProductRecord chosen;
        CProductListDlg picker(&chosen);
        picker.show();
        ExpectTidy(&picker, language);
        SaveScreenshot(&picker, QString("records_product_picker_") + suffix);
        picker.reject();
    }
}
