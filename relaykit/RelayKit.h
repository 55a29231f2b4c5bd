#pragma once
// RelayKit: the bridge between the program and the Wi-Fi camera stream
// library. It loads the libstreamkit.so beside itself at run time (never
// one found elsewhere on the loader's path) and passes connect, disconnect
// and the activity query through. Plain C++, no dependency beyond the C++
// library.

#include <string>

#if defined(RELAYKIT_BUILDING)
#define RELAYKIT_API __attribute__((visibility("default")))
#define RELAYKIT_LOCAL __attribute__((visibility("hidden")))
#else
#define RELAYKIT_API
#define RELAYKIT_LOCAL
#endif

class RELAYKIT_API CRelayKit {
public:
    // Called once per complete JPEG picture on a stream thread; data is valid
    // only during the call. Must return promptly and never call stopConnect.
    typedef void (*FrameCallback)(unsigned char* data, int length, long frameNumber,
                                  unsigned char quality);
    // Called for each camera control message on a stream thread; code is the
    // first byte of the message (0xA1 = the camera's picture button).
    typedef void (*MessageCallback)(int code, int length, long sequence);

    CRelayKit();
    CRelayKit(const CRelayKit& other);
    CRelayKit& operator=(const CRelayKit& other);
    // The last bridge holding the stream library stops a session that still
    // runs (waiting for its threads) before it unloads the library.
    ~CRelayKit();

    // Starts the stream session towards the camera at `address` (dotted
    // text). 0 when started; -1 when the stream library or its start function
    // is missing, or the session cannot be created (or one already exists).
    int startConnect(const char* address, FrameCallback frameCallback,
                     MessageCallback messageCallback);
    // Stops and destroys the session (waits for its threads). 0 when done or
    // when there was none; -1 when the library or its stop function is missing.
    int stopConnect();
    // 1 while a session exists, else 0 (also when the library is missing).
    int isActive();

private:
    typedef int (*StartFn)(const char*, FrameCallback, MessageCallback);
    typedef int (*PlainFn)();

    RELAYKIT_LOCAL void load(const std::string& path);
    RELAYKIT_LOCAL void release();

    std::string m_libraryPath; // what was loaded, so that copies load it again
    void* m_module = nullptr;
    StartFn m_start = nullptr;
    PlainFn m_isActive = nullptr;
    PlainFn m_stop = nullptr;
};
