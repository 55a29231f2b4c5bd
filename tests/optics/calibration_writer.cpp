// Saves calibrations one after the other into a data folder, printing
// "saved N" after each, until killed or `count` are done. Calibration N
// carries N in every figure, so a reader can tell a whole row from a torn
// one. Used by the calibration store's kill test.
#include "optics/CalibrationStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    optics::CalibrationStore store(argv[1]);
    if (!store.Load())
        return 1;
    const int first = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int n = first; n < first + count; ++n) {
        optics::Calibration c;
        c.cameraId = "usb:1b3f:2247:0001";
        c.magnification = optics::Magnification::X200;
        c.date = "2027-01-03";
        c.pictureWidth = 1280;
        c.pictureHeight = 960;
        c.pxPerMm = 500.0 + n;
        c.pxPerMmU = n / 1000.0;
        c.divisionMm = 0.01;
        c.lines = n;
        c.angleDeg = 0.5;
        const std::string picture = "picture " + std::to_string(n) + std::string(20000, 'x');
        if (!store.Save(c, picture))
            return 1;
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
    return 0;
}
