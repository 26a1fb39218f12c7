// The star record as the game sends and fetches it: a JSON object "grade1".."grade6" of
// objects "stage1".."stage6" of arrays of up to five star counts (0 to 3), one per level.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/school/SchoolDatabase.h"

namespace School {

class StarRecord {
public:
    static constexpr std::size_t kMaxTextBytes = 4096;

    // The levels of a record, or nothing with `error` saying what was wrong. Null values
    // stand for levels, stages or grades with nothing recorded.
    static std::optional<std::vector<StarEntry>> Parse(std::string_view text, std::string& error);
    // Compact JSON text of the entries: every stage with an entry becomes an array of five
    // counts; an empty record is "{}".
    static std::string Format(const std::vector<StarEntry>& entries);
};

}  // namespace School
