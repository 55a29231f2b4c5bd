#pragma once
// The set of synthetic scalp pictures the hair counting is judged on: half
// 1280 x 960 and half 640 x 480, half at 200X; at 50X 13 to 150 hairs
// each, at 200X (a sixteenth of the area) 8 to 16, 0 to
// 30 % vellus, field widths a few per cent off the nominal as real units
// are. Picture i of the set is always the same picture.

#include "tests/synthetic/HairScene.h"

namespace synthetic {

HairSceneSpec CountingSetSpec(int index);

} // namespace synthetic
