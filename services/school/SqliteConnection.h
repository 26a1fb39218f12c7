// The SQLite connection of the school service's store: one file in WAL mode, foreign keys
// on, every commit synced before it returns.
#pragma once

#include "services/school/SqlConnection.h"

struct sqlite3;

namespace School {

class SqliteConnection : public SqlConnection {
public:
    // Makes the file (readable by its owner only) when it is new.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Kind GetKind() const override { return Kind::Sqlite; }
    std::unique_ptr<SqlStatement> Prepare(std::string_view sql) override;
    void ExecuteScript(std::string_view sql) override;
    void Begin() override;
    bool Healthy() const override { return true; }

private:
    sqlite3* _db = nullptr;
};

}  // namespace School
