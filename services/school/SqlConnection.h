// One connection to the school service's store, SQLite or PostgreSQL, behind the few
// operations the store needs. SQL is written once for both: parameters as ?1, ?2 ... (the
// PostgreSQL connection numbers them $1, $2 ...), and only what both dialects read alike.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace School {

class SchoolDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A prepared statement: bind, then Step through the rows (the first Step runs it), then Reset
// for new values.
class SqlStatement {
public:
    virtual ~SqlStatement() = default;
    virtual SqlStatement& Bind(int index, std::int64_t value) = 0;
    virtual SqlStatement& Bind(int index, std::string_view value) = 0;
    virtual SqlStatement& BindNull(int index) = 0;
    // True while a row is ready; false when done. Throws SchoolDatabaseError.
    virtual bool Step() = 0;
    virtual void Reset() = 0;
    virtual std::int64_t Int(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    // Rows the last run inserted, changed or deleted.
    virtual std::int64_t Changes() const = 0;

    // Runs to the end and makes the statement ready for new values.
    void Run() {
        while (Step()) {
        }
        Reset();
    }
};

class SqlConnection {
public:
    enum class Kind { Sqlite, Postgres };

    virtual ~SqlConnection() = default;
    virtual Kind GetKind() const = 0;
    virtual std::unique_ptr<SqlStatement> Prepare(std::string_view sql) = 0;
    // Several statements without parameters (the schema).
    virtual void ExecuteScript(std::string_view sql) = 0;
    // Starts a transaction that writes (SQLite takes its write lock at once).
    virtual void Begin() = 0;
    // False once the connection is lost (the server went away).
    virtual bool Healthy() const = 0;

    // A PostgreSQL connection string ("postgresql://..." or "host=... dbname=..."), else the
    // path of an SQLite file.
    static bool IsPostgresLocation(std::string_view location);
};

}  // namespace School
