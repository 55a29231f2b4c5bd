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

struct SampleData {
    std::vector<CustomerRecord> customers;
    std::vector<ProductRecord> products;
};

CustomerRecord Person(const char* number, const char* name, const char* sex, const char* age,
                      const char* birthday, const char* phone, const char* email,
                      const char* address, const char* op, const char* remark) {
    return {number, name, sex, age, birthday, phone, email, address, op, remark, {}};
}

SampleData EnglishSamples() {
    return {
        {Person("20240304091522118", "Emily Carter", "1", "34", "1990/03/14", "(555) 201-4478",
                "emily.carter@example.com", "48 Maple Avenue", "Dr. Lin", "Thinning at the crown"),
         Person("20240304102210045", "James Whitfield", "0", "52", "1972/11/02", "(555) 318-9021",
                "j.whitfield@example.com", "7 Harbour Lane", "Dr. Lin", "Receding hairline"),
         Person("20240305143001297", "Sofia Moreno", "1", "28", "1996/06/21", "(555) 420-1187",
                "sofia.m@example.com", "112 Elm Street", "Anna Reid", "Oily scalp, dandruff"),
         Person("20240306110545063", "Daniel Brooks", "0", "41", "1983/01/09", "(555) 774-3310",
                "dbrooks@example.com", "23 Cedar Court", "Anna Reid", "Follow-up in 4 weeks"),
         Person("20240307160812384", "Grace Liu", "1", "46", "1978/09/30", "(555) 602-5521",
                "grace.liu@example.com", "9 Willow Road", "Dr. Lin", "Sensitive scalp"),
         Person("20240308093314902", "Michael Chen", "0", "37", "1987/12/05", "(555) 915-2046",
                "m.chen@example.com", "305 Oak Drive", "Tom Hayes", "Dry, itchy scalp")},
        {{"", "Shampoo", "Ginger Root Shampoo", "GS-200", "128.00",
          "Cleanses gently and strengthens the roots to reduce hair fall.",
          "Daily: massage into wet hair for 3 minutes, then rinse.", ""},
         {"", "Serum", "Scalp Revitalising Serum", "SR-30", "268.00",
          "Nourishes follicles and improves scalp circulation.",
          "Apply 1 ml to the scalp every evening for 8 weeks.", ""},
         {"", "Conditioner", "Silk Protein Conditioner", "SP-250", "98.00",
          "Smooths the hair shaft and reduces breakage.",
          "After shampoo, leave on for 2 minutes, then rinse.", ""},
         {"", "Tonic", "Herbal Hair Tonic", "HT-100", "158.00",
          "Soothes an irritated scalp and balances oil.",
          "Spray on the scalp twice a day and massage in.", ""},
         {"", "Mask", "Purifying Clay Scalp Mask", "CM-150", "188.00",
          "Draws out excess oil and clears blocked follicles.",
          "Once a week: leave on for 10 minutes, then rinse.", ""}}};
}

SampleData ChineseSamples() {
    return {{Person("20240304091522118", "王芳", "1", "34", "1990/03/14", "138 0013 8000",
                    "wangfang@example.com", "北京市朝阳区建国路88号", "林医生", "头顶发量稀疏"),
             Person("20240304102210045", "李建国", "0", "52", "1972/11/02", "139 1122 3344",
                    "lijianguo@example.com", "上海市徐汇区漕溪路12号", "林医生", "发际线后移"),
             Person("20240305143001297", "张丽", "1", "28", "1996/06/21", "137 2233 4455",
                    "zhangli@example.com", "广州市天河区体育西路5号", "周护士", "头皮油腻、头屑多"),
             Person("20240306110545063", "陈伟", "0", "41", "1983/01/09", "136 5566 7788",
                    "chenwei@example.com", "深圳市南山区科技园3栋", "周护士", "四周后复查"),
             Person("20240307160812384", "刘洋", "1", "46", "1978/09/30", "135 6677 8899",
                    "liuyang@example.com", "杭州市西湖区文三路20号", "林医生", "头皮敏感"),
             Person("20240308093314902", "赵磊", "0", "37", "1987/12/05", "133 7788 9900",
                    "zhaolei@example.com", "成都市锦江区春熙路9号", "吴医生", "头皮干燥发痒")},
            {{"", "洗发水", "生姜防脱洗发水", "GS-200", "128.00",
              "温和清洁头皮，强健发根，减少脱发。", "每日一次，湿发后按摩三分钟再冲净。", ""},
             {"", "精华液", "头皮活力精华液", "SR-30", "268.00", "滋养毛囊，促进头皮血液循环。",
              "每晚取1毫升涂于头皮，连续使用八周。", ""},
             {"", "护发素", "蚕丝蛋白护发素", "SP-250", "98.00", "顺滑发丝，减少断发。",
              "洗发后涂抹，停留两分钟后冲净。", ""},
             {"", "育发液", "草本育发液", "HT-100", "158.00", "舒缓头皮不适，平衡油脂分泌。",
              "每日两次喷于头皮并按摩吸收。", ""},
             {"", "头皮膜", "净化泥头皮膜", "CM-150", "188.00", "吸附多余油脂，疏通毛囊。",
              "每周一次，停留十分钟后冲净。", ""}}};
}

const QColor kShirts[] = {QColor(196, 64, 92), QColor(48, 86, 140),  QColor(232, 150, 60),
                          QColor(60, 120, 90), QColor(150, 90, 170), QColor(80, 80, 96)};
const QColor kHair[] = {QColor(60, 40, 30), QColor(90, 90, 90), QColor(30, 25, 25),
                        QColor(70, 50, 35), QColor(20, 20, 20), QColor(40, 35, 30)};
const QColor kBottles[] = {QColor(210, 140, 40), QColor(40, 120, 200), QColor(200, 90, 140),
                           QColor(60, 150, 90), QColor(120, 110, 100)};

// Stores the samples with their photos in the test's data folder.
SampleData StoreSamples(const TestDataFolder& data, SampleData samples) {
    const std::string customers = EnsureDatabaseFile(DatabaseFile::Customers);
    const std::string products = EnsureDatabaseFile(DatabaseFile::Products);
    for (size_t i = 0; i < samples.customers.size(); ++i) {
        CustomerRecord& r = samples.customers[i];
        const std::string shot = MakePortraitPhoto(
            data.File("camera/customer" + std::to_string(i) + ".jpg"), kShirts[i], kHair[i]);
        r.Photo = *StoreRecordPhoto(shot, CustomerPhotoFolder(), r.Name, r.Number);
        InsertCustomerRow(customers, r);
    }
    for (size_t i = 0; i < samples.products.size(); ++i) {
        ProductRecord& r = samples.products[i];
        r.Number = "2024061014" + std::to_string(10 + i) + "00125";
        const std::string shot =
            MakeProductPhoto(data.File("camera/product" + std::to_string(i) + ".png"), kBottles[i],
                             QString::fromStdString(r.Model));
        r.Photo = *StoreRecordPhoto(shot, ProductPhotoFolder(), r.Name, r.Number);
        InsertProductRow(products, r);
    }
    return samples;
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
