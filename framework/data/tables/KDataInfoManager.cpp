#include "framework/data/tables/KDataInfoManager.h"

#include "framework/base/KFormat.h"
#include "framework/data/files/KFile.h"
#include "framework/data/nrbf/Binder.h"
#include "framework/data/serialization/KSerialization.h"
#include "framework/data/serialization/KUtilSerialization.h"
#include "framework/data/tables/KExcelRequest.h"
#include "framework/util/KUtilThread.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

namespace Kvo {

using Engine::eTypeKind;
using Engine::FieldInfo;
using Engine::TypeInfo;

KDataInfoManager::KDataInfoManager() {
    if (s_rebuilding == 0) _instance = this;
}

KDataInfoManager::~KDataInfoManager() {
    if (_instance == this) _instance = nullptr;
}

void KDataInfoManager::Clear() {
    const Engine::ObjectView self = Engine::TypeRegistry::Resolve(this);
    for (const FieldInfo& field : self.type->Fields()) {
        if (!field.IsPublic()) continue;
        const TypeInfo& type = field.Type();
        if (type.Kind() == eTypeKind::Map)
            type.Map().clear(field.Address(self.address));
        else if (type.Kind() == eTypeKind::List)
            type.List().clear(field.Address(self.address));
    }
}

void KDataInfoManager::ImportExcelDatas(const KWorkbook&) {}

void KDataInfoManager::OnLoad() {}

void KDataInfoManager::CloneDataInfos(KDataInfoManager&) {}

bool KDataInfoManager::LoadExcelDataInfos(const std::string&, bool) { return false; }

// Binary form ----------------------------------------------------------------------------

std::vector<std::uint8_t> KDataInfoManager::ToBinaryDataInfos() const {
    const Engine::ObjectView self = Engine::TypeRegistry::Resolve(this);
    return KSerialization::SerializeToBytes(*self.type, self.address);
}

void KDataInfoManager::WriteAllBinaryDataInfos(const std::string& filename) const {
    // Serialized whole before the file is touched: a failing graph leaves the old file.
    KFile::WriteAllBytes(filename, ToBinaryDataInfos());
    KLogger::Write("[DataInfoManager] WriteAllBinaryDataInfos:{0}", filename);
}

void KDataInfoManager::ReadAllBinaryDataInfos(const std::string& filename) {
    if (!KFile::Exists(filename))
        throw std::filesystem::filesystem_error("ReadAllBinaryDataInfos: there is no table block",
                                                std::filesystem::path(filename),
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    const std::vector<std::uint8_t> bytes = KFile::ReadAllBytes(filename);
    Adopt(RebuildFromBinary(bytes, filename));
    KLogger::ColorWrite(eLogColor::CYAN, "[DataInfoManager] ReadAllBinaryDataInfos:{0}", filename);
}

void KDataInfoManager::ReadAllBinaryDataInfos(std::span<const std::uint8_t> data) {
    Adopt(RebuildFromBinary(data, {}));
    KLogger::ColorWrite(eLogColor::CYAN, "[DataInfoManager] ReadAllBinaryDataInfos:");
}

std::shared_ptr<KDataInfoManager> KDataInfoManager::RebuildFromBinary(std::span<const std::uint8_t> data,
                                                                      const std::string& filename) {
    std::shared_ptr<KDataInfoManager> read;
    {
        RebuildScope rebuilding;
        read = KSerialization::Deserialize<KDataInfoManager>(data);
    }
    if (!read)
        throw SerializationError(filename.empty() ? std::string("The table block holds no manager (a null root)")
                                                  : filename + ": the table block holds no manager (a null root)");
    return read;
}

void KDataInfoManager::Adopt(const std::shared_ptr<KDataInfoManager>& read) {
    if (_instance != nullptr) {
        _instance->CloneDataInfos(*read);
    } else {
        s_adopted = read;
        _instance = read.get();
    }
    read->OnLoad();
}

// JSON form ------------------------------------------------------------------------------

void KDataInfoManager::WriteAllJsonFile(const std::string& filename) const {
    KFile::WriteAllText(filename, KUtil::ToJson(*this));
    KLogger::Write("[DataInfoManager] WriteAllJsonDataInfos:{0}", filename);
}

std::shared_ptr<KDataInfoManager> KDataInfoManager::RebuildFromJson(std::string_view json) const {
    // Of this manager's own class: a plain base manager would have no tables to hand over.
    const Engine::ObjectView self = Engine::TypeRegistry::Resolve(this);
    KSerializedObject made;
    {
        RebuildScope rebuilding;
        made = KUtil::FromJson(json, *self.type);
    }
    return made.As<KDataInfoManager>();
}

void KDataInfoManager::ReadAllJsonText(std::string_view json) {
    Adopt(RebuildFromJson(json));
    KLogger::ColorWrite(eLogColor::CYAN, "[DataInfoManager] ReadAllJsonDataInfos:");
}

// Workbooks ------------------------------------------------------------------------------

Engine::Task<std::shared_ptr<KWorkbook>> KDataInfoManager::LoadExcelAsync(std::string fullExcelPath) {
    // Owned by this frame: released however the load ends.
    const std::unique_ptr<KExcelRequest> request = KExcelRequest::Create(fullExcelPath);
    request->Send();
    co_await request->Completion();
    co_return std::make_shared<KWorkbook>(KWorkbook::FromBytes(request->TakeContent()));
}

KWorkbook KDataInfoManager::LoadExcel(const std::string& fullExcelPath) {
    const std::unique_ptr<KExcelRequest> request = KExcelRequest::Create(fullExcelPath);
    request->Send();
    KUtil::WaitSync(*request, {}, 50);
    return KWorkbook::FromBytes(request->TakeContent());
}

// Sheets ---------------------------------------------------------------------------------

std::vector<KDataInfoManager::ColumnField> KDataInfoManager::ColumnFields(const TypeInfo& recordType) {
    std::vector<ColumnField> fields;
    for (const FieldInfo& field : recordType.Fields()) {
        const std::optional<std::int64_t> column = KDataInfo::ColumnOf(field);
        if (!column) continue;
        // A base class's private fields are not the record's to fill.
        const bool reachable = !field.IsInherited() || field.IsPublic() ||
                               field.Attrs().Has(Nrbf::Binder::ProtectedAttribute);
        if (reachable) fields.push_back({&field, *column});
    }
    return fields;
}

bool KDataInfoManager::FillRecord(void* record, const KDataInfo& converter, std::span<const ColumnField> fields,
                                  const KSheetRow& row, SheetLog& log) {
    bool anyCell = false;
    for (const auto& [field, column] : fields) {
        try {
            // A cell that is not in the row, before or after its last cell, leaves the field as
            // it is; a cell that is there but empty gives the field's empty value.
            if (column < 0 || !row.HasCell(static_cast<std::size_t>(column)))
                throw std::out_of_range(Format("The row has no cell at column {0} (field {1})", column, field->Name()));
            const std::string_view text = row.Cell(static_cast<std::size_t>(column));
            anyCell = anyCell || !text.empty();
            Engine::Value value = converter.AutoConvert(field->Type(), text);
            if (!value.IsEmpty()) field->Set(record, value);
        } catch (const std::exception& e) {
            log.Exception(e.what());
        }
    }
    return anyCell;
}

void KDataInfoManager::WriteTooManyEmptyRows(std::string_view sheetName, std::size_t rowNumber) {
    KLogger::WriteError("[Excel]Load [{0}]-stopped at row {1}: {2} rows in a row have nothing in the table's columns",
                        sheetName, rowNumber, kMaxEmptyRowsInARow);
}

namespace {
// Each distinct line is written this many times before its repeats are only counted.
constexpr std::size_t kTimesShown = 3;
// Lines written in all for one sheet, and distinct lines whose repeats are counted.
constexpr std::size_t kLinesShown = 200;
constexpr std::size_t kTracked = 256;
}  // namespace

void KDataInfoManager::SheetLog::Exception(std::string_view message) {
    auto it = std::find_if(_repeated.begin(), _repeated.end(), [&](const Repeated& r) { return r.message == message; });
    if (it == _repeated.end() && _repeated.size() < kTracked) {
        _repeated.push_back({std::string(message), 0, 0});
        it = _repeated.end() - 1;
    }
    const std::size_t times = it != _repeated.end() ? ++it->times : 1;
    if (times <= kTimesShown && _written < kLinesShown) {
        ++_written;
        KLogger::ColorWrite(eLogColor::BLUE, "[Exception]Load [{0}]-{1}", _sheetName, message);
    } else if (it != _repeated.end()) {
        ++it->heldBack;
    } else {
        ++_heldBackUntracked;
    }
}

void KDataInfoManager::SheetLog::Flush() {
    for (Repeated& r : _repeated) {
        if (r.heldBack == 0) continue;
        KLogger::ColorWrite(eLogColor::BLUE, "[Exception]Load [{0}]-{1} (repeated {2} more times)", _sheetName,
                            std::string_view(r.message), r.heldBack);
        r.heldBack = 0;
    }
    if (_heldBackUntracked > 0) {
        KLogger::ColorWrite(eLogColor::BLUE, "[Exception]Load [{0}]-{1} more failures not written", _sheetName,
                            _heldBackUntracked);
        _heldBackUntracked = 0;
    }
}

KDataInfoManager::SheetLog::~SheetLog() {
    try {
        Flush();
    } catch (...) {
        // A log line that cannot be formatted must not escape a destructor.
    }
}

void KDataInfoManager::WriteSheetLoaded(std::string_view sheetName, std::size_t count) {
    KLogger::ColorWrite(eLogColor::BLUE, "[Excel]Load [{0}]-{1}Rows", sheetName, count);
}

TAMARISK_REFLECT_CLASS(KDataInfoManager, "Kvo.KDataInfoManager") {}

}  // namespace Kvo
