#include "records/PgChangeListener.h"

#include "platform/Log.h"
#include "records/PgConnection.h"
#include "records/PgSchema.h"

#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

namespace records {

ChangeNotice ParseChangeNotice(const std::string& payload, int serverPid) {
    ChangeNotice notice{{}, 0, 0, serverPid};
    const size_t first = payload.find(' ');
    const size_t second = first == std::string::npos ? first : payload.find(' ', first + 1);
    if (second == std::string::npos || second != first + 2)
        return notice;
    const char kind = payload[first + 1];
    if (kind != 'I' && kind != 'U' && kind != 'D')
        return notice;
    char* end = nullptr;
    const long long key = std::strtoll(payload.c_str() + second + 1, &end, 10);
    if (!end || *end != '\0' || end == payload.c_str() + second + 1)
        return notice;
    notice.table = payload.substr(0, first);
    notice.kind = kind;
    notice.key = key;
    return notice;
}

PgChangeListener::PgChangeListener(std::string address, Deliver deliver)
    : address_(std::move(address)), deliver_(std::move(deliver)) {
    if (pipe(wake_) != 0)
        wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { Run(); });
}

PgChangeListener::~PgChangeListener() {
    stop_ = true;
    if (wake_[1] >= 0) {
        const char byte = 1;
        (void)!write(wake_[1], &byte, 1);
    }
    if (thread_.joinable())
        thread_.join();
    for (int fd : wake_)
        if (fd >= 0)
            close(fd);
}

bool PgChangeListener::Pause(int ms) {
    pollfd fd{wake_[0], POLLIN, 0};
    poll(&fd, 1, ms);
    return !stop_;
}

void PgChangeListener::Run() {
    PgConnection connection;
    bool wasConnected = false;
    bool away = false;
    while (!stop_) {
        if (!connection.Connected()) {
            listening_ = false;
            if (!connection.Connect(address_, 2).Ok() ||
                !connection.Run(std::string("listen ") + kChangeChannel).Ok()) {
                connection.Close();
                if (wasConnected && !away)
                    platform::Log(platform::LogLevel::Warning, "database",
                                  "the server's change notices stopped; trying again each second");
                away = true;
                if (!Pause(1000))
                    break;
                continue;
            }
            listening_ = true;
            // Whatever changed while nobody listened is read again.
            if (away) {
                if (wasConnected)
                    platform::Log(platform::LogLevel::Info, "database",
                                  "the server's change notices are back");
                deliver_(NoticeBatch{{}, true});
            }
            away = false;
            wasConnected = true;
        }
        pollfd fds[2] = {{PQsocket(connection.Handle()), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, 1000) < 0)
            continue;
        if (stop_)
            break;
        if (!PQconsumeInput(connection.Handle()) ||
            PQstatus(connection.Handle()) != CONNECTION_OK) {
            connection.Close();
            continue;
        }
        NoticeBatch batch;
        while (PGnotify* notify = PQnotifies(connection.Handle())) {
            ChangeNotice notice =
                ParseChangeNotice(notify->extra ? notify->extra : "", notify->be_pid);
            PQfreemem(notify);
            if (notice.kind)
                batch.notices.push_back(std::move(notice));
        }
        if (!batch.notices.empty())
            deliver_(std::move(batch));
    }
    listening_ = false;
}

} // namespace records
