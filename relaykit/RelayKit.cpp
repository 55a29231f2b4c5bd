#include "relaykit/RelayKit.h"

#include "platform/Paths.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

constexpr const char* kStreamLibrary = "libstreamkit.so";

// The folder this library was loaded from.
std::string OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return platform::ParentOf(info.dli_fname);
}

// How many bridges (copies included) hold each loaded stream library. The
// session lives in the library, so only the last holder may end it.
std::mutex holdersLock;
std::map<void*, int> holders;

void AddHolder(void* module) {
    std::lock_guard lock(holdersLock);
    ++holders[module];
}

// The holders left after this one.
int DropHolder(void* module) {
    std::lock_guard lock(holdersLock);
    auto it = holders.find(module);
    if (it == holders.end())
        return 0;
    const int left = --it->second;
    if (left <= 0)
        holders.erase(it);
    return left;
}

} // namespace

CRelayKit::CRelayKit() {
    // Only the copy beside the bridge: a library of that name found on the
    // loader's search path is not ours. Without it, no stream library.
    const std::string folder = OwnFolder();
    if (!folder.empty())
        load(platform::JoinPath(folder, kStreamLibrary));
}

CRelayKit::CRelayKit(const CRelayKit& other) {
    if (other.m_module != nullptr)
        load(other.m_libraryPath);
}

CRelayKit& CRelayKit::operator=(const CRelayKit& other) {
    if (this != &other) {
        release();
        if (other.m_module != nullptr)
            load(other.m_libraryPath);
    }
    return *this;
}

CRelayKit::~CRelayKit() {
    release();
}

void CRelayKit::load(const std::string& path) {
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return;
    AddHolder(module);
    m_module = module;
    m_libraryPath = path;
    m_start = reinterpret_cast<StartFn>(::dlsym(module, "startStream"));
    m_stop = reinterpret_cast<PlainFn>(::dlsym(module, "stopStream"));
    m_isActive = reinterpret_cast<PlainFn>(::dlsym(module, "isActive"));
}

void CRelayKit::release() {
    if (m_module != nullptr) {
        // The library's threads must not outlive its code: the last bridge
        // holding it stops a session that still runs, then lets it go.
        if (DropHolder(m_module) == 0 && m_isActive != nullptr && m_stop != nullptr &&
            m_isActive() == 1)
            m_stop();
        ::dlclose(m_module);
    }
    m_module = nullptr;
    m_start = nullptr;
    m_stop = nullptr;
    m_isActive = nullptr;
    m_libraryPath.clear();
}

int CRelayKit::startConnect(const char* address, FrameCallback frameCallback,
                            MessageCallback messageCallback) {
    if (m_module == nullptr || m_start == nullptr)
        return -1;
    return m_start(address, frameCallback, messageCallback);
}

int CRelayKit::stopConnect() {
    if (m_module == nullptr || m_stop == nullptr)
        return -1;
    return m_stop();
}

int CRelayKit::isActive() {
    if (m_module == nullptr || m_isActive == nullptr)
        return 0;
    return m_isActive();
}
