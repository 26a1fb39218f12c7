// Command-line verbs of the school service.
#include "services/school/SchoolCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <istream>
#include <ostream>
#include <pthread.h>
#include <stdexcept>

#include "engine/base/Settings.h"
#include "services/school/RosterImport.h"
#include "services/school/SchoolCertificate.h"
#include "services/school/SchoolDatabase.h"
#include "services/school/SchoolSecrets.h"
#include "services/school/SchoolLoad.h"
#include "services/school/SchoolService.h"

namespace School {

namespace {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "--name value" pairs after the verb; positional arguments in order.
struct Arguments {
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;

    static Arguments Read(const std::vector<std::string>& args, const std::vector<std::string>& flags) {
        Arguments parsed;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (arg.rfind("--", 0) != 0) {
                parsed.positional.push_back(arg);
                continue;
            }
            const std::string name = arg.substr(2);
            if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
                parsed.options[name] = "";
                continue;
            }
            if (i + 1 >= args.size()) throw UsageError("the option " + arg + " needs a value");
            parsed.options[name] = args[++i];
        }
        return parsed;
    }
    std::optional<std::string> Get(const std::string& name) const {
        const auto found = options.find(name);
        if (found == options.end()) return std::nullopt;
        return found->second;
    }
    std::string Require(const std::string& name) const {
        const auto value = Get(name);
        if (!value || value->empty()) throw UsageError("the option --" + name + " is required");
        return *value;
    }
    void Allow(const std::vector<std::string>& known) const {
        for (const auto& [name, value] : options) {
            if (std::find(known.begin(), known.end(), name) == known.end()) {
                throw UsageError("unknown option --" + name);
            }
        }
    }
};

int Port(const std::string& text, const char* option) {
    try {
        std::size_t used = 0;
        const int port = std::stoi(text, &used);
        if (used == text.size() && port >= 0 && port <= 65535) return port;
    } catch (const std::exception&) {
    }
    throw UsageError(std::string("--") + option + " takes a port number from 0 to 65535, found '" + text + "'");
}

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

int ImportRoster(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    arguments.Allow({"db", "threads"});
    if (arguments.positional.size() != 1) throw UsageError("import-roster takes one roster file");
    const std::string path = arguments.positional[0];
    RosterImportOptions options;
    if (const auto threads = arguments.Get("threads")) {
        const int count = Port(*threads, "threads");
        if (count < 1 || count > 256) throw UsageError("--threads takes a count from 1 to 256");
        options.threads = static_cast<std::size_t>(count);
    }
    const RosterFile roster = RosterImport::ReadFile(path);
    SchoolDatabase database(arguments.Get("db").value_or("school.db"));
    for (const std::string& note : roster.notes) err << path << ": " << note << "\n";
    // A line per batch once the import takes more than a moment, with the time left.
    const auto started = std::chrono::steady_clock::now();
    options.progress = [&out, started](const RosterImportProgress& progress) {
        if (progress.written == progress.total && progress.written <= 500) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double left = seconds / static_cast<double>(progress.written) * static_cast<double>(progress.total - progress.written);
        out << "written " << progress.written << " of " << progress.total << " pupils (" << static_cast<long>(seconds)
            << " s, about " << static_cast<long>(left + 0.5) << " s left)\n"
            << std::flush;
    };
    const RosterOutcome outcome = RosterImport::Import(database, roster, Now(), options);
    for (const RosterProblem& problem : outcome.problems) {
        err << path << ":" << problem.line << ": skipped: " << problem.message << "\n";
    }
    out << "imported " << (outcome.result.added + outcome.result.updated) << " pupils (" << outcome.result.added
        << " new, " << outcome.result.updated << " updated), skipped " << outcome.problems.size() << " rows\n";
    return outcome.problems.empty() ? 0 : 1;
}

int AddGuest(const Arguments& arguments, const Engine::Settings& settings, std::ostream& out) {
    arguments.Allow({"db", "school"});
    const std::string school = arguments.Require("school");
    const std::string loginId = settings.GetString("GuestLoginId");
    const std::string password = settings.GetString("GuestPassword");
    if (!RosterImport::IsValidLoginId(loginId)) {
        throw UsageError("the setting GuestLoginId (TAMARISK_GUEST_LOGIN_ID) must hold the guest's login id");
    }
    if (password.size() < RosterImport::kMinPassword || password.size() > RosterImport::kMaxPassword ||
        !RosterImport::IsCleanText(password)) {
        throw UsageError("the setting GuestPassword (TAMARISK_GUEST_PASSWORD) must hold the guest's password (" +
                         std::to_string(RosterImport::kMinPassword) + " to " +
                         std::to_string(RosterImport::kMaxPassword) + " bytes)");
    }
    if (school.size() > RosterImport::kMaxName || !RosterImport::IsCleanText(school)) {
        throw UsageError("--school must be 1 to " + std::to_string(RosterImport::kMaxName) + " bytes of text");
    }
    SchoolDatabase database(arguments.Get("db").value_or("school.db"));
    database.UpsertGuest(school, loginId, SchoolSecrets::HashPassword(password), Now());
    out << "guest account " << loginId << " ready for " << school << "\n";
    return 0;
}

int SetHours(const Arguments& arguments, std::ostream& out) {
    arguments.Allow({"db", "school", "start", "end", "clear"});
    const std::string school = arguments.Require("school");
    std::optional<ShutdownWindow> window;
    if (!arguments.Get("clear")) {
        window = ShutdownWindow{arguments.Require("start"), arguments.Require("end")};
        if (!SchoolService::IsClockTime(window->start) || !SchoolService::IsClockTime(window->end)) {
            throw UsageError("--start and --end take 24-hour times HH:mm, such as 22:00");
        }
    }
    SchoolDatabase database(arguments.Get("db").value_or("school.db"));
    if (!database.SetShutdownWindow(school, window)) throw UsageError("no school named " + school + " is known");
    if (window) {
        out << school << " closes daily from " << window->start << " to " << window->end << "\n";
    } else {
        out << school << " has no closing window\n";
    }
    return 0;
}

int AddTeacher(const Arguments& arguments, std::istream& in, std::ostream& out) {
    arguments.Allow({"db", "login-id", "name"});
    const std::string loginId = arguments.Require("login-id");
    const std::string name = arguments.Require("name");
    if (!RosterImport::IsValidLoginId(loginId)) throw UsageError("--login-id must be 1 to 64 bytes without spaces");
    if (name.size() > RosterImport::kMaxName || !RosterImport::IsCleanText(name)) {
        throw UsageError("--name must be 1 to " + std::to_string(RosterImport::kMaxName) + " bytes of text");
    }
    std::string password;
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.size() < 8 || password.size() > RosterImport::kMaxPassword || !RosterImport::IsCleanText(password)) {
        throw UsageError("add-teacher reads the password from its input, one line of 8 to " +
                         std::to_string(RosterImport::kMaxPassword) + " bytes");
    }
    SchoolDatabase database(arguments.Get("db").value_or("school.db"));
    database.UpsertTeacher(loginId, name, SchoolSecrets::HashPassword(password), Now());
    out << "teacher " << loginId << " ready\n";
    return 0;
}

int AssignClass(const Arguments& arguments, std::ostream& out) {
    arguments.Allow({"db", "login-id", "school", "class"});
    const std::string loginId = arguments.Require("login-id");
    const std::string school = arguments.Require("school");
    const std::string className = arguments.Require("class");
    SchoolDatabase database(arguments.Get("db").value_or("school.db"));
    if (!database.AssignClass(loginId, school, className)) {
        throw UsageError("no teacher " + loginId + " or no class " + className + " of " + school + " is known");
    }
    out << "teacher " << loginId << " sees " << school << " " << className << "\n";
    return 0;
}

LoadOptions ReadLoadOptions(const Arguments& arguments) {
    LoadOptions options;
    const auto number = [&](const char* name, double least, double most, double fallback) {
        const auto text = arguments.Get(name);
        if (!text) return fallback;
        char* end = nullptr;
        const double value = std::strtod(text->c_str(), &end);
        if (end == text->c_str() || *end != '\0' || value < least || value > most) {
            throw UsageError(std::string("--") + name + " takes a number from " + std::to_string(static_cast<long>(least)) +
                             " to " + std::to_string(static_cast<long>(most)));
        }
        return value;
    };
    options.pupils = static_cast<std::size_t>(number("pupils", 1, 10'000'000, 1000));
    options.prefix = arguments.Get("prefix").value_or(options.prefix);
    if (!RosterImport::IsValidLoginId(options.prefix + "000001")) throw UsageError("--prefix must make valid login ids");
    return options;
}

int LoadPrepare(const Arguments& arguments, std::ostream& out) {
    arguments.Allow({"db", "pupils", "prefix"});
    const LoadOptions options = ReadLoadOptions(arguments);
    SchoolDatabase database(arguments.Get("db").value_or("school.db"));
    SchoolLoad::PreparePupils(database, options, Now());
    out << "prepared " << options.pupils << " load-test pupils " << options.prefix << "000001.. (password "
        << options.password << ", a cheap hash: for load tests only)\n";
    return 0;
}

int Load(const Arguments& arguments, std::ostream& out) {
    arguments.Allow({"host", "port", "pupils", "prefix", "seconds", "speed", "connections", "sign-in-seconds"});
    LoadOptions options = ReadLoadOptions(arguments);
    options.host = arguments.Get("host").value_or(options.host);
    options.port = Port(arguments.Require("port"), "port");
    const auto number = [&](const char* name, double fallback) {
        const auto text = arguments.Get(name);
        if (!text) return fallback;
        char* end = nullptr;
        const double value = std::strtod(text->c_str(), &end);
        if (end == text->c_str() || *end != '\0' || !(value > 0)) throw UsageError(std::string("--") + name + " takes a positive number");
        return value;
    };
    options.seconds = number("seconds", options.seconds);
    options.speed = number("speed", options.speed);
    options.connections = static_cast<std::size_t>(number("connections", static_cast<double>(options.connections)));
    options.signInSeconds = number("sign-in-seconds", options.signInSeconds);
    const LoadResult result = SchoolLoad::Run(options, out);
    char line[512];
    std::snprintf(line, sizeof line,
                  "%zu pupils, speed %.1f: %llu requests in %.1f s = %.0f/s; p50 %.2f ms, p99 %.2f ms, max %.1f ms; "
                  "%llu failed; %llu saves acknowledged, %llu lost; senders at most %.2f s behind\n",
                  options.pupils, options.speed, static_cast<unsigned long long>(result.requests), result.seconds,
                  static_cast<double>(result.requests) / result.seconds, result.p50Ms, result.p99Ms, result.maxMs,
                  static_cast<unsigned long long>(result.failures), static_cast<unsigned long long>(result.savesAcknowledged),
                  static_cast<unsigned long long>(result.savesLost), result.lagSeconds);
    out << line;
    return result.savesLost == 0 ? 0 : 1;
}

int Serve(const Arguments& arguments, std::ostream& out) {
    arguments.Allow({"db", "port", "tls-cert", "tls-key", "http-port", "host", "threads", "network-threads"});
    const std::string dbPath = arguments.Require("db");
    ServiceOptions options;
    options.host = arguments.Get("host").value_or("127.0.0.1");
    options.httpsPort = Port(arguments.Require("port"), "port");
    if (const auto http = arguments.Get("http-port")) options.httpPort = Port(*http, "http-port");
    if (const auto threads = arguments.Get("threads")) {
        const int count = Port(*threads, "threads");
        if (count < 1 || count > 256) throw UsageError("--threads takes a count from 1 to 256");
        options.http.handlerThreads = static_cast<std::size_t>(count);
    }
    if (const auto threads = arguments.Get("network-threads")) {
        const int count = Port(*threads, "network-threads");
        if (count < 1 || count > 64) throw UsageError("--network-threads takes a count from 1 to 64");
        options.http.networkThreads = static_cast<std::size_t>(count);
    }
    const auto cert = arguments.Get("tls-cert");
    const auto key = arguments.Get("tls-key");
    if (cert.has_value() != key.has_value()) throw UsageError("--tls-cert and --tls-key go together");
    SchoolDatabase database(dbPath);
    if (cert) {
        options.certificateFile = *cert;
        options.keyFile = *key;
    } else if (database.IsPostgres()) {
        throw UsageError("a service on a PostgreSQL database takes its certificate from --tls-cert and --tls-key");
    } else {
        options.certificateFile = dbPath + ".cert.pem";
        options.keyFile = dbPath + ".key.pem";
        if (!std::filesystem::exists(options.certificateFile) || !std::filesystem::exists(options.keyFile)) {
            SchoolCertificate::WriteSelfSigned(options.certificateFile, options.keyFile);
            out << "made a self-signed certificate " << options.certificateFile << "\n";
        }
    }

    // Signals are taken by this thread alone; the server threads inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    SchoolService service(database, options);
    service.Start();
    out << "school service: https://" << options.host << ":" << service.HttpsPort() << "/api/\n";
    out << "teachers' pages: https://" << options.host << ":" << service.HttpsPort() << "/teacher\n";
    if (service.HttpPort() > 0) out << "school service: http://" << options.host << ":" << service.HttpPort() << "/api/\n";
    out.flush();
    int received = 0;
    sigwait(&signals, &received);
    service.Stop();
    out << "school service stopped\n";
    return 0;
}

}  // namespace

std::string SchoolCommand::Usage() {
    return "usage:\n"
           "  tamarisk-school import-roster FILE [--db school.db] [--threads T]\n"
           "  tamarisk-school add-guest --school NAME [--db school.db]   (id and password from the settings\n"
           "      GuestLoginId and GuestPassword, or TAMARISK_GUEST_LOGIN_ID and TAMARISK_GUEST_PASSWORD)\n"
           "  tamarisk-school set-hours --school NAME (--start HH:mm --end HH:mm | --clear) [--db school.db]\n"
           "  tamarisk-school add-teacher --login-id ID --name NAME [--db school.db]   (password on its input)\n"
           "  tamarisk-school assign-class --login-id ID --school NAME --class NAME [--db school.db]\n"
           "  tamarisk-school serve --db FILE --port N [--tls-cert F --tls-key F] [--http-port M] [--host H]\n"
           "      [--threads T] [--network-threads N]\n"
           "  tamarisk-school load-prepare --pupils N [--prefix P] [--db school.db]   (load-test pupils)\n"
           "  tamarisk-school load --port HTTP_PORT --pupils N [--seconds S] [--speed X] [--connections C]\n";
}

int SchoolCommand::Run(const std::vector<std::string>& args, const Engine::Settings& settings, std::istream& in,
                       std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << Usage();
        return 2;
    }
    try {
        const std::string& verb = args[0];
        // The store: --db, else the setting SchoolDatabase (an SQLite file's path or a
        // PostgreSQL connection string), else school.db.
        const auto read = [&](const std::vector<std::string>& flags) {
            Arguments arguments = Arguments::Read(args, flags);
            const std::string configured = settings.GetString("SchoolDatabase");
            if (!arguments.Get("db") && !configured.empty()) arguments.options["db"] = configured;
            return arguments;
        };
        if (verb == "import-roster") return ImportRoster(read({}), out, err);
        if (verb == "add-guest") return AddGuest(read({}), settings, out);
        if (verb == "set-hours") return SetHours(read({"clear"}), out);
        if (verb == "add-teacher") return AddTeacher(read({}), in, out);
        if (verb == "assign-class") return AssignClass(read({}), out);
        if (verb == "serve") return Serve(read({}), out);
        if (verb == "load-prepare") return LoadPrepare(read({}), out);
        if (verb == "load") return Load(Arguments::Read(args, {}), out);
        err << "unknown command " << verb << "\n" << Usage();
        return 2;
    } catch (const UsageError& error) {
        err << "tamarisk-school: " << error.what() << "\n" << Usage();
        return 2;
    } catch (const std::exception& error) {
        err << "tamarisk-school: " << error.what() << "\n";
        return 2;
    }
}

}  // namespace School
