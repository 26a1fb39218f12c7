// The data tables' operations of KUtil: a table owner's binary form in files, and the
// start-up load that reads the binary form when the designers' workbook is shipped.
#pragma once

#include "engine/core/Task.h"
#include "framework/data/serialization/KSerialization.h"
#include "framework/data/tables/IDataInfoManager.h"
#include "framework/data/tables/KDataInfoManager.h"

#include <string>

namespace Kvo::KUtil {

// When `excelFilename` exists in the application's data folder (KFile::DataPath()):
// manager.Clear(), then manager.ReadAllBinaryDataInfos(binaryFilename), and true; the
// workbook itself is not read. Otherwise "[Error]File Not Found." and the name go to the
// error log, and false. Completes without suspending; a failure of the manager fails
// the task.
Engine::Task<bool> LoadExcelDataInfos(const std::string& excelFilename, const std::string& binaryFilename,
                                      IDataInfoManager& manager);

// The manager's binary form, to `filename` (created or overwritten; untouched when the
// graph cannot be written).
void WriteAllBinaryDataInfos(const std::string& filename, const KDataInfoManager& dataInfoManager);
// The object in the binary form of `filename`; a manager read here does not become the
// current one. A missing file throws std::filesystem::filesystem_error, a damaged one
// SerializationError.
KSerializedObject ReadAllBinaryDataInfos(const std::string& filename);

}  // namespace Kvo::KUtil
