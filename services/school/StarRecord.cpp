// Reading and writing the star record document.
#include "services/school/StarRecord.h"

#include <nlohmann/json.hpp>

namespace School {

namespace {

// The number after `prefix` when the key is prefix1..prefix<last>.
int NumberedKey(std::string_view key, std::string_view prefix, int last) {
    if (key.size() != prefix.size() + 1 || key.substr(0, prefix.size()) != prefix) return 0;
    const char digit = key.back();
    if (digit < '1' || digit > '0' + last) return 0;
    return digit - '0';
}

}  // namespace

std::optional<std::vector<StarEntry>> StarRecord::Parse(std::string_view text, std::string& error) {
    if (text.size() > kMaxTextBytes) {
        error = "the star record is longer than " + std::to_string(kMaxTextBytes) + " bytes";
        return std::nullopt;
    }
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "the star record is not a JSON object";
        return std::nullopt;
    }
    std::vector<StarEntry> entries;
    for (const auto& [gradeKey, grade] : document.items()) {
        const int gradeNo = NumberedKey(gradeKey, "grade", 6);
        if (gradeNo == 0) {
            error = "unknown key \"" + gradeKey + "\" (expected grade1 to grade6)";
            return std::nullopt;
        }
        if (grade.is_null()) continue;
        if (!grade.is_object()) {
            error = gradeKey + " is not an object of stages";
            return std::nullopt;
        }
        for (const auto& [stageKey, stage] : grade.items()) {
            const int stageNo = NumberedKey(stageKey, "stage", 6);
            if (stageNo == 0) {
                error = "unknown key \"" + stageKey + "\" in " + gradeKey + " (expected stage1 to stage6)";
                return std::nullopt;
            }
            if (stage.is_null()) continue;
            if (!stage.is_array() || stage.size() > 5) {
                error = gradeKey + "." + stageKey + " is not an array of at most five star counts";
                return std::nullopt;
            }
            for (std::size_t level = 0; level < stage.size(); ++level) {
                const auto& value = stage[level];
                if (value.is_null()) continue;
                if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 3) {
                    error = gradeKey + "." + stageKey + "[" + std::to_string(level) + "] is not a star count from 0 to 3";
                    return std::nullopt;
                }
                entries.push_back(StarEntry{gradeNo, stageNo, static_cast<int>(level) + 1, value.get<int>()});
            }
        }
    }
    return entries;
}

std::string StarRecord::Format(const std::vector<StarEntry>& entries) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (int grade = 1; grade <= 6; ++grade) {
        for (int stage = 1; stage <= 6; ++stage) {
            bool any = false;
            nlohmann::ordered_json levels = nlohmann::ordered_json::array({0, 0, 0, 0, 0});
            for (const StarEntry& entry : entries) {
                if (entry.grade != grade || entry.stage != stage || entry.level < 1 || entry.level > 5) continue;
                levels[static_cast<std::size_t>(entry.level - 1)] = entry.stars;
                any = true;
            }
            if (any) document["grade" + std::to_string(grade)]["stage" + std::to_string(stage)] = levels;
        }
    }
    return document.dump();
}

}  // namespace School
