#pragma once
// A measuring hook for the benchmark: when an observer is installed, the
// live area reports the tag of every camera picture it paints (-1 for a
// live picture without one, as the USB camera's). Without one (always, in
// the program) painting costs one atomic read more.

namespace exam {

using LivePaintObserver = void (*)(long pictureTag);

void SetLivePaintObserver(LivePaintObserver observer);
LivePaintObserver CurrentLivePaintObserver();

} // namespace exam
