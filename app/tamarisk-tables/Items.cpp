// items BLOCK: the item rows of a binary table block as the game loads them (through
// TamDataInfoManager::LoadAll), as one JSON array ordered by key, each row its public
// fields. The loader's log lines go to standard error, so that standard output is JSON
// alone.
#include "RowJson.h"
#include "Verb.h"

#include "engine/base/Log.h"
#include "framework/data/files/KFile.h"
#include "game/flow/TamDataInfoManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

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
        for (const auto& item : items) rows.push_back(Tables::RowJson(*item));
    } catch (const std::exception& e) {
        for (const Engine::LogEntry& entry : logged) std::fprintf(stderr, "%s\n", entry.text.c_str());
        Tables::ReportFailure(path, e);
        return 1;
    }
    const std::string out = rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const Tables::TablesVerb s_items("items", "items BLOCK                print a table block's item rows as JSON", Items);

}  // namespace
