#pragma once
// The demo's sample records: one sample customer and a few sample
// products, in the language chosen, each marked as a sample (its name
// begins with the language's "(Sample)" and its notes say it may be
// deleted), so a newcomer has someone to examine and products to
// recommend. Added only to a register and a catalogue that hold nothing yet,
// so the operator's own records are never mixed with samples, and a sample
// the operator deleted does not come back.

namespace app {

struct SamplesAdded {
    int customers = 0;
    int products = 0;
};

// Adds the samples to the data folder's customer register and product
// catalogue, each only when it is empty. A store that cannot be opened or
// written is logged and left as it is.
SamplesAdded AddSampleRecords();

} // namespace app
