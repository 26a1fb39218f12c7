// items BLOCK: the item rows of a binary table block as the game loads them (through
// TamDataInfoManager::LoadAll), as one JSON array ordered by key. The loader's log lines
// go to standard error, so that standard output is JSON alone.
#include "Verb.h"

#include "engine/base/Log.h"
#include "framework/data/KFile.h"
#include "game/flow/TamDataInfoManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// A float as the shortest decimal that reads back to it (0.3, not 0.30000001192092896).
nlohmann::ordered_json ShortestNumber(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return nlohmann::ordered_json::parse(std::string(text, end), nullptr, false);
}

nlohmann::ordered_json RowJson(const Kvo::Tamarisk::TamDataInfo_Item& item) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (float value : item.Params) params.push_back(ShortestNumber(value));
    return {{"Key", item.Key},         {"NameKR", item.NameKR}, {"NameEn", item.NameEn},
            {"RealImage", item.RealImage}, {"Params", params},      {"Desc", item.Desc}};
}

int Items(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tamarisk-tables items BLOCK\n");
        return 1;
    }
    const std::string& path = args[0];
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::vector<Engine::LogEntry> logged;
    try {
        const std::vector<std::uint8_t> bytes = Kvo::KFile::ReadAllBytes(path);
        {
            Engine::LogCapture capture;
            try {
                Kvo::Tamarisk::TamDataInfoManager::LoadAll(bytes);
            } catch (...) {
                logged = capture.Entries();
                throw;
            }
            logged = capture.Entries();
        }
        for (const Engine::LogEntry& entry : logged) std::fprintf(stderr, "%s\n", entry.text.c_str());
        std::vector<std::shared_ptr<Kvo::Tamarisk::TamDataInfo_Item>> items;
        if (const auto* table = Kvo::Tamarisk::TamDataInfoManager::ItemDatas())
            for (const auto& [key, item] : *table)
                if (item) items.push_back(item);
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->Key < b->Key; });
        for (const auto& item : items) rows.push_back(RowJson(*item));
    } catch (const std::exception& e) {
        for (const Engine::LogEntry& entry : logged) std::fprintf(stderr, "%s\n", entry.text.c_str());
        std::fprintf(stderr, "tamarisk-tables: %s: %s\n", path.c_str(), e.what());
        return 1;
    }
    const std::string out = rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const Tables::TablesVerb s_items("items", "items BLOCK                print a table block's item rows as JSON", Items);

}  // namespace
