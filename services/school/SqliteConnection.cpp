// SQLite statements and the file's settings.
#include "services/school/SqliteConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace School {

namespace {

class SqliteStatement : public SqlStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql) : _db(db) {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_statement, nullptr) != SQLITE_OK) {
            throw SchoolDatabaseError(std::string("could not prepare a statement: ") + sqlite3_errmsg(db));
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(_statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqlStatement& Bind(int index, std::int64_t value) override {
        Check(sqlite3_bind_int64(_statement, index, value));
        return *this;
    }
    SqlStatement& Bind(int index, std::string_view value) override {
        Check(sqlite3_bind_text(_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    SqlStatement& BindNull(int index) override {
        Check(sqlite3_bind_null(_statement, index));
        return *this;
    }
    bool Step() override {
        const int result = sqlite3_step(_statement);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) {
            _changes = sqlite3_changes(_db);
            return false;
        }
        throw SchoolDatabaseError(std::string("a statement failed: ") + sqlite3_errmsg(_db));
    }
    void Reset() override {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    std::int64_t Int(int column) const override { return sqlite3_column_int64(_statement, column); }
    bool IsNull(int column) const override { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }
    std::string Text(int column) const override {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                    : std::string();
    }
    std::int64_t Changes() const override { return _changes; }

private:
    void Check(int result) {
        if (result != SQLITE_OK) throw SchoolDatabaseError(std::string("could not bind a value: ") + sqlite3_errmsg(_db));
    }

    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
    std::int64_t _changes = 0;
};

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
    // The file holds password hashes: a new one is made readable by its owner only (SQLite
    // gives its journal files the same bits).
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw SchoolDatabaseError("could not open the database " + path + ": " + message);
    }
    try {
        // The command-line verbs may write while a server holds the file: wait, don't fail.
        sqlite3_busy_timeout(_db, 5000);
        auto journal = Prepare("PRAGMA journal_mode=WAL");
        if (!journal->Step() || journal->Text(0) != "wal") {
            throw SchoolDatabaseError("the database " + path + " cannot use write-ahead logging");
        }
        journal.reset();
        Prepare("PRAGMA foreign_keys=ON")->Run();
        // A save is acknowledged only once it is on the disk, so that a power cut loses none:
        // in WAL mode NORMAL syncs only at checkpoints and may lose the last commits. FULL
        // costs a sync per commit (about 0.4 ms here, some 2 400 commits a second on one
        // file; NORMAL: 0.02 ms), well beyond a school's few hundred saves a second.
        Prepare("PRAGMA synchronous=FULL")->Run();
    } catch (...) {
        sqlite3_close(_db);
        throw;
    }
}

SqliteConnection::~SqliteConnection() { sqlite3_close(_db); }

std::unique_ptr<SqlStatement> SqliteConnection::Prepare(std::string_view sql) {
    return std::make_unique<SqliteStatement>(_db, sql);
}

void SqliteConnection::ExecuteScript(std::string_view sql) {
    const std::string text(sql);
    if (sqlite3_exec(_db, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw SchoolDatabaseError(std::string("the database refused a script: ") + sqlite3_errmsg(_db));
    }
}

void SqliteConnection::Begin() { Prepare("BEGIN IMMEDIATE")->Run(); }

bool SqlConnection::IsPostgresLocation(std::string_view location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0 ||
           location.find("dbname=") != std::string_view::npos || location.find("host=") != std::string_view::npos;
}

}  // namespace School
