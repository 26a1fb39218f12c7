// xlsx reading on libzip and a streaming XML parser (see KXmlPartStream): the package's
// relationships lead from the root to the workbook, its sheets and the shared strings; every
// part is inflated in chunks under the size limits and parsed as a stream, sheets only as far
// as their rows are asked for.
#include "framework/data/workbook/KWorkbook.h"

#include "framework/data/workbook/KXmlPartStream.h"

#include "engine/base/Utf8.h"

#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <system_error>

namespace Kvo {

namespace {

constexpr std::uint32_t kMaxRow = 1048576;
constexpr std::uint32_t kMaxColumn = 16384;

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}


int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}


// Strings in the file escape characters that XML cannot hold as "_xHHHH_" ("_x000D_" for a
// carriage return, "_x005F_" for a literal underscore before such a pattern).
void AppendStringText(std::string& out, std::string_view text) {
    std::size_t escape = text.find("_x");
    if (escape == std::string_view::npos) {
        out += text;
        return;
    }
    std::size_t done = 0;
    while (escape != std::string_view::npos) {
        if (escape + 7 <= text.size() && text[escape + 6] == '_') {
            int code = 0;
            bool hex = true;
            for (std::size_t i = escape + 2; i < escape + 6; ++i) {
                int digit = HexDigit(text[i]);
                if (digit < 0) hex = false;
                code = code * 16 + digit;
            }
            if (hex) {
                out.append(text, done, escape - done);
                Engine::Utf8::Append(out, static_cast<std::uint32_t>(code));
                done = escape + 7;
                escape = text.find("_x", done);
                continue;
            }
        }
        escape = text.find("_x", escape + 1);
    }
    out.append(text, done, std::string_view::npos);
}


bool ParseUnsigned(std::string_view text, std::uint32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "C5" -> column 2, row 5.
bool ParseCellReference(std::string_view ref, std::uint32_t& column, std::uint32_t& row) {
    std::size_t letters = 0;
    std::uint32_t number = 0;
    while (letters < ref.size() && ref[letters] >= 'A' && ref[letters] <= 'Z') {
        number = number * 26 + static_cast<std::uint32_t>(ref[letters] - 'A' + 1);
        if (++letters > 3) return false;
    }
    if (letters == 0 || number > kMaxColumn) return false;
    std::string_view digits = ref.substr(letters);
    if (digits.empty() || digits[0] == '0' || !ParseUnsigned(digits, row) || row > kMaxRow) return false;
    column = number - 1;
    return true;
}

void AppendDigits(std::string& out, std::string_view digits, int exponent) {
    // digits: d1 d2 ... dn meaning d1.d2...dn * 10^exponent, d1 non-zero
    if (exponent >= 0) {
        auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole);
            out += '.';
            out.append(digits, whole, std::string_view::npos);
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
}

// Numbers as a designer reads them; see KWorkbook.h.
bool AppendNumber(std::string& out, std::string_view stored) {
    // Integers as writers store them ("-3", "45000") are already in that form.
    std::string_view integer = stored.starts_with('-') ? stored.substr(1) : stored;
    if (!integer.empty() && integer.size() <= 15 && integer[0] != '0' &&
        integer.find_first_not_of("0123456789") == std::string_view::npos) {
        out += stored;
        return true;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    if (ec != std::errc() || end != stored.data() + stored.size() || !std::isfinite(value)) return false;
    if (value == 0) {
        out += '0';
        return true;
    }
    char buffer[40];
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        auto [last, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        out.append(buffer, last);
        return true;
    }
    // Shortest round-trip digits, "-d.ddde+XX"; then placed in the chosen notation.
    auto [last, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(last - buffer));
    bool negative = text[0] == '-';
    if (negative) text.remove_prefix(1);
    std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText[0] == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    std::string digits;
    digits += mantissa[0];
    if (mantissa.size() > 2) digits.append(mantissa, 2, std::string_view::npos);
    if (negative) out += '-';
    if (exponent >= -5 && exponent < 15) {
        AppendDigits(out, digits, exponent);
        return true;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string_view::npos);
    }
    out += exponent < 0 ? "E-" : "E+";
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return true;
}

// "xl/worksheets/../sharedStrings.xml" -> "xl/sharedStrings.xml"; targets starting with '/'
// are from the package root.
std::string ResolveTarget(std::string_view baseFolder, std::string_view target) {
    std::string joined = target.starts_with('/') ? std::string(target.substr(1))
                                                 : std::string(baseFolder) + std::string(target);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        std::string segment = joined.substr(start, slash - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(std::move(segment));
        }
        start = slash + 1;
    }
    std::string path;
    for (const auto& segment : segments) {
        if (!path.empty()) path += '/';
        path += segment;
    }
    return path;
}

std::string FolderOf(std::string_view part) {
    std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

std::string RelationshipsPartOf(std::string_view part) {
    std::size_t slash = part.rfind('/');
    std::string_view name = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return FolderOf(part) + "_rels/" + std::string(name) + ".rels";
}

struct Relationship {
    std::string type;
    std::string target;
};

bool TypeIs(const std::string& type, std::string_view kind) {
    return type.size() > kind.size() && type.ends_with(kind) && type[type.size() - kind.size() - 1] == '/';
}

struct SheetEntry {
    std::string name;
    std::string relationshipId;
};


// The value of the attribute named exactly `name`, or null.
const char* Attribute(const char** attributes, std::string_view name) {
    for (const char** at = attributes; at[0]; at += 2)
        if (name == at[0]) return at[1];
    return nullptr;
}

// The text of a shared or inline string item (<si>, <is>), fed the item's inner events: its
// own <t>s, and the first <t> of each run (<r>), joined; phonetic runs (<rPh>) are reading
// aids, not part of the text. Only a <t>'s own character data counts.
class StringItemText {
public:
    void Reset() {
        _text.clear();
        _piece.clear();
        _depth = 0;
        _captureDepth = 0;
        _inRun = false;
        _runHadText = false;
    }
    void Start(std::string_view name) {
        ++_depth;
        if (_captureDepth != 0) return;
        if (_depth == 1 && name == "t") {
            _captureDepth = _depth;
        } else if (_depth == 1 && name == "r") {
            _inRun = true;
            _runHadText = false;
        } else if (_depth == 2 && _inRun && name == "t" && !_runHadText) {
            _runHadText = true;
            _captureDepth = _depth;
        }
    }
    void End(std::string_view name) {
        if (_captureDepth == _depth) {
            // Escapes ("_x000D_") may straddle pieces, so a <t> is decoded whole.
            AppendStringText(_text, _piece);
            _piece.clear();
            _captureDepth = 0;
        }
        if (_depth == 1 && name == "r") _inRun = false;
        --_depth;
    }
    void Text(std::string_view text) {
        if (_captureDepth != 0 && _captureDepth == _depth) _piece += text;
    }
    std::size_t Bytes() const { return _text.size() + _piece.size(); }
    const std::string& Result() const { return _text; }

private:
    std::string _text;
    std::string _piece;
    int _depth = 0;
    int _captureDepth = 0;
    bool _inRun = false;
    bool _runHadText = false;
};

// Shared strings, one arena of UTF-8 bytes and the end of each string in it. Complete
// before any sheet is read, and never changed after: cells point into it.
struct SharedStrings {
    std::string text;
    std::vector<std::uint32_t> ends;
    std::size_t parserPeakBytes = 0;

    std::string_view At(std::size_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : ends[index - 1];
        return {text.data() + begin, ends[index] - begin};
    }
};

// Reads the shared-strings part (<sst> of <si> items).
class SharedStringsReader : public KXmlPartStream::Handler {
public:
    SharedStringsReader(std::string part, SharedStrings& strings, const WorkbookLimits& limits)
        : _part(std::move(part)), _strings(strings), _limits(limits) {}

    void StartElement(std::string_view name, const char**) override {
        ++_depth;
        if (_depth == 1) {
            if (name != "sst") throw WorkbookError(_part, "the root element is not <sst>");
        } else if (_inItem) {
            _item.Start(name);
        } else if (_depth == 2 && name == "si") {
            if (_strings.ends.size() >= _limits.maxSharedStrings)
                throw WorkbookError(_part, "string " + std::to_string(_strings.ends.size() + 1) + ": more than " +
                                               std::to_string(_limits.maxSharedStrings) +
                                               " shared strings; refusing to read further");
            _inItem = true;
            _item.Reset();
        }
    }
    void EndElement(std::string_view name) override {
        if (_inItem && _depth == 2) {
            _inItem = false;
            const std::string& text = _item.Result();
            CheckLength();
            if (_strings.text.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
                throw WorkbookError(_part, "string " + std::to_string(_strings.ends.size() + 1) +
                                               ": the shared strings pass 4 GiB of text");
            _strings.text += text;
            _strings.ends.push_back(static_cast<std::uint32_t>(_strings.text.size()));
        } else if (_inItem) {
            _item.End(name);
        }
        --_depth;
    }
    void Text(std::string_view text) override {
        if (!_inItem) return;
        _item.Text(text);
        CheckLength();
    }

private:
    void CheckLength() const {
        if (_item.Bytes() > _limits.maxRowBytes)
            throw WorkbookError(_part, "string " + std::to_string(_strings.ends.size() + 1) + ": longer than " +
                                           std::to_string(_limits.maxRowBytes) + " bytes");
    }

    std::string _part;
    SharedStrings& _strings;
    const WorkbookLimits& _limits;
    StringItemText _item;
    int _depth = 0;
    bool _inItem = false;
};

// Reads a relationships part: <Relationships> of <Relationship Id Type Target>.
class RelationshipsReader : public KXmlPartStream::Handler {
public:
    RelationshipsReader(std::string part, std::string folder, std::map<std::string, Relationship, std::less<>>& out)
        : _part(std::move(part)), _folder(std::move(folder)), _out(out) {}

    void StartElement(std::string_view name, const char** attributes) override {
        ++_depth;
        if (_depth == 1) {
            if (name != "Relationships") throw WorkbookError(_part, "the root element is not <Relationships>");
            return;
        }
        if (_depth != 2 || name != "Relationship") return;
        const char* mode = Attribute(attributes, "TargetMode");
        if (mode && std::string_view(mode) == "External") return;
        const char* id = Attribute(attributes, "Id");
        const char* target = Attribute(attributes, "Target");
        const char* type = Attribute(attributes, "Type");
        if (!id || !*id || !target || !*target) throw WorkbookError(_part, "a <Relationship> lacks its Id or Target");
        _out[id] = {type ? type : "", ResolveTarget(_folder, target)};
    }
    void EndElement(std::string_view) override { --_depth; }
    void Text(std::string_view) override {}

private:
    std::string _part;
    std::string _folder;
    std::map<std::string, Relationship, std::less<>>& _out;
    int _depth = 0;
};

// Reads the workbook part: the sheets' names and relationship ids, in order.
class WorkbookPartReader : public KXmlPartStream::Handler {
public:
    WorkbookPartReader(std::string part, std::vector<SheetEntry>& sheets) : _part(std::move(part)), _sheets(sheets) {}

    void StartElement(std::string_view name, const char** attributes) override {
        ++_depth;
        if (_depth == 1) {
            if (name != "workbook") throw WorkbookError(_part, "the root element is not <workbook>");
        } else if (_depth == 2 && name == "sheets" && !_sheetsDone) {
            _inSheets = true;
        } else if (_depth == 3 && _inSheets && name == "sheet") {
            SheetEntry entry;
            if (const char* sheetName = Attribute(attributes, "name")) entry.name = sheetName;
            // The relationship id is the prefixed "id" attribute (r:id); the prefix may vary.
            for (const char** at = attributes; at[0]; at += 2) {
                const char* colon = std::strchr(at[0], ':');
                if (colon && std::string_view(colon + 1) == "id") entry.relationshipId = at[1];
            }
            if (entry.name.empty()) throw WorkbookError(_part, "a <sheet> has no name");
            _sheets.push_back(std::move(entry));
        }
    }
    void EndElement(std::string_view) override {
        if (_depth == 2 && _inSheets) {
            _inSheets = false;
            _sheetsDone = true;
        }
        --_depth;
    }
    void Text(std::string_view) override {}

private:
    std::string _part;
    std::vector<SheetEntry>& _sheets;
    int _depth = 0;
    bool _inSheets = false;
    bool _sheetsDone = false;
};

}  // namespace

WorkbookError::WorkbookError(std::string part, const std::string& message)
    : std::runtime_error(part.empty() ? message : part + ": " + message), _part(std::move(part)) {}

// Fills a sheet's private storage from its part as the sheet asks for more rows; lives here
// so the sheet's header stays free of parsing.
class KWorksheetBuilder final : public KWorksheet::Source, public KXmlPartStream::Handler {
public:
    // Null when the archive has no such part.
    static std::unique_ptr<KWorksheet> Open(zip_t* archive, const std::string& part, std::string name,
                                            std::shared_ptr<const SharedStrings> strings,
                                            const WorkbookLimits& limits, const XmlStreamBudget& budget) {
        auto sheet = std::make_unique<KWorksheet>();
        sheet->_name = std::move(name);
        sheet->_store->sharedStrings = strings;
        auto builder = std::unique_ptr<KWorksheetBuilder>(
            new KWorksheetBuilder(*sheet, part, std::move(strings), limits));
        builder->_stream = KXmlPartStream::Open(archive, part, *builder, budget, /*preferScanner=*/true);
        if (!builder->_stream) return nullptr;
        // Room for the cells a part of this size holds when its cells are as small as real
        // writers make them (about 30 bytes with a reference), so that a big sheet is not
        // copied over and over as it grows; only touched pages cost memory.
        sheet->_store->cells.reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>(builder->_stream->DeclaredBytes() / 32, limits.maxCells)));
        // Far enough to know the part is a worksheet (and has no document type).
        while (!builder->_rootSeen && builder->_stream->Pump()) {
        }
        sheet->_store->source = std::move(builder);
        return sheet;
    }

    bool Next() override { return _stream->Pump(); }
    std::size_t ParserPeakBytes() const override { return _stream->ParserPeakBytes(); }

    void StartElement(std::string_view name, const char** attributes) override {
        ++_depth;
        switch (_depth) {
        case 1:
            if (name != "worksheet") throw WorkbookError(_part, "the root element is not <worksheet>");
            _rootSeen = true;
            return;
        case 2:
            if (name == "sheetData" && !_sheetDataDone) _inSheetData = true;
            return;
        case 3:
            if (_inSheetData && name == "row") StartRow(attributes);
            return;
        case 4:
            if (_inRow && name == "c") StartCell(attributes);
            return;
        case 5:
            if (!_inCell) return;
            if (name == "v") {
                _hasValue = true;
                _inValue = true;
                _value.clear();
            } else if (name == "is") {
                _hasInline = true;
                _inInline = true;
                _inline.Reset();
            }
            return;
        default:
            if (_inInline) _inline.Start(name);
        }
    }

    void EndElement(std::string_view name) override {
        switch (_depth) {
        case 2:
            if (_inSheetData) {
                _inSheetData = false;
                _sheetDataDone = true;
            }
            break;
        case 3:
            if (_inRow) EndRow();
            break;
        case 4:
            if (_inCell) EndCell();
            break;
        case 5:
            _inValue = false;
            _inInline = false;
            break;
        default:
            if (_inInline && _depth > 5) _inline.End(name);
        }
        --_depth;
    }

    void Text(std::string_view text) override {
        if (_inValue && _depth == 5) {
            _value += text;
            if (_value.size() > _limits.maxRowBytes) Fail(Where(), "a value longer than " + std::to_string(_limits.maxRowBytes) + " bytes");
        } else if (_inInline) {
            _inline.Text(text);
            if (_rowBytes + _inline.Bytes() > _limits.maxRowBytes) FailRowBytes();
        }
    }

private:
    KWorksheetBuilder(KWorksheet& sheet, std::string part, std::shared_ptr<const SharedStrings> strings,
                      const WorkbookLimits& limits)
        : _sheet(sheet), _store(*sheet._store), _part(std::move(part)), _strings(std::move(strings)), _limits(limits) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw WorkbookError(_part, "sheet " + Quoted(_sheet._name) + ", " + where + ": " + what);
    }
    [[noreturn]] void FailRowBytes() const {
        Fail(Where(), "the row's text passes the limit of " + std::to_string(_limits.maxRowBytes) + " bytes");
    }
    std::string Where() const {
        if (!_ref.empty()) return "cell " + _ref;
        return "row " + std::to_string(_rowNumber) + ", column " + std::to_string(_column + 1);
    }

    void StartRow(const char** attributes) {
        std::uint32_t rowNumber = _nextRow;
        if (const char* r = Attribute(attributes, "r")) {
            if (!ParseUnsigned(r, rowNumber) || rowNumber == 0 || rowNumber > kMaxRow)
                Fail("row after row " + std::to_string(_nextRow - 1), "bad row number " + Quoted(r));
            if (rowNumber < _nextRow)
                Fail("row " + std::to_string(rowNumber), "comes after row " + std::to_string(_nextRow - 1));
        } else if (rowNumber > kMaxRow) {
            Fail("row " + std::to_string(rowNumber), "past the last row a sheet can have");
        }
        _inRow = true;
        _rowNumber = rowNumber;
        _nextColumn = 0;
        _rowBytes = 0;
        _rowHasText = false;
        _rowFirstCell = _store.cells.size();
        _store.completeBelow = rowNumber - 1;
    }

    void EndRow() {
        _inRow = false;
        // A row whose cells are all empty is kept as no row at all.
        if (!_rowHasText) _store.cells.resize(_rowFirstCell);
        if (_store.cells.size() > _rowFirstCell)
            _store.rows.push_back({_rowNumber - 1, static_cast<std::uint32_t>(_store.cells.size())});
        _nextRow = _rowNumber + 1;
        _store.completeBelow = _rowNumber;
    }

    void StartCell(const char** attributes) {
        std::uint32_t column = _nextColumn;
        _ref.clear();
        if (const char* r = Attribute(attributes, "r")) {
            _ref = r;
            std::uint32_t refRow = 0;
            if (!ParseCellReference(_ref, column, refRow))
                Fail("row " + std::to_string(_rowNumber), "bad cell reference " + Quoted(_ref));
            if (refRow != _rowNumber) Fail("row " + std::to_string(_rowNumber), "cell " + _ref + " belongs to another row");
            if (column < _nextColumn) Fail("cell " + _ref, "comes after a cell to its right");
        } else if (column >= kMaxColumn) {
            Fail("row " + std::to_string(_rowNumber), "more cells than a row can have");
        }
        _column = column;
        _nextColumn = column + 1;
        if (++_cellElements > _limits.maxCells)
            Fail(Where(), "the sheet has more than " + std::to_string(_limits.maxCells) +
                              " cells; refusing to read further");
        const char* type = Attribute(attributes, "t");
        _type = type ? type : "";
        _inCell = true;
        _hasValue = false;
        _hasInline = false;
        _value.clear();
    }

    void EndCell() {
        _inCell = false;
        if (_type == "s") {
            if (!_hasValue) return KeepEmpty();
            std::uint32_t index = 0;
            if (!ParseUnsigned(_value, index)) Fail(Where(), "bad shared string index " + Quoted(_value));
            if (index >= _strings->ends.size())
                Fail(Where(), "shared string index " + std::to_string(index) + " is out of range (" +
                                  std::to_string(_strings->ends.size()) + " strings)");
            Keep(_strings->At(index), /*copy=*/false);
            return;
        }
        _text.clear();
        if (_type == "inlineStr") {
            if (_hasInline) _text = _inline.Result();
        } else if (!_hasValue) {
            return KeepEmpty();
        } else if (_type.empty() || _type == "n") {
            if (!_value.empty() && !AppendNumber(_text, _value)) Fail(Where(), "bad number " + Quoted(_value));
        } else if (_type == "str" || _type == "e" || _type == "d") {
            AppendStringText(_text, _value);
        } else if (_type == "b") {
            if (_value == "1") _text = "TRUE";
            else if (_value == "0") _text = "FALSE";
            else Fail(Where(), "bad boolean " + Quoted(_value));
        } else {
            Fail(Where(), "unknown cell type " + Quoted(_type));
        }
        Keep(_text, /*copy=*/true);
    }

    // Adds a non-empty cell; a shared string stays in the pool rather than being copied per
    // cell, so a small sheet cannot repeat a long string into a huge one.
    void Keep(std::string_view text, bool copy) {
        if (text.empty()) return KeepEmpty();
        _rowHasText = true;
        _rowBytes += text.size();
        if (_rowBytes > _limits.maxRowBytes) FailRowBytes();
        const char* at = text.data();
        if (copy) at = CopyText(text);
        _store.cells.push_back({_column, static_cast<std::uint32_t>(text.size()), at});
    }

    // A cell that is in the file but has no text: kept as a zero-length slot (while its row
    // has text), so that a reader can tell it from a cell that is not there at all.
    void KeepEmpty() { _store.cells.push_back({_column, 0, nullptr}); }

    const char* CopyText(std::string_view text) {
        constexpr std::size_t kBlockBytes = 64 * 1024;
        KWorksheet::Store& s = _store;
        if (text.size() > kBlockBytes / 4) {
            // A long text gets a block of its own, so blocks stay nearly full.
            s.blocks.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            s.textBytes += text.size();
            std::memcpy(s.blocks.back().get(), text.data(), text.size());
            char* own = s.blocks.back().get();
            if (s.blocks.size() > 1) std::swap(s.blocks.back(), s.blocks[s.blocks.size() - 2]);
            return own;
        }
        if (s.blocks.empty() || s.blockUsed + text.size() > s.blockBytes) {
            s.blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
            s.blockBytes = kBlockBytes;
            s.blockUsed = 0;
            s.textBytes += kBlockBytes;
        }
        char* at = s.blocks.back().get() + s.blockUsed;
        std::memcpy(at, text.data(), text.size());
        s.blockUsed += text.size();
        return at;
    }

    KWorksheet& _sheet;
    KWorksheet::Store& _store;
    std::string _part;
    std::shared_ptr<const SharedStrings> _strings;
    const WorkbookLimits& _limits;
    std::unique_ptr<KXmlPartStream> _stream;

    int _depth = 0;
    bool _rootSeen = false;
    bool _inSheetData = false;
    bool _sheetDataDone = false;
    bool _inRow = false;
    bool _inCell = false;
    bool _inValue = false;
    bool _inInline = false;
    bool _hasValue = false;
    bool _hasInline = false;
    std::uint32_t _nextRow = 1;
    std::uint32_t _rowNumber = 0;
    std::uint32_t _nextColumn = 0;
    std::uint32_t _column = 0;
    std::size_t _rowFirstCell = 0;
    bool _rowHasText = false;
    std::uint64_t _rowBytes = 0;
    std::uint64_t _cellElements = 0;
    std::string _ref;
    std::string _type;
    std::string _value;
    std::string _text;
    StringItemText _inline;
};

struct KWorkbook::Impl {
    std::vector<std::uint8_t> bytes;
    zip_t* archive = nullptr;
    WorkbookLimits limits;
    std::uint64_t bytesRead = 0;

    std::string workbookPart;
    std::vector<SheetEntry> sheets;
    std::vector<std::string> sheetNames;
    std::map<std::string, Relationship, std::less<>> workbookRelationships;

    std::shared_ptr<SharedStrings> sharedStrings = std::make_shared<SharedStrings>();
    std::map<std::string, std::unique_ptr<KWorksheet>, std::less<>> parsed;

    ~Impl() {
        // Sheets still reading hold open entries of the archive.
        parsed.clear();
        if (archive) zip_discard(archive);
    }

    XmlStreamBudget Budget() { return {&bytesRead, limits.maxTotalBytes, static_cast<std::size_t>(limits.maxParserBytes)}; }
    void Open() {
        if (bytes.size() < 22) throw WorkbookError("", "not a zip archive (only " + std::to_string(bytes.size()) + " bytes)");
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            archive = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!archive) zip_source_free(source);
        }
        if (!archive) {
            std::string reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw WorkbookError("", "not a zip archive, or a damaged one (" + reason + ")");
        }
        zip_error_fini(&error);

        zip_int64_t entries = zip_get_num_entries(archive, 0);
        if (entries < 0 || static_cast<std::uint64_t>(entries) > limits.maxEntries)
            throw WorkbookError("", "the archive has " + std::to_string(entries) + " entries; at most " +
                                        std::to_string(limits.maxEntries) + " are accepted");
        std::uint64_t declared = 0;
        for (zip_int64_t i = 0; i < entries; ++i) {
            zip_stat_t stat;
            if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
                throw WorkbookError("", "entry " + std::to_string(i) + " of the archive is unreadable");
            declared += stat.size;
            if (declared > limits.maxTotalBytes || stat.size > limits.maxTotalBytes)
                throw WorkbookError(stat.name ? stat.name : "",
                                    "the archive declares more than " + std::to_string(limits.maxTotalBytes) +
                                        " uncompressed bytes in all; refusing to inflate it");
        }
    }

    std::map<std::string, Relationship, std::less<>> ReadRelationships(const std::string& sourcePart, bool required) {
        std::map<std::string, Relationship, std::less<>> relationships;
        std::string relsPart = RelationshipsPartOf(sourcePart);
        RelationshipsReader reader(relsPart, FolderOf(sourcePart), relationships);
        std::unique_ptr<KXmlPartStream> stream = KXmlPartStream::Open(archive, relsPart, reader, Budget());
        if (!stream) {
            if (required) throw WorkbookError(relsPart, "missing from the archive (it lists the workbook's sheets)");
            return relationships;
        }
        stream->ReadToEnd();
        return relationships;
    }

    void ReadStructure() {
        workbookPart = "xl/workbook.xml";
        for (const auto& [id, rel] : ReadRelationships("", false))
            if (TypeIs(rel.type, "officeDocument")) workbookPart = rel.target;

        WorkbookPartReader reader(workbookPart, sheets);
        std::unique_ptr<KXmlPartStream> stream = KXmlPartStream::Open(archive, workbookPart, reader, Budget());
        if (!stream) throw WorkbookError(workbookPart, "missing from the archive (the workbook part)");
        stream->ReadToEnd();
        for (const SheetEntry& entry : sheets) sheetNames.push_back(entry.name);

        workbookRelationships = ReadRelationships(workbookPart, true);
        for (const auto& [id, rel] : workbookRelationships)
            if (TypeIs(rel.type, "sharedStrings")) ReadSharedStrings(rel.target);
    }

    void ReadSharedStrings(const std::string& part) {
        SharedStringsReader reader(part, *sharedStrings, limits);
        std::unique_ptr<KXmlPartStream> stream =
            KXmlPartStream::Open(archive, part, reader, Budget(), /*preferScanner=*/true);
        if (!stream) throw WorkbookError(part, "missing from the archive (the workbook's relationships name it)");
        stream->ReadToEnd();
        sharedStrings->text.shrink_to_fit();
        sharedStrings->ends.shrink_to_fit();
        sharedStrings->parserPeakBytes = std::max(sharedStrings->parserPeakBytes, stream->ParserPeakBytes());
    }

    const KWorksheet& LoadSheet(const SheetEntry& entry) {
        auto rel = workbookRelationships.find(entry.relationshipId);
        if (rel == workbookRelationships.end())
            throw WorkbookError(workbookPart, "sheet " + Quoted(entry.name) + " refers to relationship " +
                                                  Quoted(entry.relationshipId) + ", which " +
                                                  RelationshipsPartOf(workbookPart) + " does not define");
        if (!TypeIs(rel->second.type, "worksheet"))
            throw WorkbookError(rel->second.target, "sheet " + Quoted(entry.name) + " is not a worksheet (" +
                                                        rel->second.type + ")");
        const std::string& part = rel->second.target;
        std::unique_ptr<KWorksheet> sheet =
            KWorksheetBuilder::Open(archive, part, entry.name, sharedStrings, limits, Budget());
        if (!sheet) throw WorkbookError(part, "missing from the archive (sheet " + Quoted(entry.name) + ")");
        const KWorksheet& result = *sheet;
        parsed.emplace(entry.name, std::move(sheet));
        return result;
    }
};

KWorkbook::KWorkbook(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
KWorkbook::KWorkbook(KWorkbook&&) noexcept = default;
KWorkbook& KWorkbook::operator=(KWorkbook&&) noexcept = default;
KWorkbook::~KWorkbook() = default;

KWorkbook KWorkbook::FromBytes(std::vector<std::uint8_t> bytes, const WorkbookLimits& limits) {
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    impl->limits = limits;
    impl->Open();
    impl->ReadStructure();
    return KWorkbook(std::move(impl));
}

KWorkbook KWorkbook::FromFile(const std::filesystem::path& path, const WorkbookLimits& limits) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw WorkbookError("", "cannot read the file (" + error.message() + ")");
    if (size > limits.maxTotalBytes)
        throw WorkbookError("", "the file has " + std::to_string(size) + " bytes; at most " +
                                    std::to_string(limits.maxTotalBytes) + " are accepted");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw WorkbookError("", "cannot read the file");
    return FromBytes(std::move(bytes), limits);
}

const std::vector<std::string>& KWorkbook::SheetNames() const { return _impl->sheetNames; }

bool KWorkbook::HasSheet(std::string_view name) const {
    for (const auto& sheet : _impl->sheetNames)
        if (sheet == name) return true;
    return false;
}

const KWorksheet& KWorkbook::Sheet(std::string_view name) const {
    if (auto found = _impl->parsed.find(name); found != _impl->parsed.end()) return *found->second;
    for (const auto& entry : _impl->sheets)
        if (entry.name == name) return _impl->LoadSheet(entry);
    std::string known;
    for (const auto& sheet : _impl->sheetNames) known += (known.empty() ? "" : ", ") + Quoted(sheet);
    throw WorkbookError(_impl->workbookPart,
                        "no sheet named " + Quoted(name) + " (the sheets are " + (known.empty() ? "none" : known) + ")");
}

ReadFootprint KWorkbook::SharedStringsFootprint() const {
    const SharedStrings& strings = *_impl->sharedStrings;
    ReadFootprint footprint;
    footprint.items = strings.ends.size();
    footprint.heldBytes = strings.text.capacity() + strings.ends.capacity() * sizeof(std::uint32_t);
    footprint.parserPeakBytes = strings.parserPeakBytes;
    return footprint;
}

}  // namespace Kvo
