// SQLite store of the school service. Every value reaches SQL as a bound parameter.
#include "services/school/SchoolDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <tuple>
#include <unistd.h>

namespace School {

namespace {

constexpr int kSchemaVersion = 1;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS schools(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  shutdown_start TEXT,
  shutdown_end TEXT,
  CHECK ((shutdown_start IS NULL) = (shutdown_end IS NULL)));
CREATE TABLE IF NOT EXISTS classes(
  id INTEGER PRIMARY KEY,
  school_id INTEGER NOT NULL REFERENCES schools(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  UNIQUE(school_id, name));
CREATE TABLE IF NOT EXISTS pupils(
  id INTEGER PRIMARY KEY,
  login_id TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  school_id INTEGER NOT NULL REFERENCES schools(id),
  class_id INTEGER REFERENCES classes(id),
  is_guest INTEGER NOT NULL DEFAULT 0 CHECK (is_guest IN (0, 1)),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  CHECK (is_guest = 1 OR class_id IS NOT NULL));
CREATE TABLE IF NOT EXISTS sessions(
  id INTEGER PRIMARY KEY,
  pupil_id INTEGER NOT NULL REFERENCES pupils(id) ON DELETE CASCADE,
  token_digest TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  first_report_at INTEGER,
  last_report_at INTEGER,
  reports INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS sessions_by_pupil ON sessions(pupil_id, expires_at);
CREATE TABLE IF NOT EXISTS progress(
  pupil_id INTEGER PRIMARY KEY REFERENCES pupils(id) ON DELETE CASCADE,
  grade INTEGER NOT NULL,
  stage INTEGER NOT NULL,
  level INTEGER NOT NULL,
  updated_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS cleared_levels(
  pupil_id INTEGER NOT NULL REFERENCES pupils(id) ON DELETE CASCADE,
  grade INTEGER NOT NULL,
  stage INTEGER NOT NULL,
  level INTEGER NOT NULL,
  first_cleared_at INTEGER NOT NULL,
  PRIMARY KEY (pupil_id, grade, stage, level)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS stars(
  pupil_id INTEGER NOT NULL REFERENCES pupils(id) ON DELETE CASCADE,
  grade INTEGER NOT NULL CHECK (grade BETWEEN 1 AND 6),
  stage INTEGER NOT NULL CHECK (stage BETWEEN 1 AND 6),
  level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 5),
  stars INTEGER NOT NULL CHECK (stars BETWEEN 0 AND 3),
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (pupil_id, grade, stage, level)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS teachers(
  id INTEGER PRIMARY KEY,
  login_id TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS teacher_classes(
  teacher_id INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
  class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  PRIMARY KEY (teacher_id, class_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS teacher_sessions(
  id INTEGER PRIMARY KEY,
  teacher_id INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
  token_digest TEXT NOT NULL UNIQUE,
  csrf_token TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
-- Ids that differ only in ASCII letter case are one id to sign-in's slow-down: the roster
-- import looks them up through this.
CREATE INDEX IF NOT EXISTS pupils_login_folded ON pupils(lower(login_id));
)sql";

// A prepared statement, finalised when it goes; parameters are numbered from 1.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : _db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK) {
            throw SchoolDatabaseError(std::string("could not prepare a statement: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(_statement, index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view value) {
        Check(sqlite3_bind_text(_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindNull(int index) {
        Check(sqlite3_bind_null(_statement, index));
        return *this;
    }
    // True while a row is ready; false when done.
    bool Step() {
        const int result = sqlite3_step(_statement);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        throw SchoolDatabaseError(std::string("a statement failed: ") + sqlite3_errmsg(_db));
    }
    // Runs to the end and makes the statement ready for new values.
    void Run() {
        while (Step()) {
        }
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(_statement, column); }
    bool IsNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                    : std::string();
    }

private:
    void Check(int result) {
        if (result != SQLITE_OK) throw SchoolDatabaseError(std::string("could not bind a value: ") + sqlite3_errmsg(_db));
    }

    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};

// Rolls back unless committed; the lock of the database is held by the caller.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : _db(db) { Statement(db, "BEGIN IMMEDIATE").Run(); }
    ~Transaction() {
        if (!_committed) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Statement(_db, "COMMIT").Run();
        _committed = true;
    }

private:
    sqlite3* _db;
    bool _committed = false;
};

}  // namespace

SchoolDatabase::SchoolDatabase(const std::string& path) {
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
        Statement journal(_db, "PRAGMA journal_mode=WAL");
        if (!journal.Step() || journal.Text(0) != "wal") {
            throw SchoolDatabaseError("the database " + path + " cannot use write-ahead logging");
        }
        Execute("PRAGMA foreign_keys=ON");
        // A save is acknowledged only once it is on the disk, so that a power cut loses none:
        // in WAL mode NORMAL syncs only at checkpoints and may lose the last commits. FULL
        // costs a sync per commit (about 0.4 ms here, some 2 400 commits a second on one
        // file; NORMAL: 0.02 ms), well beyond a school's few hundred saves a second.
        Execute("PRAGMA synchronous=FULL");
        Statement version(_db, "PRAGMA user_version");
        const std::int64_t found = version.Step() ? version.Int(0) : 0;
        if (found > kSchemaVersion) {
            throw SchoolDatabaseError("the database " + path + " has schema version " + std::to_string(found) +
                                      ", newer than this program's " + std::to_string(kSchemaVersion));
        }
        if (sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw SchoolDatabaseError(std::string("could not create the tables: ") + sqlite3_errmsg(_db));
        }
        Execute("PRAGMA user_version=1");
    } catch (...) {
        sqlite3_close(_db);
        throw;
    }
}

SchoolDatabase::~SchoolDatabase() { sqlite3_close(_db); }

void SchoolDatabase::Execute(const char* sql) { Statement(_db, sql).Run(); }

std::optional<PupilLogin> SchoolDatabase::FindLogin(std::string_view loginId) {
    std::lock_guard lock(_mutex);
    Statement query(_db, "SELECT id, password_hash, is_guest, school_id FROM pupils WHERE login_id = ?1");
    query.Bind(1, loginId);
    if (!query.Step()) return std::nullopt;
    return PupilLogin{query.Int(0), query.Text(1), query.Int(2) != 0, query.Int(3)};
}

std::optional<std::string> SchoolDatabase::LoginIdDifferingInCase(std::string_view loginId) {
    std::lock_guard lock(_mutex);
    Statement query(_db, "SELECT login_id FROM pupils WHERE lower(login_id) = lower(?1) AND login_id <> ?1 LIMIT 1");
    query.Bind(1, loginId);
    if (!query.Step()) return std::nullopt;
    return query.Text(0);
}

void SchoolDatabase::DeleteExpiredSessions(std::int64_t userNo, std::int64_t now) {
    std::lock_guard lock(_mutex);
    Statement remove(_db, "DELETE FROM sessions WHERE pupil_id = ?1 AND expires_at <= ?2");
    remove.Bind(1, userNo).Bind(2, now).Run();
}

std::optional<ShutdownWindow> SchoolDatabase::SchoolShutdownWindow(std::int64_t schoolId) {
    std::lock_guard lock(_mutex);
    Statement query(_db, "SELECT shutdown_start, shutdown_end FROM schools WHERE id = ?1");
    query.Bind(1, schoolId);
    if (!query.Step() || query.IsNull(0) || query.IsNull(1)) return std::nullopt;
    return ShutdownWindow{query.Text(0), query.Text(1)};
}

void SchoolDatabase::CreateSession(std::int64_t userNo, std::string_view digest, std::int64_t now,
                                   std::int64_t expiresAt) {
    std::lock_guard lock(_mutex);
    Statement insert(_db, "INSERT INTO sessions(pupil_id, token_digest, created_at, expires_at) VALUES (?1, ?2, ?3, ?4)");
    insert.Bind(1, userNo).Bind(2, digest).Bind(3, now).Bind(4, expiresAt).Run();
}

namespace {

constexpr const char* kSessionColumns =
    "SELECT p.id, p.is_guest, p.login_id, p.display_name, s.name, COALESCE(c.name, ''), s.id "
    "FROM sessions AS t JOIN pupils AS p ON p.id = t.pupil_id "
    "JOIN schools AS s ON s.id = p.school_id LEFT JOIN classes AS c ON c.id = p.class_id ";

std::optional<SessionInfo> ReadSession(Statement& query) {
    if (!query.Step()) return std::nullopt;
    return SessionInfo{query.Int(0), query.Int(1) != 0, query.Text(2), query.Text(3),
                       query.Text(4), query.Text(5), query.Int(6)};
}

}  // namespace

std::optional<SessionInfo> SchoolDatabase::FindSession(std::string_view digest, std::int64_t now,
                                                       std::optional<std::int64_t> userNo) {
    std::lock_guard lock(_mutex);
    Statement query(_db, (std::string(kSessionColumns) +
                          "WHERE t.token_digest = ?1 AND t.expires_at > ?2 AND (?3 IS NULL OR p.id = ?3)")
                             .c_str());
    query.Bind(1, digest).Bind(2, now);
    if (userNo) {
        query.Bind(3, *userNo);
    } else {
        query.BindNull(3);
    }
    return ReadSession(query);
}

void SchoolDatabase::TouchSession(std::string_view digest, std::int64_t now, std::int64_t expiresAt, bool report) {
    std::lock_guard lock(_mutex);
    Statement update(_db,
                     "UPDATE sessions SET expires_at = max(expires_at, ?3), "
                     "first_report_at = CASE WHEN ?4 THEN COALESCE(first_report_at, ?2) ELSE first_report_at END, "
                     "last_report_at = CASE WHEN ?4 THEN ?2 ELSE last_report_at END, "
                     "reports = reports + ?4 "
                     "WHERE token_digest = ?1 AND expires_at > ?2");
    update.Bind(1, digest).Bind(2, now).Bind(3, expiresAt).Bind(4, std::int64_t{report ? 1 : 0}).Run();
}

Progress SchoolDatabase::LastProgress(std::int64_t userNo) {
    std::lock_guard lock(_mutex);
    Statement query(_db, "SELECT grade, stage, level FROM progress WHERE pupil_id = ?1");
    query.Bind(1, userNo);
    if (!query.Step()) return {};
    return Progress{static_cast<int>(query.Int(0)), static_cast<int>(query.Int(1)), static_cast<int>(query.Int(2))};
}

Progress SchoolDatabase::SaveProgress(std::int64_t userNo, const Progress& cleared, std::int64_t now) {
    {
        std::lock_guard lock(_mutex);
        Transaction transaction(_db);
        Statement record(_db,
                         "INSERT INTO cleared_levels(pupil_id, grade, stage, level, first_cleared_at) "
                         "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT DO NOTHING");
        record.Bind(1, userNo).Bind(2, cleared.grade).Bind(3, cleared.stage).Bind(4, cleared.level).Bind(5, now).Run();
        // The furthest level only moves forward (grade, then stage, then level).
        Statement furthest(_db,
                           "INSERT INTO progress(pupil_id, grade, stage, level, updated_at) VALUES (?1, ?2, ?3, ?4, ?5) "
                           "ON CONFLICT(pupil_id) DO UPDATE SET grade = excluded.grade, stage = excluded.stage, "
                           "level = excluded.level, updated_at = excluded.updated_at "
                           "WHERE (excluded.grade, excluded.stage, excluded.level) > (grade, stage, level)");
        furthest.Bind(1, userNo).Bind(2, cleared.grade).Bind(3, cleared.stage).Bind(4, cleared.level).Bind(5, now).Run();
        transaction.Commit();
    }
    return LastProgress(userNo);
}

void SchoolDatabase::MergeStars(std::int64_t userNo, const std::vector<StarEntry>& entries, std::int64_t now) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    Statement merge(_db,
                    "INSERT INTO stars(pupil_id, grade, stage, level, stars, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                    "ON CONFLICT DO UPDATE SET stars = excluded.stars, updated_at = excluded.updated_at "
                    "WHERE excluded.stars > stars");
    for (const StarEntry& entry : entries) {
        merge.Bind(1, userNo).Bind(2, entry.grade).Bind(3, entry.stage).Bind(4, entry.level);
        merge.Bind(5, entry.stars).Bind(6, now).Run();
    }
    transaction.Commit();
}

std::vector<StarEntry> SchoolDatabase::Stars(std::int64_t userNo) {
    std::lock_guard lock(_mutex);
    Statement query(_db, "SELECT grade, stage, level, stars FROM stars WHERE pupil_id = ?1 ORDER BY grade, stage, level");
    query.Bind(1, userNo);
    std::vector<StarEntry> entries;
    while (query.Step()) {
        entries.push_back(StarEntry{static_cast<int>(query.Int(0)), static_cast<int>(query.Int(1)),
                                    static_cast<int>(query.Int(2)), static_cast<int>(query.Int(3))});
    }
    return entries;
}

std::int64_t SchoolDatabase::SchoolId(std::string_view name) {
    Statement insert(_db, "INSERT INTO schools(name) VALUES (?1) ON CONFLICT(name) DO NOTHING");
    insert.Bind(1, name).Run();
    Statement query(_db, "SELECT id FROM schools WHERE name = ?1");
    query.Bind(1, name);
    if (!query.Step()) throw SchoolDatabaseError("the school just written could not be read back");
    return query.Int(0);
}

std::int64_t SchoolDatabase::ClassId(std::int64_t schoolId, std::string_view name) {
    Statement insert(_db, "INSERT INTO classes(school_id, name) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
    insert.Bind(1, schoolId).Bind(2, name).Run();
    Statement query(_db, "SELECT id FROM classes WHERE school_id = ?1 AND name = ?2");
    query.Bind(1, schoolId).Bind(2, name);
    if (!query.Step()) throw SchoolDatabaseError("the class just written could not be read back");
    return query.Int(0);
}

RosterResult SchoolDatabase::ImportRoster(const std::vector<RosterPupil>& pupils, std::int64_t now) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    RosterResult result;
    for (const RosterPupil& pupil : pupils) {
        const std::int64_t schoolId = SchoolId(pupil.school);
        const std::int64_t classId = ClassId(schoolId, pupil.className);
        Statement existing(_db, "SELECT is_guest FROM pupils WHERE login_id = ?1");
        existing.Bind(1, pupil.loginId);
        const bool known = existing.Step();
        if (known && existing.Int(0) != 0) {
            throw SchoolDatabaseError("the login id " + pupil.loginId + " belongs to a guest account");
        }
        Statement upsert(_db,
                         "INSERT INTO pupils(login_id, display_name, password_hash, school_id, class_id, created_at, updated_at) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6) ON CONFLICT(login_id) DO UPDATE SET "
                         "display_name = excluded.display_name, password_hash = excluded.password_hash, "
                         "school_id = excluded.school_id, class_id = excluded.class_id, updated_at = excluded.updated_at");
        upsert.Bind(1, pupil.loginId).Bind(2, pupil.displayName).Bind(3, pupil.passwordHash);
        upsert.Bind(4, schoolId).Bind(5, classId).Bind(6, now).Run();
        ++(known ? result.updated : result.added);
    }
    transaction.Commit();
    return result;
}

void SchoolDatabase::UpsertGuest(std::string_view school, std::string_view loginId, std::string_view passwordHash,
                                 std::int64_t now) {
    std::lock_guard lock(_mutex);
    Transaction transaction(_db);
    const std::int64_t schoolId = SchoolId(school);
    Statement existing(_db, "SELECT is_guest FROM pupils WHERE login_id = ?1");
    existing.Bind(1, loginId);
    if (existing.Step() && existing.Int(0) == 0) {
        throw SchoolDatabaseError("the login id " + std::string(loginId) + " belongs to a pupil, not a guest account");
    }
    Statement upsert(_db,
                     "INSERT INTO pupils(login_id, display_name, password_hash, school_id, class_id, is_guest, created_at, updated_at) "
                     "VALUES (?1, '손님', ?2, ?3, NULL, 1, ?4, ?4) ON CONFLICT(login_id) DO UPDATE SET "
                     "password_hash = excluded.password_hash, school_id = excluded.school_id, updated_at = excluded.updated_at");
    upsert.Bind(1, loginId).Bind(2, passwordHash).Bind(3, schoolId).Bind(4, now).Run();
    transaction.Commit();
}

bool SchoolDatabase::SetShutdownWindow(std::string_view school, const std::optional<ShutdownWindow>& window) {
    std::lock_guard lock(_mutex);
    Statement update(_db, "UPDATE schools SET shutdown_start = ?2, shutdown_end = ?3 WHERE name = ?1");
    update.Bind(1, school);
    if (window) {
        update.Bind(2, window->start).Bind(3, window->end);
    } else {
        update.BindNull(2).BindNull(3);
    }
    update.Run();
    return sqlite3_changes(_db) > 0;
}

void SchoolDatabase::UpsertTeacher(std::string_view loginId, std::string_view displayName,
                                   std::string_view passwordHash, std::int64_t now) {
    std::lock_guard lock(_mutex);
    Statement upsert(_db,
                     "INSERT INTO teachers(login_id, display_name, password_hash, created_at, updated_at) "
                     "VALUES (?1, ?2, ?3, ?4, ?4) ON CONFLICT(login_id) DO UPDATE SET "
                     "display_name = excluded.display_name, password_hash = excluded.password_hash, "
                     "updated_at = excluded.updated_at");
    upsert.Bind(1, loginId).Bind(2, displayName).Bind(3, passwordHash).Bind(4, now).Run();
}

bool SchoolDatabase::AssignClass(std::string_view teacherLoginId, std::string_view school, std::string_view className) {
    std::lock_guard lock(_mutex);
    Statement insert(_db,
                     "INSERT INTO teacher_classes(teacher_id, class_id) "
                     "SELECT t.id, c.id FROM teachers AS t, classes AS c JOIN schools AS s ON s.id = c.school_id "
                     "WHERE t.login_id = ?1 AND s.name = ?2 AND c.name = ?3 ON CONFLICT DO NOTHING");
    insert.Bind(1, teacherLoginId).Bind(2, school).Bind(3, className).Run();
    Statement check(_db,
                    "SELECT 1 FROM teacher_classes AS tc JOIN teachers AS t ON t.id = tc.teacher_id "
                    "JOIN classes AS c ON c.id = tc.class_id JOIN schools AS s ON s.id = c.school_id "
                    "WHERE t.login_id = ?1 AND s.name = ?2 AND c.name = ?3");
    check.Bind(1, teacherLoginId).Bind(2, school).Bind(3, className);
    return check.Step();
}

std::optional<TeacherLogin> SchoolDatabase::FindTeacher(std::string_view loginId) {
    std::lock_guard lock(_mutex);
    Statement query(_db, "SELECT id, password_hash FROM teachers WHERE login_id = ?1");
    query.Bind(1, loginId);
    if (!query.Step()) return std::nullopt;
    return TeacherLogin{query.Int(0), query.Text(1)};
}

void SchoolDatabase::CreateTeacherSession(std::int64_t teacherId, std::string_view digest, std::string_view csrfToken,
                                          std::int64_t now, std::int64_t expiresAt) {
    std::lock_guard lock(_mutex);
    Statement forget(_db, "DELETE FROM teacher_sessions WHERE expires_at <= ?1");
    forget.Bind(1, now).Run();
    Statement insert(_db,
                     "INSERT INTO teacher_sessions(teacher_id, token_digest, csrf_token, created_at, expires_at) "
                     "VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, teacherId).Bind(2, digest).Bind(3, csrfToken).Bind(4, now).Bind(5, expiresAt).Run();
}

std::optional<TeacherSession> SchoolDatabase::FindTeacherSession(std::string_view digest, std::int64_t now) {
    std::lock_guard lock(_mutex);
    Statement query(_db,
                    "SELECT t.id, t.display_name, s.csrf_token FROM teacher_sessions AS s "
                    "JOIN teachers AS t ON t.id = s.teacher_id WHERE s.token_digest = ?1 AND s.expires_at > ?2");
    query.Bind(1, digest).Bind(2, now);
    if (!query.Step()) return std::nullopt;
    return TeacherSession{query.Int(0), query.Text(1), query.Text(2)};
}

void SchoolDatabase::EndTeacherSession(std::string_view digest) {
    std::lock_guard lock(_mutex);
    Statement remove(_db, "DELETE FROM teacher_sessions WHERE token_digest = ?1");
    remove.Bind(1, digest).Run();
}

std::vector<ClassSummary> SchoolDatabase::TeacherClasses(std::int64_t teacherId) {
    std::lock_guard lock(_mutex);
    Statement query(_db,
                    "SELECT c.id, s.name, c.name, (SELECT count(*) FROM pupils AS p WHERE p.class_id = c.id) "
                    "FROM teacher_classes AS tc JOIN classes AS c ON c.id = tc.class_id "
                    "JOIN schools AS s ON s.id = c.school_id WHERE tc.teacher_id = ?1 ORDER BY s.name, c.name");
    query.Bind(1, teacherId);
    std::vector<ClassSummary> classes;
    while (query.Step()) {
        classes.push_back(ClassSummary{query.Int(0), query.Text(1), query.Text(2), static_cast<int>(query.Int(3))});
    }
    return classes;
}

std::optional<ClassSummary> SchoolDatabase::TeacherClass(std::int64_t teacherId, std::int64_t classId) {
    for (ClassSummary& summary : TeacherClasses(teacherId)) {
        if (summary.id == classId) return std::move(summary);
    }
    return std::nullopt;
}

PupilSummary SchoolDatabase::ReadPupilSummary(std::int64_t userNo, std::int64_t classId, std::string loginId,
                                              std::string displayName) {
    PupilSummary pupil;
    pupil.userNo = userNo;
    pupil.classId = classId;
    pupil.loginId = std::move(loginId);
    pupil.displayName = std::move(displayName);
    Statement furthest(_db, "SELECT grade, stage, level FROM progress WHERE pupil_id = ?1");
    furthest.Bind(1, userNo);
    if (furthest.Step()) {
        pupil.furthest = Progress{static_cast<int>(furthest.Int(0)), static_cast<int>(furthest.Int(1)),
                                  static_cast<int>(furthest.Int(2))};
    }
    Statement stars(_db, "SELECT grade, stage, level, stars FROM stars WHERE pupil_id = ?1 ORDER BY grade, stage, level");
    stars.Bind(1, userNo);
    while (stars.Step()) {
        pupil.stars.push_back(StarEntry{static_cast<int>(stars.Int(0)), static_cast<int>(stars.Int(1)),
                                        static_cast<int>(stars.Int(2)), static_cast<int>(stars.Int(3))});
    }
    Statement sessions(_db,
                       "SELECT count(*), COALESCE(sum(COALESCE(last_report_at - first_report_at, 0)), 0), "
                       "COALESCE(max(max(created_at, COALESCE(last_report_at, 0))), 0) FROM sessions WHERE pupil_id = ?1");
    sessions.Bind(1, userNo);
    if (sessions.Step()) {
        pupil.sessions = static_cast<int>(sessions.Int(0));
        pupil.playSeconds = sessions.Int(1);
        pupil.lastSeen = sessions.Int(2);
    }
    return pupil;
}

std::vector<PupilSummary> SchoolDatabase::ClassPupils(std::int64_t classId) {
    std::lock_guard lock(_mutex);
    Statement query(_db, "SELECT id, login_id, display_name FROM pupils WHERE class_id = ?1 ORDER BY display_name, login_id");
    query.Bind(1, classId);
    std::vector<std::tuple<std::int64_t, std::string, std::string>> rows;
    while (query.Step()) rows.emplace_back(query.Int(0), query.Text(1), query.Text(2));
    std::vector<PupilSummary> pupils;
    for (auto& [id, loginId, name] : rows) pupils.push_back(ReadPupilSummary(id, classId, loginId, name));
    return pupils;
}

std::optional<PupilSummary> SchoolDatabase::TeacherPupil(std::int64_t teacherId, std::int64_t userNo) {
    std::lock_guard lock(_mutex);
    Statement query(_db,
                    "SELECT p.id, p.class_id, p.login_id, p.display_name FROM pupils AS p "
                    "JOIN teacher_classes AS tc ON tc.class_id = p.class_id WHERE tc.teacher_id = ?1 AND p.id = ?2");
    query.Bind(1, teacherId).Bind(2, userNo);
    if (!query.Step()) return std::nullopt;
    return ReadPupilSummary(query.Int(0), query.Int(1), query.Text(2), query.Text(3));
}

std::vector<SessionReport> SchoolDatabase::PupilSessions(std::int64_t userNo) {
    std::lock_guard lock(_mutex);
    Statement query(_db,
                    "SELECT created_at, COALESCE(first_report_at, 0), COALESCE(last_report_at, 0), reports "
                    "FROM sessions WHERE pupil_id = ?1 ORDER BY created_at DESC LIMIT 200");
    query.Bind(1, userNo);
    std::vector<SessionReport> reports;
    while (query.Step()) {
        reports.push_back(SessionReport{query.Int(0), query.Int(1), query.Int(2), static_cast<int>(query.Int(3))});
    }
    return reports;
}

}  // namespace School
