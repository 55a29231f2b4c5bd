#pragma once
// Customers and products a clinic of each language would keep, with their
// photos, for the pictures of the record windows.

#include "records/CustomerRecord.h"
#include "records/ProductRecord.h"

#include <vector>

class TestDataFolder;

struct SampleData {
    std::vector<CustomerRecord> customers;
    std::vector<ProductRecord> products;
};

SampleData EnglishSamples();
SampleData ChineseSamples();
SampleData TraditionalChineseSamples();
SampleData KoreanSamples();
// The samples of a language index (0 Simplified Chinese, 1 Traditional
// Chinese, 2 English, 3 Korean).
SampleData SamplesFor(int languageIndex);

// Stores the samples with their photos in the test's data folder; the
// samples as stored (numbers and photo paths filled in).
SampleData StoreSamples(const TestDataFolder& data, SampleData samples);
