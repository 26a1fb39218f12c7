#include "server/ServerOutbox.h"

#include "engine/base/Log.h"
#include "framework/data/KFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Kvo::Tamarisk {

namespace fs = std::filesystem;

ServerOutbox::ServerOutbox(std::string folder) : _folder(std::move(folder)) {}

std::string ServerOutbox::FilePath() const { return (fs::path(_folder) / FileName).string(); }

void ServerOutbox::Load() {
    _entries.clear();
    const fs::path file = FilePath();
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    try {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto doc = nlohmann::json::parse(text.str());
        if (!doc.is_object() || doc.value("version", 0) != 1 || !doc.contains("entries") || !doc["entries"].is_array())
            throw std::runtime_error("not an outbox of version 1");
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
        for (const auto& e : doc["entries"]) {
            Entry entry;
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
            nextId = std::max(nextId, entry.id + 1);
            entries.push_back(std::move(entry));
        }
        _entries = std::move(entries);
        _nextId = std::max(nextId, doc.value("nextId", std::uint64_t{1}));
    } catch (const std::exception& e) {
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
        const fs::path aside = file.string() + ".damaged-" + std::to_string(stamp);
        fs::rename(file, aside, ec);
        Engine::Log::Warning("[NetworkManager] The outbox " + file.string() + " could not be read (" + e.what() +
                             "); it was set aside as " + aside.filename().string() + " and the game starts with none");
        _entries.clear();
    }
}

bool ServerOutbox::Save() const {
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
        return true;
    } catch (const std::exception& e) {
        Engine::Log::Error("[NetworkManager] The outbox could not be written to " + FilePath() + ": " + e.what());
        return false;
    }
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
