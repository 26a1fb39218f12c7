// A PostgreSQL server of the test's own: a new cluster in a temporary folder, listening only
// on a Unix socket there, stopped and removed when the object goes. PostgreSQL refuses to
// run as root, so under root the server's programs run as the "postgres" user (or "nobody").
// The programs are those of Debian's postgresql package (TAMARISK_POSTGRES_BIN names
// another folder).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace SchoolTest {

class PostgresTestCluster {
public:
    // The folder of initdb and pg_ctl, empty when PostgreSQL is not installed.
    static std::string ProgramFolder() {
        if (const char* named = std::getenv("TAMARISK_POSTGRES_BIN")) return named;
        std::error_code error;
        std::string found;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
            const auto bin = entry.path() / "bin";
            if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl")) found = bin.string();
        }
        return found;
    }

    PostgresTestCluster() : _bin(ProgramFolder()) {
        if (_bin.empty()) throw std::runtime_error("PostgreSQL is not installed (initdb and pg_ctl not found)");
        _data = _folder / "data";
        _sockets = _folder / "socket";
        std::filesystem::create_directory(_data);
        std::filesystem::create_directory(_sockets);
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("postgres");
            if (!user) user = ::getpwnam("nobody");
            if (!user) throw std::runtime_error("no user to run PostgreSQL as");
            _uid = user->pw_uid;
            _gid = user->pw_gid;
            for (const std::string& path : {_folder.Path().string(), _data, _sockets}) {
                if (::chown(path.c_str(), _uid, _gid) != 0) throw std::runtime_error("cannot hand " + path + " to PostgreSQL");
            }
        }
        Run({_bin + "/initdb", "-D", _data, "-A", "trust", "-U", "school", "-E", "UTF8", "--no-locale", "-N"});
        Run({_bin + "/pg_ctl", "-D", _data, "-l", _folder / "server.log", "-w", "-s", "-o",
             "-k " + _sockets + " -c listen_addresses='' -c max_connections=50 -c fsync=off", "start"});
        _running = true;
    }
    ~PostgresTestCluster() {
        if (_running) {
            try {
                Run({_bin + "/pg_ctl", "-D", _data, "-m", "immediate", "-w", "-s", "stop"});
            } catch (const std::exception&) {
                // The folder goes anyway; a server left behind has lost its files.
            }
        }
    }
    PostgresTestCluster(const PostgresTestCluster&) = delete;
    PostgresTestCluster& operator=(const PostgresTestCluster&) = delete;

    // A connection string for the cluster's first database.
    std::string Location() const { return "host=" + _sockets + " user=school dbname=postgres"; }

private:
    void Run(const std::vector<std::string>& args) const {
        const pid_t child = ::fork();
        if (child < 0) throw std::runtime_error("cannot start " + args.front());
        if (child == 0) {
            if (_uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(_gid) != 0 || ::setuid(_uid) != 0)) ::_exit(126);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            std::vector<char*> argv;
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error(args.front() + " failed (status " + std::to_string(status) + ")");
        }
    }

    TestSupport::TempFolder _folder{"tamarisk-pg"};
    std::string _bin;
    std::string _data;
    std::string _sockets;
    uid_t _uid = 0;
    gid_t _gid = 0;
    bool _running = false;
};

}  // namespace SchoolTest
