// Base of the one object that owns an application's data tables, and the moves of its
// tables between their three forms: the designers' workbook (read with LoadExcelSheet),
// the binary block that ships with the application (the object-graph serializer), and
// a JSON text.
//
// A derived manager keeps each table in a field of a map (or list) type, registers the
// class and its fields with the reflection registry, and overrides the four hooks:
//
//     class TamDataInfoManager : public Kvo::KDataInfoManager {
//         void ImportExcelDatas(const Kvo::KWorkbook& workBook) override {
//             for (const auto& item : LoadExcelSheet<TamDataInfo_Item>(workBook, "Item")) ...
//         }
//     };
#pragma once

#include "engine/core/Task.h"
#include "engine/reflect/Reflect.h"
#include "framework/base/KLogger.h"
#include "framework/data/tables/KDataInfo.h"
#include "framework/data/workbook/KWorkbook.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Kvo {

class KDataInfoManager {
public:
    template <class T>
    class Sheet;

    // The new manager becomes the current one (Instance), unless it is being rebuilt by
    // one of the readers below.
    KDataInfoManager();
    // A manager that is the current one stops being it: Instance never names a
    // destroyed object.
    virtual ~KDataInfoManager();
    KDataInfoManager(const KDataInfoManager&) = delete;
    KDataInfoManager& operator=(const KDataInfoManager&) = delete;

    // The manager constructed last (or adopted by a read when there was none), or null.
    // Main thread only.
    static KDataInfoManager* Instance() { return _instance; }

    // Empties every map and list held in a public field of the manager's registered class
    // (inherited ones included). Non-public tables are the derived class's to empty.
    virtual void Clear();
    // Fills the tables from the workbook's sheets. Nothing here.
    virtual void ImportExcelDatas(const KWorkbook& workBook);
    // Runs on the manager that was read, after a read. Nothing here.
    virtual void OnLoad();
    // Takes over the tables of `src`, a manager of the same class. Nothing here.
    virtual void CloneDataInfos(KDataInfoManager& src);

    // The binary form of this manager, written to `filename` (created or overwritten).
    // Failures of the serializer or the file reach the caller.
    void WriteAllBinaryDataInfos(const std::string& filename) const;
    // The block as the serializer writes it, in memory (what the tools bake).
    std::vector<std::uint8_t> ToBinaryDataInfos() const;
    // Reads a manager of the class that wrote the block; the current manager takes over
    // its tables (or the manager read becomes current when there is none), then OnLoad
    // runs on the manager read. A missing file throws std::filesystem::filesystem_error;
    // a damaged block SerializationError, a block of another class InvalidCastError; the
    // current tables are then unchanged.
    void ReadAllBinaryDataInfos(const std::string& filename);
    void ReadAllBinaryDataInfos(std::span<const std::uint8_t> data);

    // This manager as KUtil::ToJson writes it (public fields; maps are left out), to
    // `filename`.
    void WriteAllJsonFile(const std::string& filename) const;
    // Rebuilds a manager of this manager's own class from the text with KUtil::FromJson
    // (unknown members ignored), then goes on as the binary read does. Malformed text
    // throws nlohmann::json::exception, a value that does not fit its field
    // JsonBindingError; the tables are then unchanged.
    void ReadAllJsonText(std::string_view json);

    // Always false: a manager is filled from its binary block, not from a workbook.
    bool LoadExcelDataInfos(const std::string& excelFilename, bool forceImportExcel);

    // The workbook at a local path or web address (see KExcelRequest), fetched on the
    // worker pool; completes on the main thread. A failed fetch or an unreadable workbook
    // fails the task.
    static Engine::Task<std::shared_ptr<KWorkbook>> LoadExcelAsync(std::string fullExcelPath);
    // The same, blocking the calling thread until the fetch is done (polled every 50 ms).
    static KWorkbook LoadExcel(const std::string& fullExcelPath);

    // The records of one sheet, made as the sequence is enumerated (see Sheet). The
    // sequence refers to the workbook, which must outlive it.
    template <class T>
    static Sheet<T> LoadExcelSheet(const KWorkbook& workBook, std::string sheetName) {
        return Sheet<T>(workBook, std::move(sheetName));
    }

    // A sheet stops, with one error line, after this many rows in a row that hold nothing
    // in the table's columns: a stray cell far below the table (or a sheet formatted down
    // to its last row) would otherwise make a record of every row.
    static constexpr std::size_t kMaxEmptyRowsInARow = 100;

protected:
    // The current manager; set by construction, never by the readers' rebuilding.
    static inline KDataInfoManager* _instance = nullptr;

private:
    struct ColumnField {
        const Engine::FieldInfo* field;
        std::int64_t column;
    };

    // The "[Exception]Load" lines of one enumeration of a sheet. A line that repeats (a
    // column missing from every row, say) is written the first few times, then counted
    // and said once with its count when the sheet ends; past a cap of lines in all, the
    // rest are only counted. So a sheet of a million empty rows costs a few lines.
    class SheetLog {
    public:
        explicit SheetLog(std::string sheetName) : _sheetName(std::move(sheetName)) {}
        ~SheetLog();
        SheetLog(const SheetLog&) = delete;
        SheetLog& operator=(const SheetLog&) = delete;

        const std::string& SheetName() const { return _sheetName; }
        void Exception(std::string_view message);
        // Says the counts of the lines held back; called when the sheet ends or the
        // enumeration is dropped.
        void Flush();

    private:
        struct Repeated {
            std::string message;
            std::size_t times = 0;
            std::size_t heldBack = 0;
        };
        std::string _sheetName;
        std::vector<Repeated> _repeated;  // first-seen order, for a stable summary
        std::size_t _written = 0;
        std::size_t _heldBackUntracked = 0;
    };

    // Fills the fields that have a column from the row's cells; a failing field is logged
    // and left as it was. False when the row holds nothing in any of the fields' columns.
    // `record` is the object as the fields' class; `converter` the same object.
    static bool FillRecord(void* record, const KDataInfo& converter, std::span<const ColumnField> fields,
                           const KSheetRow& row, SheetLog& log);
    static void WriteTooManyEmptyRows(std::string_view sheetName, std::size_t rowNumber);
    // The fields of `recordType` that the sheet loader fills, with their columns: every
    // field with a column, except the non-public ones of base classes that are not marked
    // protected.
    static std::vector<ColumnField> ColumnFields(const Engine::TypeInfo& recordType);
    static void WriteSheetLoaded(std::string_view sheetName, std::size_t count);

    // Hands the tables of a manager that was read to the current one (or makes it current
    // when there is none) and runs OnLoad on it: the common end of both readers.
    static void Adopt(const std::shared_ptr<KDataInfoManager>& read);
    // The manager held in a binary block; `filename` (empty for a block in memory) names
    // the block in the error for a null root.
    static std::shared_ptr<KDataInfoManager> RebuildFromBinary(std::span<const std::uint8_t> data,
                                                               const std::string& filename);
    std::shared_ptr<KDataInfoManager> RebuildFromJson(std::string_view json) const;

    // A manager that a read made current is kept alive here.
    static inline std::shared_ptr<KDataInfoManager> s_adopted;
    // Above zero while a reader rebuilds managers on this thread: they are not
    // "constructed" and do not become current.
    static inline thread_local int s_rebuilding = 0;

public:
    // While one lives, managers made on this thread are a reader's rebuilt objects: they
    // do not become current. Every reader of the binary or JSON form holds one.
    struct RebuildScope {
        RebuildScope() { ++s_rebuilding; }
        ~RebuildScope() { --s_rebuilding; }
        RebuildScope(const RebuildScope&) = delete;
        RebuildScope& operator=(const RebuildScope&) = delete;
    };
};

// A lazy sequence of the records of one sheet. Nothing is read until it is enumerated;
// every begin() starts again from the sheet's first row and makes new records, so the
// sequence can be enumerated more than once. Enumeration takes the sheet named
// `sheetName` (WorkbookError when there is none) and, row by row: makes a new T, drops
// it when its row number is one T skips, fills its column fields (failures logged as
// "[Exception]Load [sheet]-message" and skipped), and stops at the first record whose
// IsValid is false, or after kMaxEmptyRowsInARow rows with nothing in its columns (one
// error line). Reaching the end logs "[Excel]Load [sheet]-NRows"; a consumer
// that stops early gets no such line. Repeated failure lines are said once with a count
// (see SheetLog).
template <class T>
class KDataInfoManager::Sheet {
    static_assert(std::is_base_of_v<KDataInfo, T> && std::is_default_constructible_v<T>,
                  "LoadExcelSheet reads records: classes derived from KDataInfo with a parameterless constructor.");

    struct State {
        explicit State(std::string name) : log(std::move(name)) {}

        const KWorksheet* sheet = nullptr;
        SheetLog log;
        std::vector<ColumnField> fields;
        std::vector<std::int64_t> skippedRows;
        std::size_t nextRow = 0;
        std::size_t count = 0;
        std::size_t emptyRowsInARow = 0;
        std::shared_ptr<T> current;

        void Advance() {
            current.reset();
            while (nextRow < sheet->RowCount()) {
                const auto rowNumber = static_cast<std::int64_t>(nextRow);
                const KSheetRow row = sheet->Row(nextRow++);
                auto record = std::make_shared<T>();
                if (std::find(skippedRows.begin(), skippedRows.end(), rowNumber) != skippedRows.end()) continue;
                if (FillRecord(record.get(), *record, fields, row, log)) {
                    emptyRowsInARow = 0;
                } else if (++emptyRowsInARow == kMaxEmptyRowsInARow) {
                    WriteTooManyEmptyRows(log.SheetName(), nextRow);
                    break;
                }
                if (!static_cast<const KDataInfo&>(*record).IsValid()) break;
                ++count;
                current = std::move(record);
                return;
            }
            nextRow = sheet->RowCount();
            log.Flush();
            WriteSheetLoaded(log.SheetName(), count);
        }
    };

public:
    class Iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = std::shared_ptr<T>;
        using difference_type = std::ptrdiff_t;
        using reference = const std::shared_ptr<T>&;

        Iterator() = default;
        reference operator*() const { return _state->current; }
        Iterator& operator++() {
            _state->Advance();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) {
            return it._state == nullptr || it._state->current == nullptr;
        }

    private:
        friend class Sheet;
        explicit Iterator(std::shared_ptr<State> state) : _state(std::move(state)) {}
        // Shared by copies of one enumeration; each begin() makes its own.
        std::shared_ptr<State> _state;
    };

    Iterator begin() const {
        auto state = std::make_shared<State>(_sheetName);
        state->sheet = &_workBook->Sheet(_sheetName);
        const Engine::TypeInfo& type = Engine::TypeOf<T>();
        state->fields = ColumnFields(type);
        state->skippedRows = KDataInfo::SkippedRowsOf(type);
        state->Advance();
        return Iterator(std::move(state));
    }
    std::default_sentinel_t end() const { return {}; }

    const std::string& SheetName() const { return _sheetName; }

private:
    friend class KDataInfoManager;
    Sheet(const KWorkbook& workBook, std::string sheetName) : _workBook(&workBook), _sheetName(std::move(sheetName)) {}

    const KWorkbook* _workBook;
    std::string _sheetName;
};

}  // namespace Kvo
