#pragma once
// The messages from the camera threads to the examination window. They
// travel as queued (or blocking queued) calls and signals; the numbers keep
// their historic values so logs and tests can name them. The window's own
// message to the comparison window is in exam/ExamMessages.h.

inline constexpr int kMsgHttpProbeResult = 0x41E; // param kProbeFound or kProbeNoCamera
inline constexpr int kMsgHttpStreamOpen = 0x420;  // the stream is open: show the live view

// Parameters of kMsgHttpProbeResult.
inline constexpr int kProbeFound = 0;    // the camera greeted
inline constexpr int kProbeNoCamera = 1; // two failed attempts: no HTTP camera
