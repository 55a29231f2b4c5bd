#pragma once
// DCMTK's storage SCP started by a test as the picture archive on
// 127.0.0.1 (title ARCHIVE, every transfer syntax it knows, the files it
// receives in a folder), and the loopback ports the tests need.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

// A port on 127.0.0.1 that nothing listens on right now.
int FreeLoopbackPort();
// Whether something takes a connection at 127.0.0.1:`port`.
bool Listens(int port);

class Archive {
public:
    // `extra`: more storescp options ("--refuse", "--abort-after").
    explicit Archive(const QString& folder, const QStringList& extra = {});
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    int Port() const { return port_; }
    bool Running() const;
    // What storescp wrote so far.
    std::string Output();

private:
    int port_;
    QProcess process_;
};
