// dump-sheet: prints one sheet of a workbook as a JSON array of rows of cell texts, to check
// what the table loader will see.
#include "Verb.h"

#include "framework/data/workbook/KWorkbook.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

int DumpSheet(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tamarisk-tables dump-sheet WORKBOOK SHEET\n");
        return 1;
    }
    const std::string& file = args[0];
    std::string out = "[";
    try {
        Kvo::KWorkbook workbook = Kvo::KWorkbook::FromFile(file);
        const Kvo::KWorksheet& sheet = workbook.Sheet(args[1]);
        bool first = true;
        for (Kvo::KSheetRow row : sheet) {
            nlohmann::json cells = nlohmann::json::array();
            for (std::size_t column = 0; column < row.Size(); ++column) cells.push_back(std::string(row.Cell(column)));
            out += first ? "\n  " : ",\n  ";
            // A damaged file can hold bytes that are not UTF-8; they print as U+FFFD.
            out += cells.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            first = false;
        }
        out += first ? "]\n" : "\n]\n";
    } catch (const std::exception& e) {
        Tables::ReportFailure(file, e);
        return 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const Tables::TablesVerb s_dumpSheet("dump-sheet", "dump-sheet WORKBOOK SHEET   print a sheet as JSON rows of cell texts",
                                     DumpSheet);

}  // namespace
