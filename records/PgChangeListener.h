#pragma once
// Hears what other stations change: a connection of its own on a thread of
// its own waits on the server's socket for the change notices the tables'
// trigger sends (LISTEN, records/PgSchema.h), and hands each batch to
// `deliver` on that thread. A caller on the user-interface thread passes a
// `deliver` that queues the batch to it; nothing here ever blocks that
// thread, and no thread here waits for it.
//
// When the connection is lost the thread tries again every second; once
// back it delivers a batch that says so (`reconnected`), since notices sent
// while it was away are gone: whoever shows rows reads them again.

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace records {

struct ChangeNotice {
    std::string table; // "userdata.info"
    char kind;         // 'I', 'U', 'D'
    std::int64_t key;
    int serverPid; // the server process of the connection that changed it
};

struct NoticeBatch {
    std::vector<ChangeNotice> notices;
    bool reconnected = false;
};

class PgChangeListener {
public:
    using Deliver = std::function<void(NoticeBatch)>;
    PgChangeListener(std::string address, Deliver deliver);
    // Stops the thread and waits for it (a second at most).
    ~PgChangeListener();
    PgChangeListener(const PgChangeListener&) = delete;
    PgChangeListener& operator=(const PgChangeListener&) = delete;

    // Whether it is connected and listening now.
    bool Listening() const { return listening_; }

private:
    void Run();
    // Waits up to `ms` or until told to stop; false when told.
    bool Pause(int ms);

    std::string address_;
    Deliver deliver_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::atomic<bool> listening_{false};
    std::thread thread_;
};

// Parses "userdata.info U 42" (nullopt-like: kind 0 when it is no notice).
ChangeNotice ParseChangeNotice(const std::string& payload, int serverPid);

} // namespace records
