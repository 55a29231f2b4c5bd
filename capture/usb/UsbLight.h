#pragma once
// The camera's light, chosen through its gain control: these microscopes
// switch their LEDs by the gain value.

// Light mode 1 (white), 2, 3 (ultraviolet) give gain 2, 3, 4; any other mode
// gives 0.
int GainForLightMode(int mode);

struct UsbGainControls {
    bool hasGain = false;
    bool hasAutoGain = false;
};

// Which of the gain controls the open node offers (a control the driver
// marks disabled counts as missing).
UsbGainControls ProbeGainControls(int fd);

// `LightMode`: switches automatic gain off where the camera has it, then
// sets the gain for `mode`. Nothing is sent, and false returned, without a
// gain control; false also when the camera refuses the gain.
bool ApplyLightMode(int fd, const UsbGainControls& controls, int mode);
