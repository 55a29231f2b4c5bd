#pragma once
// A real PostgreSQL server of a test program's own: a new cluster
// (initdb) in a temporary folder, listening on a Unix socket in that
// folder and, over TLS only (a certificate of its own), on a free port of
// 127.0.0.1; run by the `postgres` user when the test runs as root. One
// server per test program, a database per test (NewDatabase).
//
// The server is stopped and its folder removed when the object goes, and
// also when the test program dies any other way (a failed assertion that
// aborts, a sanitizer's report, a kill): a guard process started with the
// server waits on a pipe from the test program and cleans up once that
// pipe closes, however it closed.

#include <string>
#include <sys/types.h>

class PgTestServer {
public:
    // Fast: nothing is flushed to the disk (a test's data need not
    // survive a power loss); Full: a server as a clinic runs it (benches).
    enum class Durability { Fast, Full };
    explicit PgTestServer(Durability durability = Durability::Fast);
    ~PgTestServer();
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    bool Running() const { return running_; }
    // Why it did not start (the tools' own output).
    const std::string& Failure() const { return failure_; }
    const std::string& Folder() const { return folder_; }

    // The connection string of database `name` of this server.
    std::string Address(const std::string& name) const;
    // The same over TCP on 127.0.0.1, where the server takes TLS only
    // (empty when no certificate could be made).
    std::string TlsAddress(const std::string& name) const;
    // Creates database `name` (empty) and gives its connection string.
    std::string NewDatabase(const std::string& name);

    // Stops the server (fast: connections are ended) and starts it again,
    // on the same socket with the same data.
    bool Stop();
    bool Start();

    // The process server's user connects as (the cluster's superuser).
    const std::string& User() const { return user_; }

private:
    // Runs a tool of the server, as the server's user; its output goes to
    // the folder's log. The exit code.
    int RunTool(const std::string& tool, const std::string& arguments);
    void StartGuard();
    void PrepareTls();

    std::string folder_;
    std::string user_;
    std::string failure_;
    bool running_ = false;
    bool durable_ = false;
    int tlsPort_ = 0;
    bool asRoot_ = false;
    int guardPipe_ = -1;
    pid_t guard_ = -1;
};

// The folder of the server's programs (initdb, pg_ctl).
std::string PgServerBinaries();
