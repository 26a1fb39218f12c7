// The school service's store: schools, classes, pupils, sessions, progress, star records and
// session-time reports, in one SQLite file (WAL, foreign keys on, synced commits) or in a
// PostgreSQL database that several service processes may share; bound parameters only.
// Calls take a connection from a small pool (one for SQLite) for their time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/school/SqlConnection.h"

namespace School {

struct PupilLogin {
    std::int64_t userNo = 0;
    std::string passwordHash;
    bool isGuest = false;
    std::int64_t schoolId = 0;
};

struct SessionInfo {
    std::int64_t userNo = 0;
    bool isGuest = false;
    std::string loginId;
    std::string displayName;
    std::string schoolName;
    std::string className;  // empty for the guest account
    std::int64_t schoolId = 0;
};

// The daily closing window of a school, 24-hour "HH:mm" local times.
struct ShutdownWindow {
    std::string start;
    std::string end;
};

// A cleared level as the game counts it: grade as sent (0 from this game), stage and level from 1.
struct Progress {
    int grade = 0;
    int stage = 0;
    int level = 0;
};

// One level of a star record: grade, stage and level from 1 ("grade1", "stage1", position 0).
struct StarEntry {
    int grade = 0;
    int stage = 0;
    int level = 0;
    int stars = 0;
};

struct RosterPupil {
    std::string school;
    std::string className;
    std::string loginId;
    std::string displayName;
    std::string passwordHash;
};

struct RosterResult {
    int added = 0;
    int updated = 0;
};

struct TeacherLogin {
    std::int64_t teacherId = 0;
    std::string passwordHash;
};

struct TeacherSession {
    std::int64_t teacherId = 0;
    std::string displayName;
    std::string csrfToken;  // every form of the session carries it
};

struct ClassSummary {
    std::int64_t id = 0;
    std::string school;
    std::string name;
    int pupils = 0;
};

// What a teacher sees of one pupil: stars, the furthest level, sessions and playing time.
struct PupilSummary {
    std::int64_t userNo = 0;
    std::int64_t classId = 0;
    std::string loginId;
    std::string displayName;
    Progress furthest;
    std::vector<StarEntry> stars;
    int sessions = 0;
    std::int64_t playSeconds = 0;  // first to last session-time report, summed over sessions
    std::int64_t lastSeen = 0;     // 0 when never signed in
};

struct SessionReport {
    std::int64_t startedAt = 0;
    std::int64_t firstReportAt = 0;  // 0 when the session sent no report
    std::int64_t lastReportAt = 0;
    int reports = 0;
};

class SchoolDatabase {
public:
    // Opens or creates the store and brings its tables up to date; throws SchoolDatabaseError.
    // `location` is a PostgreSQL connection string ("postgresql://..." or "host=... dbname=...")
    // or else the path of an SQLite file.
    // On PostgreSQL up to `connections` calls run at once, each on a connection of its own.
    explicit SchoolDatabase(const std::string& location, std::size_t connections = 16);
    ~SchoolDatabase();
    SchoolDatabase(const SchoolDatabase&) = delete;
    SchoolDatabase& operator=(const SchoolDatabase&) = delete;

    bool IsPostgres() const;

    std::optional<PupilLogin> FindLogin(std::string_view loginId);
    // Another pupil's id equal to this one but for ASCII letter case, if there is one.
    std::optional<std::string> LoginIdDifferingInCase(std::string_view loginId);
    std::optional<ShutdownWindow> SchoolShutdownWindow(std::int64_t schoolId);

    void CreateSession(std::int64_t userNo, std::string_view digest, std::int64_t now, std::int64_t expiresAt);
    // Drops the pupil's expired sessions (the guest's: nothing of theirs is kept).
    void DeleteExpiredSessions(std::int64_t userNo, std::int64_t now);
    // The live session stored under the digest (expired ones are not found). When `userNo`
    // is given the session must belong to that pupil.
    std::optional<SessionInfo> FindSession(std::string_view digest, std::int64_t now,
                                           std::optional<std::int64_t> userNo = std::nullopt);
    // Moves a live session's expiry on; a report also counts as a session-time report.
    void TouchSession(std::string_view digest, std::int64_t now, std::int64_t expiresAt, bool report);

    // The furthest level cleared; all 0 when none.
    Progress LastProgress(std::int64_t userNo);
    // Records a cleared level (again is harmless) and returns the furthest afterwards.
    Progress SaveProgress(std::int64_t userNo, const Progress& cleared, std::int64_t now);

    // Keeps the higher count of each level: a stale or repeated record never lowers one.
    void MergeStars(std::int64_t userNo, const std::vector<StarEntry>& entries, std::int64_t now);
    std::vector<StarEntry> Stars(std::int64_t userNo);

    // All rows in one transaction; pupils are matched by login id (re-import updates).
    // Throws SchoolDatabaseError (nothing written) when a login id belongs to a guest account.
    RosterResult ImportRoster(const std::vector<RosterPupil>& pupils, std::int64_t now);
    // Creates or updates a school's guest account. Throws when the id belongs to a pupil.
    void UpsertGuest(std::string_view school, std::string_view loginId, std::string_view passwordHash,
                     std::int64_t now);
    // Sets or (with no value) clears the window; false when the school is not known.
    bool SetShutdownWindow(std::string_view school, const std::optional<ShutdownWindow>& window);

    // Teachers and the classes they may see.
    void UpsertTeacher(std::string_view loginId, std::string_view displayName, std::string_view passwordHash,
                       std::int64_t now);
    // False when the teacher or the class is not known.
    bool AssignClass(std::string_view teacherLoginId, std::string_view school, std::string_view className);
    std::optional<TeacherLogin> FindTeacher(std::string_view loginId);
    void CreateTeacherSession(std::int64_t teacherId, std::string_view digest, std::string_view csrfToken,
                              std::int64_t now, std::int64_t expiresAt);
    std::optional<TeacherSession> FindTeacherSession(std::string_view digest, std::int64_t now);
    void EndTeacherSession(std::string_view digest);
    std::vector<ClassSummary> TeacherClasses(std::int64_t teacherId);
    // Only a class assigned to the teacher is found.
    std::optional<ClassSummary> TeacherClass(std::int64_t teacherId, std::int64_t classId);
    std::vector<PupilSummary> ClassPupils(std::int64_t classId);
    // Only a pupil of a class assigned to the teacher is found.
    std::optional<PupilSummary> TeacherPupil(std::int64_t teacherId, std::int64_t userNo);
    std::vector<SessionReport> PupilSessions(std::int64_t userNo);

private:
    // A connection of the pool for one call, given back when the call is done.
    class Lease {
    public:
        explicit Lease(SchoolDatabase& owner);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::unique_ptr<SqlConnection> db;

    private:
        SchoolDatabase& _owner;
    };

    std::unique_ptr<SqlConnection> Open() const;
    static PupilSummary ReadPupilSummary(const std::unique_ptr<SqlConnection>& db, std::int64_t userNo,
                                         std::int64_t classId, std::string loginId, std::string displayName);
    static std::int64_t SchoolId(const std::unique_ptr<SqlConnection>& db, std::string_view name);
    static std::int64_t ClassId(const std::unique_ptr<SqlConnection>& db, std::int64_t schoolId, std::string_view name);

    std::string _location;
    bool _postgres = false;
    std::size_t _maxConnections = 1;
    std::size_t _open = 0;
    std::vector<std::unique_ptr<SqlConnection>> _idle;
    std::mutex _mutex;
    std::condition_variable _returned;
};

}  // namespace School
