#include "app/SampleRecords.h"

#include "platform/Log.h"
#include "records/CustomerRecord.h"
#include "records/ProductRecord.h"
#include "records/RecordColumns.h"
#include "records/RecordFiles.h"
#include "records/RecordStore.h"
#include "shell/Language.h"

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <thread>

namespace app {

namespace {

std::string Text(const char* key) {
    return GetLangTextUtf8(key);
}

std::string Sample(const char* nameKey) {
    return Text("IDS_SAMPLE_MARK") + Text(nameKey);
}

CustomerRecord SampleCustomer() {
    CustomerRecord c;
    c.Name = Sample("IDS_SAMPLE_CUSTOMER_NAME");
    c.Sex = "1"; // a woman, as the start page's walk-in customer
    c.Age = "34";
    c.Birthday = "1990/03/14";
    c.Phone = "000-0000-0000";
    c.Email = "sample@example.com";
    c.Address = Text("IDS_SAMPLE_CUSTOMER_ADDRESS");
    c.Remark = Text("IDS_SAMPLE_REMARK");
    return c;
}

// The keys of one sample product: type, name, price, what it does, how it
// is used; and its model, the same in every language.
struct SampleProductKeys {
    const char* type;
    const char* name;
    const char* price;
    const char* function;
    const char* course;
    const char* model;
};
constexpr SampleProductKeys kSampleProducts[] = {
    {"IDS_SAMPLE_PRODUCT1_TYPE", "IDS_SAMPLE_PRODUCT1_NAME", "IDS_SAMPLE_PRODUCT1_PRICE",
     "IDS_SAMPLE_PRODUCT1_FUNCTION", "IDS_SAMPLE_PRODUCT1_COURSE", "GS-200"},
    {"IDS_SAMPLE_PRODUCT2_TYPE", "IDS_SAMPLE_PRODUCT2_NAME", "IDS_SAMPLE_PRODUCT2_PRICE",
     "IDS_SAMPLE_PRODUCT2_FUNCTION", "IDS_SAMPLE_PRODUCT2_COURSE", "SR-30"},
    {"IDS_SAMPLE_PRODUCT3_TYPE", "IDS_SAMPLE_PRODUCT3_NAME", "IDS_SAMPLE_PRODUCT3_PRICE",
     "IDS_SAMPLE_PRODUCT3_FUNCTION", "IDS_SAMPLE_PRODUCT3_COURSE", "CM-150"},
};

ProductRecord SampleProduct(const SampleProductKeys& keys) {
    ProductRecord p;
    p.Type = Text(keys.type);
    p.Name = Sample(keys.name);
    p.Model = keys.model;
    p.Price = Text(keys.price);
    p.Function = Text(keys.function);
    p.Course = Text(keys.course) + " " + Text("IDS_SAMPLE_REMARK");
    return p;
}

constexpr int kNumberTries = 100;

// Adds `samples` to the store of `file` when it holds no record; how many
// were added.
template <typename Record>
int AddWhenEmpty(records::DatabaseFile file, records::TableSpec table,
                 std::span<const records::RecordColumn<Record>> columns,
                 std::span<const Record> samples) {
    // The store the program uses: the server Setup.ini names, or the file.
    const std::unique_ptr<records::RecordBackend> backend =
        records::MakeRecordBackend(file, std::move(table));
    if (!backend->Open().Ok())
        return 0; // logged by the store
    const records::StoreValue<std::size_t> count = backend->Count({});
    if (!count.Ok() || count.value != 0) {
        backend->Close();
        return 0;
    }
    records::RecordStore<Record> store(*backend, columns);
    int added = 0;
    std::string previous;
    for (Record record : samples) {
        // Numbers go by the millisecond: each sample waits for one of its
        // own (a record's files are told apart by it).
        for (int tries = 0; tries < kNumberTries; ++tries) {
            records::StoreValue<std::string> number = backend->NewRecordNumber();
            if (!number.Ok())
                break;
            record.Number = std::move(number.value);
            if (record.Number != previous)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (record.Number.empty() || record.Number == previous)
            continue;
        previous = record.Number;
        if (store.Add(record).Ok())
            ++added;
    }
    backend->Close();
    if (added != static_cast<int>(samples.size()))
        platform::Log(platform::LogLevel::Error, "records",
                      "not every sample record could be added to the store of " +
                          backend->Spec().table);
    return added;
}

} // namespace

SamplesAdded AddSampleRecords() {
    SamplesAdded added;
    const CustomerRecord customers[] = {SampleCustomer()};
    added.customers =
        AddWhenEmpty<CustomerRecord>(records::DatabaseFile::Customers, records::CustomerTable(),
                                     records::kCustomerColumns, customers);
    std::vector<ProductRecord> products;
    for (const SampleProductKeys& keys : kSampleProducts)
        products.push_back(SampleProduct(keys));
    added.products =
        AddWhenEmpty<ProductRecord>(records::DatabaseFile::Products, records::ProductTable(),
                                    records::kProductColumns, products);
    return added;
}

} // namespace app
