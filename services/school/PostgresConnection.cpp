// PostgreSQL statements over libpq: parameters sent as text with their types, results read as
// text. A statement runs at its first Step and holds its whole result.
#include "services/school/PostgresConnection.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace School {

namespace {

constexpr Oid kInt8 = 20;
constexpr Oid kText = 25;

class PostgresStatement : public SqlStatement {
public:
    PostgresStatement(PGconn* connection, std::string sql) : _connection(connection), _sql(std::move(sql)) {}
    ~PostgresStatement() override { Clear(); }
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    SqlStatement& Bind(int index, std::int64_t value) override {
        Slot(index) = Parameter{std::to_string(value), kInt8};
        return *this;
    }
    SqlStatement& Bind(int index, std::string_view value) override {
        Slot(index) = Parameter{std::string(value), kText};
        return *this;
    }
    SqlStatement& BindNull(int index) override {
        Slot(index) = std::nullopt;
        return *this;
    }
    bool Step() override {
        if (!_result) Execute();
        return ++_row < PQntuples(_result);
    }
    void Reset() override {
        Clear();
        _parameters.clear();
    }
    std::int64_t Int(int column) const override { return std::strtoll(PQgetvalue(_result, _row, column), nullptr, 10); }
    bool IsNull(int column) const override { return PQgetisnull(_result, _row, column) != 0; }
    std::string Text(int column) const override {
        return std::string(PQgetvalue(_result, _row, column), static_cast<std::size_t>(PQgetlength(_result, _row, column)));
    }
    std::int64_t Changes() const override { return _changes; }

private:
    struct Parameter {
        std::string text;
        Oid type;
    };

    std::optional<Parameter>& Slot(int index) {
        if (index < 1) throw SchoolDatabaseError("a parameter is numbered from 1");
        if (_parameters.size() < static_cast<std::size_t>(index)) _parameters.resize(static_cast<std::size_t>(index));
        return _parameters[static_cast<std::size_t>(index - 1)];
    }

    void Execute() {
        std::vector<const char*> values;
        std::vector<Oid> types;
        for (const auto& parameter : _parameters) {
            values.push_back(parameter ? parameter->text.c_str() : nullptr);
            types.push_back(parameter ? parameter->type : 0);
        }
        _result = PQexecParams(_connection, _sql.c_str(), static_cast<int>(values.size()), types.data(), values.data(),
                               nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(_result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = PQresultErrorMessage(_result);
            Clear();
            throw SchoolDatabaseError("a statement failed: " + message);
        }
        const char* changed = PQcmdTuples(_result);
        _changes = changed && *changed ? std::strtoll(changed, nullptr, 10) : 0;
        _row = -1;
    }

    void Clear() {
        if (_result) PQclear(_result);
        _result = nullptr;
        _row = -1;
    }

    PGconn* _connection;
    std::string _sql;
    std::vector<std::optional<Parameter>> _parameters;
    PGresult* _result = nullptr;
    int _row = -1;
    std::int64_t _changes = 0;
};

}  // namespace

PostgresConnection::PostgresConnection(const std::string& location) {
    _connection = PQconnectdb(location.c_str());
    if (!_connection || PQstatus(_connection) != CONNECTION_OK) {
        const std::string message = _connection ? PQerrorMessage(_connection) : "out of memory";
        PQfinish(_connection);
        throw SchoolDatabaseError("could not connect to the PostgreSQL database: " + message);
    }
    // Times and counts are compared as the store writes them; nothing depends on the zone.
    ExecuteScript("SET TIME ZONE 'UTC'; SET client_min_messages = warning");
}

PostgresConnection::~PostgresConnection() { PQfinish(_connection); }

std::string PostgresConnection::Numbered(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            out += '$';
            continue;
        }
        out += c;
    }
    return out;
}

std::unique_ptr<SqlStatement> PostgresConnection::Prepare(std::string_view sql) {
    return std::make_unique<PostgresStatement>(_connection, Numbered(sql));
}

void PostgresConnection::ExecuteScript(std::string_view sql) {
    PGresult* result = PQexec(_connection, std::string(sql).c_str());
    const ExecStatusType status = PQresultStatus(result);
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw SchoolDatabaseError("a statement failed: " + message);
    }
}

void PostgresConnection::Begin() { ExecuteScript("BEGIN"); }

bool PostgresConnection::Healthy() const { return PQstatus(_connection) == CONNECTION_OK && PQtransactionStatus(_connection) == PQTRANS_IDLE; }

}  // namespace School
