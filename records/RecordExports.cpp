#include "records/RecordExports.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "records/CustomerFields.h"
#include "records/RecordColumns.h"
#include "records/RecordFiles.h"
#include "records/RecordStore.h"
#include "shell/Boxes.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

namespace records {

exports::TextOf ProgramTexts() {
    return [](std::string_view key) { return GetLangTextUtf8(key); };
}

exports::Customer ExportCustomerOf(const CustomerRecord& customer) {
    exports::Customer out;
    out.number = customer.Number;
    out.name = customer.Name;
    if (customer.Sex == kSexMen || IsMenDisplayText(customer.Sex))
        out.sex = exports::Sex::Male;
    else if (customer.Sex == kSexWomen || customer.Sex == GetLangTextUtf8("IDS_MEMBER_SEX_WOMEN"))
        out.sex = exports::Sex::Female;
    out.age = customer.Age;
    if (const std::optional<QDate> birthday = ParseBirthday(customer.Birthday))
        out.birthDate = birthday->toString("yyyy-MM-dd").toStdString();
    out.phone = customer.Phone;
    out.email = customer.Email;
    out.address = customer.Address;
    out.operatorName = customer.Operator;
    out.remark = customer.Remark;
    return out;
}

exports::Product ExportProductOf(const ProductRecord& product) {
    return {product.Number, product.Type,     product.Name,  product.Model,
            product.Price,  product.Function, product.Course};
}

void AddCatalogueDetails(std::vector<exports::Product>& products) {
    if (products.empty())
        return;
    const std::unique_ptr<RecordBackend> backend =
        MakeRecordBackend(DatabaseFile::Products, ProductTable());
    const RecordStore<ProductRecord> catalogue(*backend, kProductColumns);
    const StoreOutcome opened = backend->Open();
    const StoreValue<std::size_t> count =
        opened.Ok() ? backend->Count({}) : StoreValue<std::size_t>{opened};
    const StoreValue<std::vector<StoredRow>> rows =
        count.Ok() ? backend->Rows({}, 0, count.value)
                   : StoreValue<std::vector<StoredRow>>{count.outcome};
    backend->Close();
    if (!rows.Ok()) {
        platform::Log(platform::LogLevel::Error, "export",
                      "the catalogue cannot be read for the products' particulars: " +
                          rows.outcome.message);
        return;
    }
    for (exports::Product& product : products)
        for (const StoredRow& row : rows.value) {
            const ProductRecord record = catalogue.RecordOf(row);
            if (record.Name == product.name && product.model.empty()) {
                product = ExportProductOf(record);
                break;
            }
        }
}

std::string ExportsFolder() {
    return platform::JoinPath(theApp.RecordFilesFolder(), "Exports");
}

void ShowCsvTip(const exports::CsvFileOutcome& outcome) {
    if (outcome.Written())
        ShowTip(GetLangText("IDS_EXPORT_CSV_SAVED") + QString::fromStdString(outcome.path));
    else
        ShowTip(GetLangText("IDS_EXPORT_FAILED") + QString::fromStdString(outcome.detail));
}

} // namespace records
