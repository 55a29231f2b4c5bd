#pragma once
// The USB cameras the program accepts, by vendor and product id, and the
// check of a device's id text against them.

#include "capture/usb/UsbLog.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// One accepted pair: four hexadecimal characters each, compared ignoring
// case. An empty slot has both texts empty and never matches.
struct UsbIdPair {
    std::string vendor;
    std::string product;
};

// 100 slots; the models the program was made for fill the first ones, a
// clinic's own models may fill empty ones.
class UsbIdTable {
public:
    static constexpr int kSlotCount = 100;

    // The built-in pairs in slots 0, 1 and 2, the rest empty.
    UsbIdTable();

    // Puts the pair into the first empty slot. False when the texts are not
    // four hexadecimal characters each, when the pair is already in the
    // table, or when no slot is empty.
    bool AddPair(std::string_view vendor, std::string_view product);
    // Puts the pair into slot `index`, replacing what was there; an empty
    // pair empties the slot. False for a bad index or malformed texts.
    bool SetSlot(int index, std::string_view vendor, std::string_view product);

    const UsbIdPair& Slot(int index) const { return slots_.at(index); }

private:
    std::array<UsbIdPair, kSlotCount> slots_;
};

// Four hexadecimal characters.
bool IsUsbIdText(std::string_view text);

// Pairs from a settings value: "VVVV:PPPP" items separated by commas,
// semicolons or white space (for example "1b3f:2247, 0c45:6366"). Items that
// are not two four-character hexadecimal ids are left out and, when
// `rejected` is given, collected there.
std::vector<UsbIdPair> ParseUsbIdPairs(std::string_view text,
                                       std::vector<std::string>* rejected = nullptr);

// The built-in table with the extra pairs in its empty slots; a pair that
// finds no slot (table full, malformed) is logged and left out.
UsbIdTable MakeUsbIdTable(const std::vector<UsbIdPair>& extra, const UsbLogSink& log);

// `IsAcceptedUsbId`: reads the vendor id after the first "vid" and the
// product id after the first "pid" of `idText` (four characters starting one
// separator after the three letters; both words are looked for with their
// case as given) and walks all slots in order. A slot whose product and
// vendor both equal the device's, ignoring case, accepts it; ids count only
// as pairs. When no slot accepts it, "DeviceID is wrong" is logged.
bool IsAcceptedUsbId(std::string_view idText, const UsbIdTable& table, const UsbLogSink& log);
