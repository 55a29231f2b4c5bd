// How a camera is named for what is kept per camera.
#include "capture/CameraId.h"

#include <gtest/gtest.h>

TEST(CameraId, EachKindWithWhatTellsItApart) {
    struct Case {
        std::string id, expected;
    } cases[] = {
        {capture::UsbCameraId(0x058F, 0x0362, "FK1001"), "usb:058f:0362:FK1001"},
        {capture::UsbCameraId(0xAB02, 0x1, ""), "usb:ab02:0001:"},
        // Only the low 16 bits are ids; a serial keeps printable ASCII only.
        {capture::UsbCameraId(0x1058F, 0x0362,
                              "A1\n\tB\x7f"
                              "2"),
         "usb:058f:0362:A1B2"},
        {capture::WifiCameraId("127.0.0.1"), "wifi:127.0.0.1"},
        {capture::HttpCameraId("127.0.5.2"), "http:127.0.5.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, c.expected);
}
