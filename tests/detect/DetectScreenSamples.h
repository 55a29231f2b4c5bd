#pragma once
// A realistic examination for the pictures of the detection windows: what
// a clinic of each language would have on its pages, and an examination of
// its customer with products in the catalogue.

#include "records/CustomerRecord.h"
#include "records/ProductRecord.h"
#include "tests/detect/DetectTestSupport.h"

#include <string>

struct ClinicSample {
    int language;
    const char* suffix;
    const char* customer;
    const char* sex;
    const char* organization;
    ProductRecord serum;
    ProductRecord shampoo;
    const char* hairLoss;
    const char* density;
    const char* advice;
};

// By language index.
extern const ClinicSample kClinicSamples[4];

// The sample's customer, as chosen in the register.
CustomerRecord CustomerOf(const ClinicSample& s);

// The examination of the sample's customer, with the sample's two products
// in the catalogue and the clinic's name in the presets file.
class ScreenFixture : public DetectFixture {
public:
    explicit ScreenFixture(const ClinicSample& s);

    // A snapshot that looks like another view of the condition of
    // `problemPicture`: mirrored, a little closer, at the camera's size.
    std::string CameraView(const std::string& problemPicture, const std::string& name);

    // The picture under examination.
    const std::string& Picture();

    // Saves the report of entry `row` of `category` on `picture`, with the
    // catalogue's product `product` (-1: none).
    void SaveDetection(int category, int row, const std::string& picture, int product);

    // Fills the findings of a full examination (hair loss, density,
    // diameter, length) and saves a report in each of the five categories.
    void CompleteExamination(const ClinicSample& s);

private:
    std::string picture_;
};
