#pragma once
// A visit's values as the text its rows hold (records/Schema.h), and back,
// exactly: numbers in their shortest decimal form that reads back as the
// same double (std::to_chars), times in ISO 8601 UTC with milliseconds,
// scales, findings, marks and diameters as JSON (Qt's, which writes doubles
// the same shortest way). Texts are UTF-8. Reading a text that is none of
// these (a row changed by hand) gives nullopt with the reason.

#include "records/RecordBackend.h"
#include "records/VisitRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

std::string NumberText(double value);
std::optional<double> NumberOf(std::string_view text);

// Empty for 0 (not known).
std::string TimeText(VisitTime time);
std::optional<VisitTime> TimeOf(std::string_view text);

// "50X", "200X"; "nominal", "calibrated".
std::string_view MagnificationKey(optics::Magnification m);
std::optional<optics::Magnification> MagnificationOf(std::string_view text);
std::string_view ScaleOriginKey(optics::ScaleOrigin origin);
std::optional<optics::ScaleOrigin> ScaleOriginOf(std::string_view text);

// The row values of a table by column name, in the table's order.
class RowText {
public:
    explicit RowText(const TableSpec& spec);
    RowText(const TableSpec& spec, std::vector<std::string> values);
    void Set(std::string_view column, std::string text);
    const std::string& Get(std::string_view column) const;
    const std::vector<std::string>& Values() const { return values_; }

private:
    size_t IndexOf(std::string_view column) const;
    const TableSpec& spec_;
    std::vector<std::string> values_;
};

struct VisitHead {
    std::string number;
    VisitOpening opening;
    VisitTime ended = 0;
    VisitFindings findings;
    VisitTime removed = 0; // when its removal began; 0: not removed
};

// A row of each table, and back; `error` says what could not be read.
std::vector<std::string> VisitRow(const TableSpec& spec, const VisitHead& head);
std::optional<VisitHead> VisitHeadOf(const TableSpec& spec, const StoredRow& row,
                                     std::string& error);

std::vector<std::string> PictureRow(const TableSpec& spec, const std::string& visit,
                                    const VisitPicture& picture);
std::optional<VisitPicture> PictureOf(const TableSpec& spec, const StoredRow& row,
                                      std::string& error);

std::vector<std::string> MeasurementRow(const TableSpec& spec, const std::string& visit,
                                        const VisitMeasurement& measurement);
std::optional<VisitMeasurement> MeasurementOf(const TableSpec& spec, const StoredRow& row,
                                              std::string& error);

std::vector<std::string> PageRow(const TableSpec& spec, const std::string& visit,
                                 const VisitPage& page);
std::optional<VisitPage> PageOf(const TableSpec& spec, const StoredRow& row, std::string& error);

} // namespace records
