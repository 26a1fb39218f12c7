// Reading speed of the xlsx reader on a 100,000-row, 6-column sheet (rows/s). The workbook is
// written here, before the runs, to a fixed temporary path, so that the peers can time
// themselves on the very same file (tools/workbook-bench/compare.sh runs them side by side;
// `--read-once FILE` reads that file once, for a measure of the process's peak memory).
#include "framework/data/workbook/KWorkbook.h"

#include "support/OneSheetWorkbook.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;

std::string BenchFilePath() {
    return (std::filesystem::temp_directory_path() / "tamarisk-workbook-bench.xlsx").string();
}

void AppendInt(std::string& out, long long value) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// Shaped like the item table: a key, a unique Korean name and a category (shared strings),
// a price with decimals, a count and a flag.
std::vector<std::uint8_t> WriteBenchWorkbook() {
    const char* categories[] = {"과일", "채소", "공룡", "곡물", "음료", "과자", "고기", "생선"};
    std::string strings;
    std::string sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (const char* category : categories) strings += std::string("<si><t>") + category + "</t></si>";
    int stringCount = 8;
    for (int i = 0; i < kRows; ++i) {
        std::string r = std::to_string(i + 1);
        sheet += "<row r=\"" + r + "\" spans=\"1:6\">";
        sheet += "<c r=\"A" + r + "\"><v>";
        AppendInt(sheet, 100000 + i);
        sheet += "</v></c><c r=\"B" + r + "\" t=\"s\"><v>";
        strings += "<si><t>아이템 이름 " + r + "</t></si>";
        AppendInt(sheet, stringCount++);
        sheet += "</v></c><c r=\"C" + r + "\" t=\"s\"><v>";
        AppendInt(sheet, i % 8);
        sheet += "</v></c><c r=\"D" + r + "\"><v>";
        AppendInt(sheet, i % 1000);
        sheet += ".25</v></c><c r=\"E" + r + "\"><v>";
        AppendInt(sheet, (i * 7) % 5000);
        sheet += "</v></c><c r=\"F" + r + "\" t=\"b\"><v>";
        sheet += (i % 3 == 0) ? '1' : '0';
        sheet += "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    strings = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
              std::to_string(2 * kRows) + "\" uniqueCount=\"" + std::to_string(stringCount) + "\">" + strings + "</sst>";

    return BenchSupport::WriteOneSheetWorkbook(BenchFilePath(), sheet, strings);
}

const std::vector<std::uint8_t>& BenchBytes() {
    static const std::vector<std::uint8_t> bytes = WriteBenchWorkbook();
    return bytes;
}

// Opening, inflating, parsing and visiting every cell of every row.
void BM_ReadSheet100k(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = BenchBytes();
    std::size_t rows = 0;
    for (auto _ : state) {
        Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(bytes);
        std::size_t textBytes = 0;
        rows = 0;
        for (Kvo::KSheetRow row : book.Sheet("Item")) {
            for (std::size_t column = 0; column < 6; ++column) textBytes += row.Cell(column).size();
            ++rows;
        }
        benchmark::DoNotOptimize(textBytes);
    }
    if (rows != kRows) state.SkipWithError("wrong row count");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadSheet100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, as the table loader uses it: every row copied out as strings.
void BM_ReadSheet100kAsStrings(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = BenchBytes();
    for (auto _ : state) {
        Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(bytes);
        std::size_t cells = 0;
        for (Kvo::KSheetRow row : book.Sheet("Item")) cells += row.ToStrings().size();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadSheet100kAsStrings)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// One read of a workbook file as the table loader makes it: every row of "Item" as strings.
int ReadOnce(const char* path) try {
    const auto start = std::chrono::steady_clock::now();
    Kvo::KWorkbook book = Kvo::KWorkbook::FromFile(path);
    const Kvo::KWorksheet& sheet = book.Sheet("Item");
    std::size_t rows = 0;
    std::size_t cells = 0;
    for (Kvo::KSheetRow row : sheet) {
        cells += row.ToStrings().size();
        ++rows;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Kvo::ReadFootprint footprint = sheet.Footprint();
    std::printf("tamarisk: %zu rows, %zu cells, one read: %.0f ms, %.0f rows/s; sheet holds %zu KiB, parser peak %zu KiB\n",
                rows, cells, seconds * 1000, static_cast<double>(rows) / seconds, footprint.heldBytes / 1024,
                footprint.parserPeakBytes / 1024);
    return 0;
} catch (const Kvo::WorkbookError& e) {
    std::printf("tamarisk: %s\n", e.what());
    return 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--read-once") == 0) return ReadOnce(argv[2]);
    BenchBytes();
    std::printf("bench workbook: %s (%d rows x 6 columns)\n", BenchFilePath().c_str(), kRows);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
