#include "tests/support/PgTestServer.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    return out + "'";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string PgServerBinaries() {
    if (const char* dir = std::getenv("MIRENDO_PG_BIN"))
        return dir;
    return "/usr/lib/postgresql/15/bin";
}

PgTestServer::PgTestServer(Durability durability) : durable_(durability == Durability::Full) {
    char pattern[] = "/tmp/mirendo-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        failure_ = "cannot make a temporary folder";
        return;
    }
    folder_ = pattern;
    asRoot_ = geteuid() == 0;
    if (asRoot_) {
        const passwd* postgres = getpwnam("postgres");
        if (!postgres) {
            failure_ = "running as root, and there is no postgres user to run the server";
            return;
        }
        if (chown(folder_.c_str(), postgres->pw_uid, postgres->pw_gid) != 0) {
            failure_ = "cannot hand " + folder_ + " to the postgres user";
            return;
        }
        user_ = "postgres";
    } else {
        const passwd* me = getpwuid(geteuid());
        user_ = me ? me->pw_name : "postgres";
    }
    StartGuard();
    if (RunTool("initdb", "-D " + Quoted(folder_ + "/data") + " -U " + Quoted(user_) +
                              " -A trust -E UTF8 --locale=C.UTF-8 --no-sync --no-instructions") !=
        0) {
        failure_ = "initdb failed:\n" + ReadAll(folder_ + "/tools.log");
        return;
    }
    PrepareTls();
    if (!Start())
        failure_ = "the server did not start:\n" + ReadAll(folder_ + "/tools.log") +
                   ReadAll(folder_ + "/server.log");
}

void PgTestServer::PrepareTls() {
    // A certificate of its own (a day long) and a port of 127.0.0.1 that
    // takes connections over TLS only; the Unix socket stays as it is.
    const std::string data = folder_ + "/data";
    const std::string make = "openssl req -x509 -nodes -days 1 -newkey ec -pkeyopt"
                             " ec_paramgen_curve:prime256v1 -subj /CN=localhost -keyout " +
                             Quoted(data + "/server.key") + " -out " +
                             Quoted(data + "/server.crt") + " >/dev/null 2>&1 && chmod 600 " +
                             Quoted(data + "/server.key");
    const std::string line = asRoot_ ? "runuser -u postgres -- sh -c " + Quoted(make) : make;
    if (std::system(line.c_str()) != 0)
        return;
    std::ofstream hba(data + "/pg_hba.conf");
    hba << "local all all trust\nhostssl all all 127.0.0.1/32 trust\n";
    // A free port: one the kernel hands out, given back at once.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        tlsPort_ = ntohs(address.sin_port);
    if (probe >= 0)
        close(probe);
}

PgTestServer::~PgTestServer() {
    // The guard stops the server and removes the folder once the pipe is
    // closed; waiting for it leaves nothing behind when the program ends.
    if (guardPipe_ >= 0)
        close(guardPipe_);
    if (guard_ > 0) {
        int status = 0;
        waitpid(guard_, &status, 0);
    }
}

void PgTestServer::StartGuard() {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string stop = PgServerBinaries() + "/pg_ctl -D " + Quoted(folder_ + "/data") +
                             " -m immediate -w stop >/dev/null 2>&1";
    const std::string command = (asRoot_ ? "runuser -u postgres -- sh -c " + Quoted(stop) : stop) +
                                "; rm -rf " + Quoted(folder_);
    guard_ = fork();
    if (guard_ == 0) {
        close(fds[1]);
        // A guard of its own: a Ctrl-C of the test program's group does not
        // end it before it has cleaned up.
        setsid();
        char byte;
        while (read(fds[0], &byte, 1) > 0) {
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    guardPipe_ = fds[1];
    // Later children (stations, tools) must not hold the pipe open.
    fcntl(guardPipe_, F_SETFD, FD_CLOEXEC);
}

int PgTestServer::RunTool(const std::string& tool, const std::string& arguments) {
    const std::string command = PgServerBinaries() + "/" + tool + " " + arguments;
    const std::string log = Quoted(folder_ + "/tools.log");
    const std::string line =
        asRoot_ ? "runuser -u postgres -- sh -c " + Quoted(command) + " >>" + log + " 2>&1"
                : command + " >>" + log + " 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PgTestServer::Start() {
    // Only the socket in the folder: nothing of the test is reachable from
    // outside, and no port is shared with another test program.
    std::string options = "-k " + folder_ + " -c max_connections=60";
    if (tlsPort_)
        options += " -c listen_addresses=127.0.0.1 -p " + std::to_string(tlsPort_) +
                   " -c ssl=on -c ssl_cert_file=server.crt -c ssl_key_file=server.key";
    else
        options += " -c listen_addresses=''";
    if (!durable_)
        options += " -c fsync=off -c full_page_writes=off -c synchronous_commit=off";
    running_ = RunTool("pg_ctl", "-D " + Quoted(folder_ + "/data") + " -l " +
                                     Quoted(folder_ + "/server.log") + " -w -t 60 -o " +
                                     Quoted(options) + " start") == 0;
    return running_;
}

bool PgTestServer::Stop() {
    const bool stopped =
        RunTool("pg_ctl", "-D " + Quoted(folder_ + "/data") + " -m fast -w stop") == 0;
    if (stopped)
        running_ = false;
    return stopped;
}

std::string PgTestServer::Address(const std::string& name) const {
    return "host=" + folder_ + (tlsPort_ ? " port=" + std::to_string(tlsPort_) : "") +
           " dbname=" + name + " user=" + user_;
}

std::string PgTestServer::TlsAddress(const std::string& name) const {
    if (!tlsPort_)
        return {};
    return "host=127.0.0.1 port=" + std::to_string(tlsPort_) + " dbname=" + name + " user=" + user_;
}

std::string PgTestServer::NewDatabase(const std::string& name) {
    PGconn* conn = PQconnectdb(Address("postgres").c_str());
    if (PQstatus(conn) == CONNECTION_OK) {
        const std::string sql = "create database \"" + name + "\"";
        PQclear(PQexec(conn, sql.c_str()));
    }
    PQfinish(conn);
    return Address(name);
}
