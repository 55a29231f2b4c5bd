// The demo's sample records: a sample customer and three sample products in
// the language chosen, each marked as a sample, added only to an empty
// register or catalogue.
#include "app/SampleRecords.h"
#include "records/CustomerRecord.h"
#include "records/ProductRecord.h"
#include "records/RecordColumns.h"
#include "records/RecordFiles.h"
#include "records/RecordStore.h"
#include "records/SqliteBackend.h"
#include "shell/Language.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

namespace {

// Reads a table back through a backend of its own, so the tests compare what reached the database
// file and not only the counts AddSampleRecords returns. The rows pass from the backend through
// RecordStore, which turns each into a Record by the given columns. A failed open is recorded with
// EXPECT, since gtest's ASSERT macros need a function returning void; the code then carries on.
template <typename Record>
std::vector<Record> Stored(records::DatabaseFile file, records::TableSpec table,
                           std::span<const records::RecordColumn<Record>> columns) {
    records::SqliteBackend backend(std::move(table));
    EXPECT_TRUE(backend.Open(records::DatabaseFilePath(file)).Ok());
    records::RecordStore<Record> store(backend, columns);
    std::vector<Record> out;
    // Looping over the member of the returned result keeps that temporary alive for the whole
    // loop.
    for (const records::StoredRow& row : backend.Rows({}, 0, 100).value)
        out.push_back(store.RecordOf(row));
    backend.Close();
    return out;
}

std::vector<CustomerRecord> Customers() {
    return Stored<CustomerRecord>(records::DatabaseFile::Customers, records::CustomerTable(),
                                  records::kCustomerColumns);
}
std::vector<ProductRecord> Products() {
    return Stored<ProductRecord>(records::DatabaseFile::Products, records::ProductTable(),
                                 records::kProductColumns);
}

// compare cuts the range to the text's length, so a text shorter than the start is simply unequal:
// "ab" does not start with "abc". An empty start matches every text.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

TEST(SampleRecords, OneCustomerAndThreeProductsInTheLanguageMarkedAsSamples) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        // Each language needs a fresh folder: samples left by the pass before would fill the
        // register, and the count below would be 0 instead of 1.
        TestDataFolder data(language);
        const app::SamplesAdded added = app::AddSampleRecords();
        EXPECT_EQ(added.customers, 1);
        EXPECT_EQ(added.products, 3);
        // Looked up only once the folder is set up for this language, as the lookup itself takes
        // no language.
        const std::string mark = GetLangTextUtf8("IDS_SAMPLE_MARK");
        const std::string remark = GetLangTextUtf8("IDS_SAMPLE_REMARK");
        const std::vector<CustomerRecord> customers = Customers();
        ASSERT_EQ(customers.size(), 1u);
        EXPECT_EQ(customers[0].Name, mark + GetLangTextUtf8("IDS_SAMPLE_CUSTOMER_NAME"));
        EXPECT_EQ(customers[0].Remark, remark);
        EXPECT_FALSE(customers[0].Number.empty());
        const std::vector<ProductRecord> products = Products();
        ASSERT_EQ(products.size(), 3u);
        EXPECT_EQ(products[0].Name, mark + GetLangTextUtf8("IDS_SAMPLE_PRODUCT1_NAME"));
        for (const ProductRecord& p : products) {
            EXPECT_TRUE(StartsWith(p.Name, mark)) << p.Name;
            EXPECT_NE(p.Course.find(remark), std::string::npos) << p.Course;
            // The expected texts come from the same lookup as the stored ones, so a missing text
            // could match itself above; looking for the placeholder catches that.
            EXPECT_EQ(p.Name.find("Not found"), std::string::npos);
            EXPECT_EQ(p.Function.find("Not found"), std::string::npos);
            EXPECT_FALSE(p.Price.empty());
        }
        EXPECT_NE(products[0].Number, products[1].Number);
        // The next start adds nothing: the samples are there (or were deleted
        // by the operator, who wants none).
        const app::SamplesAdded again = app::AddSampleRecords();
        EXPECT_EQ(again.customers, 0);
        EXPECT_EQ(again.products, 0);
        EXPECT_EQ(Customers().size(), 1u);
    }
}

// A register that holds the clinic's own customers gets no sample; the
// empty catalogue beside it still gets its samples.
TEST(SampleRecords, AStoreWithRecordsOfItsOwnGetsNone) {
    TestDataFolder data(2);
    {
        records::SqliteBackend backend(records::CustomerTable());
        // Nothing has made the database in this new folder yet, hence EnsureDatabaseFile; Stored
        // runs after AddSampleRecords and uses the plain path.
        ASSERT_TRUE(
            backend.Open(records::EnsureDatabaseFile(records::DatabaseFile::Customers)).Ok());
        records::RecordStore<CustomerRecord> store(backend, records::kCustomerColumns);
        CustomerRecord own;
        records::StoreValue<std::string> number = backend.NewRecordNumber();
        // Stops here on failure, so that no record is added under a number that was never given
        // out.
        ASSERT_TRUE(number.Ok());
        own.Number = number.value;
        own.Name = "Ada Keys";
        own.Sex = "1";
        ASSERT_TRUE(store.Add(own).Ok());
        // Closed before AddSampleRecords and Customers work on the same file.
        backend.Close();
    }
    const app::SamplesAdded added = app::AddSampleRecords();
    // The register and the catalogue are judged separately: one record here gives 0 customers but
    // still 3 products.
    EXPECT_EQ(added.customers, 0);
    EXPECT_EQ(added.products, 3);
    const std::vector<CustomerRecord> customers = Customers();
    // ASSERT, because the next line indexes the first element.
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0].Name, "Ada Keys");
}
