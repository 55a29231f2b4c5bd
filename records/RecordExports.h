#pragma once
// The register's records as they leave the program (exports/VisitData.h),
// the program's words for the writers, the folder exports go to when no
// customer's folder is theirs, and the tip that tells where a table went.

#include "exports/CsvFile.h"
#include "exports/ExportTexts.h"
#include "exports/VisitData.h"
#include "records/CustomerRecord.h"
#include "records/ProductRecord.h"

#include <string>
#include <vector>

namespace records {

// The texts of the program's language file (GetLangTextUtf8).
exports::TextOf ProgramTexts();

// A customer as the windows hold it (the sex as its text or as the
// stored digit, the birthday as stored).
exports::Customer ExportCustomerOf(const CustomerRecord& customer);
exports::Product ExportProductOf(const ProductRecord& product);

// The products of `products` named only (as a visit keeps them) with the
// rest of their particulars from the catalogue, where it holds a product
// of that name; a catalogue that cannot be read leaves them as they are
// (logged).
void AddCatalogueDetails(std::vector<exports::Product>& products);

// "Exports" in the record files' folder: the tables of the whole register.
std::string ExportsFolder();

// The file written ("IDS_EXPORT_CSV_SAVED" and its path) or the folder that
// could not be written ("IDS_EXPORT_FAILED" and the folder), as a tip.
void ShowCsvTip(const exports::CsvFileOutcome& outcome);

} // namespace records
