#include "game/server/ServerOutbox.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "framework/data/files/KFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace Kvo::Tamarisk {

namespace fs = std::filesystem;

ServerOutbox::ServerOutbox(std::string folder) : _folder(std::move(folder)) {}

std::string ServerOutbox::FilePath() const { return (fs::path(_folder) / FileName).string(); }

namespace {

constexpr const char* Tag = "[NetworkManager] ";

// "<file>.damaged-<seconds>", with a count after it when that is taken: a set-aside file
// is never written over (a rename would replace it without a word).
std::string AsideName(const fs::path& file) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string base = file.string() + ".damaged-" + std::to_string(seconds);
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// One entry of the file; std::exception naming what is wrong when it cannot be sent.
ServerOutbox::Entry ReadEntry(const nlohmann::json& e) {
    if (!e.is_object()) throw std::runtime_error("an entry that is not an object");
    ServerOutbox::Entry entry;
    entry.id = e.at("id").get<std::uint64_t>();
    entry.path = e.at("path").get<std::string>();
    entry.uuid = e.value("uuid", std::string());
    entry.userNo = e.value("userNo", std::string());
    if (e.contains("starRecord")) {
        entry.starRecord = e["starRecord"];
        if (!entry.starRecord.is_object()) throw std::runtime_error("a star record that is not an object");
    }
    for (const auto& f : e.value("fields", nlohmann::json::array()))
        entry.fields.emplace_back(f.at(0).get<std::string>(), f.at(1).get<std::string>());
    if (entry.path.empty() || (entry.fields.empty() && !entry.IsStars()))
        throw std::runtime_error("an entry with nothing to send");
    return entry;
}

}  // namespace

std::string ServerOutbox::SetAsideWhole(const std::string& why) {
    const fs::path file = FilePath();
    const fs::path aside = AsideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        Engine::Log::Error(std::string(Tag) + "The outbox " + file.string() + " could not be read (" + why +
                           ") nor set aside (" + ec.message() + "); it is left as it is and the game starts with none");
        return {};
    }
    Engine::Log::Warning(std::string(Tag) + "The outbox " + file.string() + " could not be read (" + why +
                         "); it was set aside as " + aside.filename().string() + " and the game starts with none");
    return aside.string();
}

void ServerOutbox::Load() {
    _entries.clear();
    const fs::path file = FilePath();
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    if (const auto size = fs::file_size(file, ec); !ec && size > MaxFileBytes) {
        SetAsideWhole("it is " + std::to_string(size) + " bytes, more than the " + std::to_string(MaxFileBytes) +
                      " an outbox may hold");
        return;
    }
    nlohmann::json doc;
    // Values nested past the depth limit are left out while parsing, so nothing recurses
    // through them later; the entries that held one are damaged, and the file, which alone
    // holds such a value whole, is what gets set aside.
    bool cut = false;
    std::set<std::size_t> cutEntries;
    bool inEntries = false;
    std::size_t element = 0;  // the entries met so far
    const auto limitDepth = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (depth == 1 && event == Event::key) inEntries = parsed == "entries";
        const bool opens = event == Event::object_start || event == Event::array_start;
        if (depth == 2 && inEntries && (opens || event == Event::value)) ++element;
        if (opens && depth >= Engine::MaxJsonDepth) {
            cut = true;
            if (inEntries && element > 0) cutEntries.insert(element - 1);
            return false;
        }
        return true;
    };
    try {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        doc = nlohmann::json::parse(text.str(), limitDepth);
        if (!doc.is_object() || doc.value("version", 0) != 1 || !doc.contains("entries") || !doc["entries"].is_array())
            throw std::runtime_error("not an outbox of version 1");
    } catch (const std::exception& e) {
        SetAsideWhole(e.what());
        return;
    }

    std::vector<Entry> entries;
    nlohmann::json damaged = nlohmann::json::array();
    std::string reason = cut ? Engine::JsonTooDeepMessage() : std::string();
    std::uint64_t nextId = 1;
    const nlohmann::json& list = doc["entries"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        try {
            if (cutEntries.count(i)) throw std::runtime_error(Engine::JsonTooDeepMessage());
            Entry entry = ReadEntry(e);
            nextId = std::max(nextId, entry.id + 1);
            entries.push_back(std::move(entry));
        } catch (const std::exception& fault) {
            if (reason.empty()) reason = fault.what();
            damaged.push_back(e);
        }
    }
    if (doc.contains("nextId") && doc["nextId"].is_number_unsigned())
        nextId = std::max(nextId, doc["nextId"].get<std::uint64_t>());
    if (damaged.empty() && !cut) {
        _entries = std::move(entries);
        _nextId = nextId;
        return;
    }
    // Nothing good in it: the file is what was damaged, kept as it is.
    if (entries.empty()) {
        SetAsideWhole(reason);
        return;
    }

    // Some entries are good: they stay and go out. The damaged ones go to a file of their
    // own, written before the outbox drops them; where that cannot be done (or a value was
    // cut, which only the original holds whole) the original is set aside as it is.
    const std::string aside = AsideName(file);
    bool ownFile = false;
    if (!cut) {
        const nlohmann::json kept{{"version", 1}, {"entries", damaged}};
        const std::string text = kept.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        try {
            KFile::WriteAllBytesAtomically(aside, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
            ownFile = true;
        } catch (const std::exception&) {
            // A full disk: the rename below needs no room.
        }
    }
    if (!ownFile) {
        fs::rename(file, aside, ec);
        if (ec) {
            Engine::Log::Error(std::string(Tag) + "Entries of the outbox " + file.string() + " could not be read (" + reason +
                               ") nor set aside (" + ec.message() + "); the file is left as it is and the game starts with none");
            return;
        }
    }
    _entries = std::move(entries);
    _nextId = nextId;
    const std::size_t bad = std::max<std::size_t>(damaged.size(), 1);
    Engine::Log::Warning(std::string(Tag) + std::to_string(bad) + (bad == 1 ? " entry" : " entries") + " of the outbox " +
                         file.string() + " could not be read (" + reason + "); " +
                         (ownFile ? "set aside as " : "the file was set aside whole as ") + fs::path(aside).filename().string() +
                         "; the rest (" + std::to_string(_entries.size()) + ") is kept and sent");
    Save();
}

bool ServerOutbox::Save() {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& e : _entries) {
        nlohmann::json j{{"id", e.id}, {"path", e.path}, {"uuid", e.uuid}, {"userNo", e.userNo}};
        if (e.IsStars()) j["starRecord"] = e.starRecord;
        if (!e.fields.empty()) {
            j["fields"] = nlohmann::json::array();
            for (const auto& [k, v] : e.fields) j["fields"].push_back({k, v});
        }
        entries.push_back(std::move(j));
    }
    const nlohmann::json doc{{"version", 1}, {"nextId", _nextId}, {"entries", std::move(entries)}};
    const std::string text = doc.dump();
    try {
        std::error_code ec;
        fs::create_directories(_folder, ec);
        KFile::WriteAllBytesAtomically(FilePath(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const std::exception& e) {
        // Once for a run of failures: a full disk fails every write until room is made.
        if (!_unsaved)
            Engine::Log::Error(std::string(Tag) + "The outbox could not be written to " + FilePath() + ": " + e.what() +
                               "; its saves are kept in memory and the write is tried again");
        _unsaved = true;
        _writeFailed = true;
        return false;
    }
    if (_unsaved) Engine::Log::Info(std::string(Tag) + "The outbox was written to " + FilePath() + " after all");
    _unsaved = false;
    return true;
}

bool ServerOutbox::RetrySaveIfDue(double now) {
    if (!_unsaved) return false;
    if (_lastTry > 0 && now - _lastTry < RetryWriteSeconds) return false;
    _lastTry = now;
    return Save();
}

void ServerOutbox::AddProgress(const std::string& userNo, const std::string& uuid, int grade, int stage, int level) {
    Entry e;
    e.id = _nextId++;
    e.path = "game/prog/save";
    e.uuid = uuid;
    e.userNo = userNo;
    e.fields = {{"userNo", userNo},
                {"gameNo", "17"},
                {"grade", std::to_string(grade)},
                {"stageNum", std::to_string(stage)},
                {"level", std::to_string(level)}};
    _entries.push_back(std::move(e));
    Save();
}

void ServerOutbox::AddStars(const std::string& uuid, const std::string& userNo, const nlohmann::json& record) {
    for (auto& e : _entries) {
        if (!e.IsStars()) continue;
        const bool samePupil = !userNo.empty() && e.userNo == userNo;
        const bool sameSession = e.uuid == uuid && (userNo.empty() || e.userNo.empty());
        if (!samePupil && !sameSession) continue;
        e.starRecord = MergeBest(e.starRecord, record);
        ++e.revision;
        // The newest session is the one most likely to be accepted.
        e.uuid = uuid;
        if (!userNo.empty()) e.userNo = userNo;
        Save();
        return;
    }
    Entry e;
    e.id = _nextId++;
    e.path = "game/prog/detail/save";
    e.uuid = uuid;
    e.userNo = userNo;
    e.starRecord = record.is_object() ? record : nlohmann::json::object();
    _entries.push_back(std::move(e));
    Save();
}

void ServerOutbox::Remove(std::uint64_t id) {
    std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
    Save();
}

void ServerOutbox::SignedIn(const std::string& userNo, const std::string& uuid) {
    bool changed = false;
    for (auto& e : _entries) {
        if (e.userNo.empty() && e.uuid == uuid) e.userNo = userNo;
        if (e.userNo != userNo) continue;
        e.uuid = uuid;
        e.waitingForSignIn = false;
        e.attempts = 0;
        e.notBefore = 0;
        changed = true;
    }
    if (changed) Save();
}

ServerOutbox::Entry* ServerOutbox::Find(std::uint64_t id) {
    for (auto& e : _entries)
        if (e.id == id) return &e;
    return nullptr;
}

nlohmann::json ServerOutbox::MergeBest(const nlohmann::json& a, const nlohmann::json& b) {
    nlohmann::json out = a.is_object() ? a : nlohmann::json::object();
    if (!b.is_object()) return out;
    for (const auto& [grade, stages] : b.items()) {
        if (!stages.is_object()) continue;
        auto& outGrade = out[grade];
        if (!outGrade.is_object()) outGrade = nlohmann::json::object();
        for (const auto& [stage, levels] : stages.items()) {
            if (!levels.is_array()) continue;
            auto& outLevels = outGrade[stage];
            if (!outLevels.is_array()) outLevels = nlohmann::json::array();
            for (std::size_t i = 0; i < levels.size(); ++i) {
                const int theirs = levels[i].is_number_integer() ? levels[i].get<int>() : 0;
                while (outLevels.size() <= i) outLevels.push_back(0);
                const int ours = outLevels[i].is_number_integer() ? outLevels[i].get<int>() : 0;
                outLevels[i] = std::max(ours, theirs);
            }
        }
    }
    return out;
}

}  // namespace Kvo::Tamarisk
