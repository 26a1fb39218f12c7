// bake WORKBOOK -o BLOCK: the sheet "Item" of the designers' workbook, read as the game's
// table owner imports it, written as the binary table block the game loads.
#include "Verb.h"

#include "framework/data/files/KFile.h"
#include "framework/data/tables/KDataInfoManager.h"
#include "game/flow/TamDataInfoManager.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

int Bake(const std::vector<std::string>& args) {
    std::string workbookPath;
    std::string blockPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            blockPath = args[++i];
        else if (workbookPath.empty() && args[i] != "-o")
            workbookPath = args[i];
        else
            workbookPath.clear(), blockPath.clear(), i = args.size();
    }
    if (workbookPath.empty() || blockPath.empty()) {
        std::fprintf(stderr, "usage: tamarisk-tables bake WORKBOOK -o BLOCK\n");
        return 1;
    }

    std::vector<std::uint8_t> block;
    try {
        const Kvo::KWorkbook workbook = Kvo::KDataInfoManager::LoadExcel(workbookPath);
        // A manager of the tool's own: the block holds only what this workbook gives.
        Kvo::Tamarisk::TamDataInfoManager manager;
        manager.ImportExcelDatas(workbook);
        block = manager.ToBinaryDataInfos();
    } catch (const std::exception& e) {
        Tables::ReportFailure(workbookPath, e);
        return 1;
    }
    // Several build trees bake the same block in the source tree, and a reader must never
    // see half of one.
    try {
        Kvo::KFile::WriteAllBytesAtomically(blockPath, block);
    } catch (const std::exception& e) {
        Tables::ReportFailure(blockPath, e);
        return 1;
    }
    return 0;
}

const Tables::TablesVerb s_bake("bake", "bake WORKBOOK -o BLOCK     the \"Item\" sheet as the game's binary table block",
                                Bake);

}  // namespace
