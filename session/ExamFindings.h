#pragma once
// The examination results gathered by the result windows and summed up by
// the overall report: one text and one picture per result, the problems
// and the products of every save in order. Each result text is kept twice:
// as the overall report's fixed-width page shows it (at most 31 bytes,
// report/Findings.h) and whole, as the visit keeps it and the exports
// write it.

#include <array>
#include <string>
#include <vector>

namespace session {

inline constexpr int kDetectionCategoryCount = 5;

struct ExamFindings {
    std::string HairLossText;
    std::string DensityText;
    // The spread of the hair diameters the density window's proposal
    // measured (mean, share of thin hairs); empty without a proposal.
    std::string DiameterSpreadText;
    std::string DiameterText;
    std::string LengthText;
    std::array<std::string, kDetectionCategoryCount> SymptomText;

    // The whole texts of the results above; empty where a result was
    // stored before whole texts were kept (its item stands for it).
    std::string HairLossWhole;
    std::string DensityWhole;
    std::string DiameterWhole;
    std::string LengthWhole;
    std::array<std::string, kDetectionCategoryCount> SymptomWhole;

    std::string HairLossPicture;
    std::string DensityPicture;
    std::string DiameterPicture;
    std::string LengthPicture;
    std::array<std::string, kDetectionCategoryCount> CategoryPicture;

    std::vector<std::string> Problems; // one text per save, in order
    std::vector<std::string> Products; // one product name per save, in order

    void Clear();
};

} // namespace session
