// The PostgreSQL connection of the school service's store (libpq). Several service processes
// may share one database: every write the store makes is one statement or one transaction
// whose rules (progress and stars only go up) hold under concurrent writers.
#pragma once

#include "services/school/SqlConnection.h"

struct pg_conn;

namespace School {

class PostgresConnection : public SqlConnection {
public:
    // Throws SchoolDatabaseError when the server cannot be reached.
    explicit PostgresConnection(const std::string& location);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    Kind GetKind() const override { return Kind::Postgres; }
    std::unique_ptr<SqlStatement> Prepare(std::string_view sql) override;
    void ExecuteScript(std::string_view sql) override;
    void Begin() override;
    bool Healthy() const override;

    // "?3" written as "$3"; everything else as it stands (quoted text included).
    static std::string Numbered(std::string_view sql);

private:
    pg_conn* _connection = nullptr;
};

}  // namespace School
