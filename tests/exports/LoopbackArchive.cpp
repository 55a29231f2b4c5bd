#include "tests/exports/LoopbackArchive.h"

#include <QDir>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A port on 127.0.0.1 that nothing listens on right now.
int FreeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(s);
        return 0;
    }
    ::close(s);
    return ntohs(address.sin_port);
}

bool Listens(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

Archive::Archive(const QString& folder, const QStringList& extra) : port_(FreeLoopbackPort()) {
    QDir().mkpath(folder);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start("storescp", QStringList{"-v", "-aet", "ARCHIVE", "+xa", "-od", folder} + extra +
                                   QStringList{QString::number(port_)});
    process_.waitForStarted(10000);
    // Up when it takes a connection (bounded: ten seconds).
    for (int i = 0; i < 200 && !Listens(port_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

Archive::~Archive() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool Archive::Running() const {
    return process_.state() == QProcess::Running && Listens(port_);
}

std::string Archive::Output() {
    process_.waitForReadyRead(200);
    return process_.readAll().toStdString();
}
