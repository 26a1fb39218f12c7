// Class rosters from CSV: school, class, pupil login id, display name, password, after a
// header row. Broken rows are reported with their line and skipped; the rest go into the
// database in one transaction, matched by login id so that a second import updates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/school/SchoolDatabase.h"

namespace School {

struct RosterProblem {
    int line = 0;  // where the row starts, from 1
    std::string message;
};

struct RosterRow {
    int line = 0;
    std::string school;
    std::string className;
    std::string loginId;
    std::string displayName;
    std::string password;
};

struct RosterFile {
    std::vector<RosterRow> rows;
    std::vector<RosterProblem> problems;
    std::vector<std::string> notes;  // about the whole file (its encoding), not a skipped row
};

struct RosterImportProgress {
    std::size_t written = 0;  // rows hashed and committed so far
    std::size_t total = 0;    // rows to write
};

struct RosterImportOptions {
    // Threads hashing passwords (64 MiB each at a time); 0 takes every core, at most 8.
    std::size_t threads = 0;
    // Rows per transaction: an interrupted import keeps every batch before the one under way
    // (importing again is harmless).
    std::size_t batchRows = 500;
    // Called after each committed batch.
    std::function<void(const RosterImportProgress&)> progress;
};

struct RosterOutcome {
    RosterResult result;
    std::vector<RosterProblem> problems;  // those of the file and those found against the database
};

class RosterImport {
public:
    static constexpr std::size_t kMaxLoginId = 64;
    static constexpr std::size_t kMaxName = 100;
    static constexpr std::size_t kMinPassword = 4;
    static constexpr std::size_t kMaxPassword = 128;

    // Never throws: every fault becomes a problem of its row. Text that is not UTF-8 but reads
    // as CP949 (what Korean Excel saves as plain "CSV") is read as CP949, with a note.
    static RosterFile Parse(std::string_view text);
    // Throws std::runtime_error when the file cannot be read.
    static RosterFile ReadFile(const std::string& path);
    // Hashes the passwords on several threads and writes the good rows in batches, one
    // transaction each.
    static RosterOutcome Import(SchoolDatabase& database, const RosterFile& roster, std::int64_t now,
                                const RosterImportOptions& options = {});

    // Shared with the other commands: valid UTF-8 without control characters (bidirectional
    // controls included).
    static bool IsCleanText(std::string_view text);
    // Well-formed UTF-8, control characters allowed.
    static bool IsUtf8(std::string_view text);
    // CP949 text as UTF-8; nothing when the bytes are not CP949.
    static std::optional<std::string> FromCp949(std::string_view text);
    // A login id: 1 to kMaxLoginId bytes of clean text with no white space of any kind and
    // no invisible characters.
    static bool IsValidLoginId(std::string_view text);
    // An id as sign-in slow-down and uniqueness compare it (ASCII letters folded to lower case).
    static std::string FoldedLoginId(std::string_view loginId);
};

}  // namespace School
