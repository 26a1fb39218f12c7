// The data tables' speed on a 100,000-row item sheet of 6 columns (Key, NameKR, NameEn,
// RealImage, Params, Desc): reading the sheet into records (rows/s), baking the rows into
// the binary table block, and loading the block as the game does. The workbook is written
// before the runs to a fixed temporary path, so that bench/sheetjs/records.js can time
// SheetJS doing the same record conversion on the same file (bench/sheetjs/compare.sh).
#include "engine/base/Log.h"
#include "framework/data/tables/KDataInfoManager.h"
#include "framework/data/workbook/KWorkbook.h"
#include "game/flow/TamDataInfoManager.h"

#include "support/OneSheetWorkbook.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Kvo::KDataInfoManager;
using Kvo::KWorkbook;
using Kvo::Tamarisk::TamDataInfo_Item;
using Kvo::Tamarisk::TamDataInfoManager;

constexpr int kRows = 100000;

std::string BenchFilePath() {
    return (std::filesystem::temp_directory_path() / "tamarisk-tables-bench.xlsx").string();
}

// Shared strings as a spreadsheet program writes them: every text cell is an index.
std::vector<std::uint8_t> WriteBenchWorkbook() {
    std::string strings;
    int stringCount = 0;
    auto text = [&](const std::string& value) {
        strings += "<si><t>" + value + "</t></si>";
        return std::to_string(stringCount++);
    };
    std::string sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    auto cell = [&](const char* column, const std::string& r, const std::string& index) {
        sheet += std::string("<c r=\"") + column + r + "\" t=\"s\"><v>" + index + "</v></c>";
    };
    sheet += "<row r=\"1\">";
    const char* header[] = {"Key", "NameKR", "NameEn", "RealImage", "Params", "Desc"};
    const char* columns[] = {"A", "B", "C", "D", "E", "F"};
    for (int c = 0; c < 6; ++c) cell(columns[c], "1", text(header[c]));
    sheet += "</row>";
    for (int i = 0; i < kRows; ++i) {
        const std::string r = std::to_string(i + 2);
        const std::string n = std::to_string(i);
        sheet += "<row r=\"" + r + "\" spans=\"1:6\"><c r=\"A" + r + "\"><v>" + std::to_string(100000 + i) + "</v></c>";
        cell("B", r, text("아이템 " + n));
        cell("C", r, text("Item" + n));
        cell("D", r, text("Item" + n + "_Photo"));
        cell("E", r, text(std::to_string(i % 100) + ".5#" + std::to_string(i % 7) + "#1.25#0.2"));
        cell("F", r, text("아이템 " + n + "은 공룡 숲에서 찾을 수 있어요. 잘 살펴보세요."));
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    strings = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
              std::to_string(stringCount) + "\" uniqueCount=\"" + std::to_string(stringCount) + "\">" + strings +
              "</sst>";

    return BenchSupport::WriteOneSheetWorkbook(BenchFilePath(), sheet, strings);
}

const std::vector<std::uint8_t>& BenchBytes() {
    static const std::vector<std::uint8_t> bytes = WriteBenchWorkbook();
    return bytes;
}

void SetRate(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}

// Opening the workbook and turning every row into a record through the columns' field
// conversions (the item array split into floats included).
void BM_SheetToRecords100k(benchmark::State& state) {
    Engine::LogCapture quiet;
    std::size_t rows = 0;
    for (auto _ : state) {
        const KWorkbook book = KWorkbook::FromBytes(BenchBytes());
        rows = 0;
        for (const auto& item : KDataInfoManager::LoadExcelSheet<TamDataInfo_Item>(book, "Item")) {
            benchmark::DoNotOptimize(item.get());
            ++rows;
        }
        quiet.Clear();
    }
    if (rows != kRows) state.SkipWithError("wrong row count");
    SetRate(state);
}
BENCHMARK(BM_SheetToRecords100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `tamarisk-tables bake` does, minus the file write: import into the game's owner
// and serialize it.
void BM_Bake100k(benchmark::State& state) {
    Engine::LogCapture quiet;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const KWorkbook book = KWorkbook::FromBytes(BenchBytes());
        std::vector<std::uint8_t> block;
        {
            TamDataInfoManager baker;
            baker.ImportExcelDatas(book);
            block = baker.ToBinaryDataInfos();
        }
        bytes = block.size();
        benchmark::DoNotOptimize(block.data());
        quiet.Clear();
    }
    state.counters["block MB"] = static_cast<double>(bytes) / 1e6;
    SetRate(state);
}
BENCHMARK(BM_Bake100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's start-up path on the big block: LoadAll into a current owner.
void BM_LoadAll100k(benchmark::State& state) {
    Engine::LogCapture quiet;
    std::vector<std::uint8_t> block;
    {
        TamDataInfoManager baker;
        baker.ImportExcelDatas(KWorkbook::FromBytes(BenchBytes()));
        block = baker.ToBinaryDataInfos();
    }
    TamDataInfoManager owner;
    for (auto _ : state) {
        TamDataInfoManager::LoadAll(block);
        if (owner.Items().size() != kRows) state.SkipWithError("wrong row count");
        quiet.Clear();
    }
    SetRate(state);
}
BENCHMARK(BM_LoadAll100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shipped workbook, as the build bakes it.
void BM_BakeShippedWorkbook(benchmark::State& state) {
    Engine::LogCapture quiet;
    const std::string path = std::string(TAMARISK_CONTENT) + "/Data/00. DataInfo/DataTable.xlsx";
    for (auto _ : state) {
        TamDataInfoManager baker;
        baker.ImportExcelDatas(KWorkbook::FromFile(path));
        benchmark::DoNotOptimize(baker.ToBinaryDataInfos());
        quiet.Clear();
    }
}
BENCHMARK(BM_BakeShippedWorkbook)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    BenchBytes();
    std::printf("bench workbook: %s (%d item rows x 6 columns and a header)\n", BenchFilePath().c_str(), kRows);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
