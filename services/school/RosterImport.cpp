// CSV reading (quoted fields, doubled quotes, line breaks inside quotes) and the roster's row rules.
#include "services/school/RosterImport.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <thread>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "services/school/SchoolSecrets.h"

namespace School {

namespace {

struct Record {
    int line = 0;
    std::vector<std::string> fields;
    std::vector<bool> quoted;
    std::string fault;  // empty when the record reads well
};

// Splits the text into records. A fault ends its record at the next line break outside quotes.
std::vector<Record> ReadRecords(std::string_view text) {
    std::vector<Record> records;
    std::size_t i = 0;
    int line = 1;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // spreadsheets write a byte-order mark
    while (i < text.size()) {
        Record record;
        record.line = line;
        std::string field;
        bool fieldQuoted = false;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (i >= text.size()) {
                endOfRecord = true;
                break;
            }
            const char c = text[i];
            if (c == '"' && field.empty() && !fieldQuoted) {
                fieldQuoted = true;
                const std::size_t quoteAt = i;
                const int quoteLine = line;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (text[i] == '\n') ++line;
                    field += text[i++];
                }
                if (!closed) {
                    // The quote ran to the end of the file and took every later row with it.
                    // Only this row is lost: reading goes on at the line after the quote's.
                    const int taken = line - quoteLine + (text.empty() || text.back() == '\n' ? 0 : 1);
                    record.fault = "field " + std::to_string(record.fields.size() + 1) + " opens a quote on line " +
                                   std::to_string(quoteLine) + " that is never closed: it takes the " +
                                   std::to_string(taken) + " lines to the end of the file (" + std::to_string(quoteLine) +
                                   " to " + std::to_string(quoteLine + taken - 1) +
                                   "); the next row would have begun on line " + std::to_string(quoteLine + 1) +
                                   ", and reading goes on from there";
                    const std::size_t lineEnd = text.find('\n', quoteAt);
                    i = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
                    line = quoteLine + 1;
                    record.fields.clear();
                    record.quoted.clear();
                    field.clear();
                    endOfRecord = true;
                    break;
                }
                // After the closing quote only a separator or the end of the line may follow.
                if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    record.fault = "text follows the closing quote of field " + std::to_string(record.fields.size() + 1);
                }
                continue;
            }
            if (c == ',') {
                record.fields.push_back(std::move(field));
                record.quoted.push_back(fieldQuoted);
                field.clear();
                fieldQuoted = false;
                ++i;
                continue;
            }
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                ++i;
                ++line;
                endOfRecord = true;
                break;
            }
            if (c == '"' && record.fault.empty()) {
                record.fault = "a quote inside the unquoted field " + std::to_string(record.fields.size() + 1);
            }
            if (fieldQuoted) {
                // Text after a closing quote was reported above; skip it up to the separator.
                ++i;
                continue;
            }
            field += c;
            ++i;
        }
        record.fields.push_back(std::move(field));
        record.quoted.push_back(fieldQuoted);
        // An empty line, or one of separators only (spreadsheets write ",,,," for rows they
        // once touched), is no row at all.
        const bool blank = std::all_of(record.fields.begin(), record.fields.end(),
                                       [](const std::string& f) { return f.find_first_not_of(" \t") == std::string::npos; }) &&
                           std::none_of(record.quoted.begin(), record.quoted.end(), [](bool q) { return q; });
        if (!blank || !record.fault.empty()) records.push_back(std::move(record));
    }
    return records;
}

std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

namespace {

// Checks UTF-8 code by code; `controls` says whether control characters are allowed.
bool IsUtf8Text(std::string_view text, bool controls) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t code = 0;
        if (byte < 0x80) {
            if (!controls && (byte < 0x20 || byte == 0x7F)) return false;
            ++i;
            continue;
        }
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
            code = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            code = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            code = byte & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (!controls && code >= 0x80 && code < 0xA0) return false;  // C1 controls
        i += static_cast<std::size_t>(length);
    }
    return true;
}

struct Census {
    std::size_t good = 0;  // well-formed multi-byte UTF-8 characters
    std::size_t bad = 0;   // bytes that start none
    int firstBadLine = 0;
};

Census Utf8Census(std::string_view text) {
    Census census;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            line += byte == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        const std::size_t length = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
        if (length != 0 && i + length <= text.size() && IsUtf8Text(text.substr(i, length), true)) {
            ++census.good;
            i += length;
            continue;
        }
        if (census.bad++ == 0) census.firstBadLine = line;
        ++i;
    }
    return census;
}

// The code points of well-formed UTF-8.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : 4;
        char32_t code = length == 1 ? byte : length == 2 ? (byte & 0x1F) : length == 3 ? (byte & 0x0F) : (byte & 0x07);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
        codes.push_back(code);
        i += length;
    }
    return codes;
}

// Characters that turn the text around them right to left or back: a name with one can show
// as something else on a teacher's page or in a spreadsheet.
bool IsBidiControl(char32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

// White space and invisible characters besides the ASCII space: an id holding one looks like
// another id (or like one with a plain space) and cannot be typed back.
bool IsSpaceOrInvisible(char32_t code) {
    return code == 0x00A0 || code == 0x00AD || code == 0x1680 || code == 0x180E || (code >= 0x2000 && code <= 0x200F) ||
           code == 0x2028 || code == 0x2029 || code == 0x202F || code == 0x205F || (code >= 0x2060 && code <= 0x2064) ||
           code == 0x3000 || code == 0x3164 || code == 0xFEFF || IsBidiControl(code);
}

}  // namespace

bool RosterImport::IsCleanText(std::string_view text) {
    if (!IsUtf8Text(text, false)) return false;
    const auto codes = CodePoints(text);
    return std::none_of(codes.begin(), codes.end(), IsBidiControl);
}


bool RosterImport::IsUtf8(std::string_view text) { return IsUtf8Text(text, true); }

std::optional<std::string> RosterImport::FromCp949(std::string_view text) {
    iconv_t convert = iconv_open("UTF-8", "CP949");
    if (convert == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(text.size() * 2 + 16, '\0');  // two CP949 bytes never make more than three
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(convert, &in, &inLeft, &to, &outLeft);
    iconv_close(convert);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

bool RosterImport::IsValidLoginId(std::string_view text) {
    if (text.empty() || text.size() > kMaxLoginId || !IsCleanText(text)) return false;
    if (text.find_first_of(" \t") != std::string_view::npos) return false;
    const auto codes = CodePoints(text);
    return std::none_of(codes.begin(), codes.end(), IsSpaceOrInvisible);
}

std::string RosterImport::FoldedLoginId(std::string_view loginId) {
    std::string folded(loginId);
    for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return folded;
}

RosterFile RosterImport::Parse(std::string_view text) {
    RosterFile roster;
    std::optional<std::string> converted;
    if (!IsUtf8(text)) {
        const auto [good, bad, firstBadLine] = Utf8Census(text);
        // A UTF-8 file with a damaged line is not CP949: reading it so would garble every name.
        if (good <= bad) converted = FromCp949(text);
        if (converted) {
            roster.notes.push_back(
                "the file is not UTF-8 but reads as CP949 (Korean Excel's plain \"CSV\"), so it was read as CP949; "
                "to be sure of the names, save it as \"CSV UTF-8\" next time");
            text = *converted;
        } else if (good > bad) {
            roster.notes.push_back("the file is UTF-8 but for some bytes, the first on line " + std::to_string(firstBadLine) +
                                   ": rows with them are skipped");
        } else {
            roster.notes.push_back(
                "the file is neither UTF-8 nor CP949 text: rows with other bytes are skipped; save it from the "
                "spreadsheet as \"CSV UTF-8\"");
        }
    }
    std::vector<Record> records = ReadRecords(text);
    if (records.empty()) {
        roster.problems.push_back({1, "the roster is empty: expected a header row and one row per pupil"});
        return roster;
    }
    // The first record is the header; only its width is checked, so any column titles do.
    if (records.front().fields.size() != 5) {
        roster.problems.push_back({records.front().line, "the header row has " +
                                                             std::to_string(records.front().fields.size()) +
                                                             " fields, expected 5 (school, class, login id, name, password)"});
    }
    std::map<std::string, std::string> seen;  // folded id -> the id as first written
    for (std::size_t r = 1; r < records.size(); ++r) {
        Record& record = records[r];
        auto problem = [&](std::string message) { roster.problems.push_back({record.line, std::move(message)}); };
        if (!record.fault.empty()) {
            problem(record.fault);
            continue;
        }
        if (record.fields.size() != 5) {
            problem("expected 5 fields (school, class, login id, name, password), found " +
                    std::to_string(record.fields.size()));
            continue;
        }
        RosterRow row;
        row.line = record.line;
        row.school = Trimmed(record.fields[0]);
        row.className = Trimmed(record.fields[1]);
        row.loginId = Trimmed(record.fields[2]);
        row.displayName = Trimmed(record.fields[3]);
        row.password = record.fields[4];
        const struct {
            const char* name;
            const std::string& value;
        } texts[] = {{"school", row.school}, {"class", row.className}, {"name", row.displayName}};
        bool good = true;
        for (const auto& item : texts) {
            if (item.value.empty() || item.value.size() > kMaxName || !IsCleanText(item.value)) {
                problem(std::string("the ") + item.name + " must be 1 to " + std::to_string(kMaxName) +
                        " bytes of UTF-8 text without control characters");
                good = false;
                break;
            }
        }
        if (!good) continue;
        if (!IsValidLoginId(row.loginId)) {
            problem("the login id must be 1 to " + std::to_string(kMaxLoginId) +
                    " bytes of UTF-8 text without spaces or control characters");
            continue;
        }
        if (row.password.size() < kMinPassword || row.password.size() > kMaxPassword || !IsCleanText(row.password)) {
            problem("the password must be " + std::to_string(kMinPassword) + " to " + std::to_string(kMaxPassword) +
                    " bytes of UTF-8 text without control characters");
            continue;
        }
        const auto earlier = seen.emplace(FoldedLoginId(row.loginId), row.loginId);
        if (!earlier.second) {
            problem(earlier.first->second == row.loginId
                        ? "the login id " + row.loginId + " appears on an earlier row"
                        : "the login id " + row.loginId + " differs from " + earlier.first->second +
                              " on an earlier row only in letter case (sign-in would count them as one)");
            continue;
        }
        roster.rows.push_back(std::move(row));
    }
    return roster;
}

RosterFile RosterImport::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the roster " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read the roster " + path);
    return Parse(text.str());
}

RosterOutcome RosterImport::Import(SchoolDatabase& database, const RosterFile& roster, std::int64_t now,
                                   const RosterImportOptions& options) {
    RosterOutcome outcome;
    outcome.problems = roster.problems;
    std::vector<const RosterRow*> rows;
    rows.reserve(roster.rows.size());
    for (const RosterRow& row : roster.rows) {
        const auto existing = database.FindLogin(row.loginId);
        if (existing && existing->isGuest) {
            outcome.problems.push_back({row.line, "the login id " + row.loginId + " is a guest account"});
            continue;
        }
        if (const auto other = database.LoginIdDifferingInCase(row.loginId)) {
            outcome.problems.push_back({row.line, "the login id " + row.loginId + " differs from the existing " + *other +
                                                      " only in letter case (sign-in would count them as one)"});
            continue;
        }
        rows.push_back(&row);
    }
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = options.threads != 0 ? options.threads : std::min<std::size_t>(cores, 8);
    const std::size_t batch = std::max<std::size_t>(1, options.batchRows);
    RosterImportProgress progress{0, rows.size()};
    for (std::size_t start = 0; start < rows.size(); start += batch) {
        const std::size_t count = std::min(batch, rows.size() - start);
        std::vector<RosterPupil> pupils(count);
        std::atomic<std::size_t> next{0};
        std::exception_ptr failure;
        std::mutex failureMutex;
        const auto work = [&] {
            for (std::size_t k = next++; k < count; k = next++) {
                const RosterRow& row = *rows[start + k];
                try {
                    pupils[k] = RosterPupil{row.school, row.className, row.loginId, row.displayName,
                                            SchoolSecrets::HashPasswordUngated(row.password)};
                } catch (...) {
                    std::lock_guard lock(failureMutex);
                    if (!failure) failure = std::current_exception();
                    next = count;
                }
            }
        };
        std::vector<std::thread> pool;
        for (std::size_t t = 1; t < std::min(threads, count); ++t) pool.emplace_back(work);
        work();
        for (std::thread& thread : pool) thread.join();
        if (failure) std::rethrow_exception(failure);
        const RosterResult written = database.ImportRoster(pupils, now);
        outcome.result.added += written.added;
        outcome.result.updated += written.updated;
        progress.written += count;
        if (options.progress) options.progress(progress);
    }
    std::sort(outcome.problems.begin(), outcome.problems.end(),
              [](const RosterProblem& a, const RosterProblem& b) { return a.line < b.line; });
    return outcome;
}

}  // namespace School
