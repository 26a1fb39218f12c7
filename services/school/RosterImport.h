// Class rosters from CSV: school, class, pupil login id, display name, password, after a
// header row. Broken rows are reported with their line and skipped; the rest go into the
// database in one transaction, matched by login id so that a second import updates.
#pragma once

#include <cstdint>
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

    // Never throws: every fault becomes a problem of its row.
    static RosterFile Parse(std::string_view text);
    // Throws std::runtime_error when the file cannot be read.
    static RosterFile ReadFile(const std::string& path);
    // Hashes the passwords, then writes every good row in one transaction.
    static RosterOutcome Import(SchoolDatabase& database, const RosterFile& roster, std::int64_t now);

    // Shared with the other commands: valid UTF-8 without control characters.
    static bool IsCleanText(std::string_view text);
    // A login id: 1 to kMaxLoginId bytes of clean text with no white space.
    static bool IsValidLoginId(std::string_view text);
};

}  // namespace School
