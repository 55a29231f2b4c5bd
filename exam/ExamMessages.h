#pragma once
// The messages that cross between the camera threads and the examination
// window, and from the examination window to the comparison window. They
// travel as queued (or blocking queued) calls and signals; the numbers keep
// their historic values so logs and tests can name them.

inline constexpr int kMsgHttpProbeResult = 0x41E; // param 0: camera greeted, 1: no camera
inline constexpr int kMsgHttpStreamOpen = 0x420;  // the stream is open: show the live view
inline constexpr int kMsgSnapshotTaken = 0x422;   // to the comparison window, after each snapshot

inline constexpr int kProbeFound = 0;
inline constexpr int kProbeNoCamera = 1;
