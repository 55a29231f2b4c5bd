#pragma once
// The examination results gathered by the result windows and summed up by
// the overall report.

#include <array>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kDetectionCategoryCount = 5;

struct ExamFindingsRecord {
    std::string HairLossText;
    std::string DensityText;
    std::string DiameterText;
    std::string LengthText;
    std::array<std::string, kDetectionCategoryCount> SymptomText;

    std::string HairLossPicture;
    std::string DensityPicture;
    std::string DiameterPicture;
    std::string LengthPicture;
    std::array<std::string, kDetectionCategoryCount> CategoryPicture;

    std::vector<std::string> Problems; // one text per save, in order
    std::vector<std::string> Products; // one product name per save, in order

    // Number of the customer whose examination these results belong to
    // ("" for the default customer); nullopt before the first examination.
    std::optional<std::string> CustomerNumber;

    void Clear();
    // Called when an examination starts: results of an earlier customer
    // never appear in another customer's report.
    void BeginExaminationFor(const std::string& customerNumber);
};
