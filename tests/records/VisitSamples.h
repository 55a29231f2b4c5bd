#pragma once
// A sample examination, step by step, as the visit tests and the writer
// that is killed while it writes share it: what each step hands the store,
// and the visit the store must hold after any number of steps. Values that
// are hard to keep exactly: doubles that no short decimal holds, texts of
// every script, hundreds of marks at fractional pixels.

#include "records/VisitStore.h"

#include <string>

namespace visit_samples {

// How many steps a sample visit takes (the first begins it).
int StepCount();

// Runs step `step` of sample visit `seed` on the store; the first step
// sets `visit` to the new visit's number.
[[nodiscard]] records::StoreOutcome RunStep(records::VisitStore& store, std::string& visit,
                                            int step, int seed);

// The sample visit `seed` as it stands after its first `steps` steps.
records::Visit After(int steps, int seed, const std::string& number);

// The opening of sample visit `seed` (customer "C<seed % 3>").
records::VisitOpening Opening(int seed);

} // namespace visit_samples
