// xlsx reading on libzip and pugixml: the package's relationships lead from the root to the
// workbook, its sheets and the shared strings; each part is inflated under the size limits
// and parsed once.
#include "framework/data/KWorkbook.h"

#include "engine/base/Utf8.h"

#include <zip.h>

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

namespace Kvo {

namespace {

constexpr std::uint32_t kMaxRow = 1048576;
constexpr std::uint32_t kMaxColumn = 16384;

// Elements may carry a namespace prefix ("x:row"); only the local name matters.
std::string_view LocalName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

bool Is(const pugi::xml_node& node, std::string_view localName) {
    return node.type() == pugi::node_element && LocalName(node.name()) == localName;
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view localName) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (Is(child, localName)) return child;
    return {};
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Text of a <t> or <v> element, including one holding only white space.
std::string_view ElementText(const pugi::xml_node& node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child.value();
    return {};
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

// Text of a shared or inline string item: its own <t>, or its runs' <t>s joined; phonetic
// runs (<rPh>) are reading aids, not part of the text.
void AppendStringItem(std::string& out, const pugi::xml_node& item) {
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (Is(child, "t")) {
            AppendStringText(out, ElementText(child));
        } else if (Is(child, "r")) {
            if (pugi::xml_node t = Child(child, "t")) AppendStringText(out, ElementText(t));
        }
    }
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

}  // namespace

WorkbookError::WorkbookError(std::string part, const std::string& message)
    : std::runtime_error(part.empty() ? message : part + ": " + message), _part(std::move(part)) {}

// Fills a sheet's private storage; lives here so the sheet's header stays free of parsing.
class KWorksheetBuilder {
public:
    static void Build(KWorksheet& sheet, std::string name, const pugi::xml_node& sheetData, const std::string& part,
                      const std::shared_ptr<const std::string>& sharedText,
                      const std::vector<std::pair<std::uint64_t, std::uint32_t>>& sharedStrings);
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

    std::shared_ptr<std::string> sharedText = std::make_shared<std::string>();
    // Offset into sharedText and length, per shared-string index.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sharedStrings;
    std::map<std::string, std::unique_ptr<KWorksheet>, std::less<>> parsed;

    ~Impl() {
        if (archive) zip_discard(archive);
    }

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

    std::optional<std::string> ReadPart(const std::string& part) {
        zip_int64_t index = zip_name_locate(archive, part.c_str(), ZIP_FL_NOCASE);
        if (index < 0) return std::nullopt;
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        if (!file) throw WorkbookError(part, std::string("cannot open the entry (") + zip_strerror(archive) + ")");
        // One byte more than declared, to notice an entry that inflates past its declared size.
        std::string data(static_cast<std::size_t>(stat.size) + 1, '\0');
        std::size_t filled = 0;
        while (filled < data.size()) {
            zip_int64_t n = zip_fread(file, data.data() + filled, data.size() - filled);
            if (n < 0) {
                std::string reason = zip_file_strerror(file);
                zip_fclose(file);
                throw WorkbookError(part, "cannot inflate the entry (" + reason + ")");
            }
            if (n == 0) break;
            filled += static_cast<std::size_t>(n);
            bytesRead += static_cast<std::uint64_t>(n);
            if (bytesRead > limits.maxTotalBytes) {
                zip_fclose(file);
                throw WorkbookError(part, "inflating goes past the limit of " + std::to_string(limits.maxTotalBytes) +
                                              " uncompressed bytes");
            }
        }
        zip_fclose(file);
        if (filled > stat.size)
            throw WorkbookError(part, "the entry inflates to more than its declared " + std::to_string(stat.size) + " bytes");
        if (filled < stat.size)
            throw WorkbookError(part, "the entry is cut short: " + std::to_string(filled) + " of " +
                                          std::to_string(stat.size) + " bytes");
        data.resize(filled);
        return data;
    }

    std::string RequirePart(const std::string& part, std::string_view why) {
        std::optional<std::string> data = ReadPart(part);
        if (!data) throw WorkbookError(part, "missing from the archive (" + std::string(why) + ")");
        return std::move(*data);
    }

    // Parses in place: the document points into data, which must outlive it.
    static void ParseXml(const std::string& part, std::string& data, pugi::xml_document& document) {
        unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;
        pugi::xml_parse_result result = document.load_buffer_inplace(data.data(), data.size(), options, pugi::encoding_auto);
        if (!result)
            throw WorkbookError(part, "malformed XML at byte " + std::to_string(result.offset) + ": " + result.description());
        for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
            if (node.type() == pugi::node_doctype)
                throw WorkbookError(part, "document type declarations (DOCTYPE) are not accepted");
    }

    std::map<std::string, Relationship, std::less<>> ReadRelationships(const std::string& sourcePart, bool required) {
        std::map<std::string, Relationship, std::less<>> relationships;
        std::string relsPart = RelationshipsPartOf(sourcePart);
        std::optional<std::string> data = ReadPart(relsPart);
        if (!data) {
            if (required) throw WorkbookError(relsPart, "missing from the archive (it lists the workbook's sheets)");
            return relationships;
        }
        pugi::xml_document document;
        ParseXml(relsPart, *data, document);
        pugi::xml_node root = document.document_element();
        if (!Is(root, "Relationships")) throw WorkbookError(relsPart, "the root element is not <Relationships>");
        std::string folder = FolderOf(sourcePart);
        for (pugi::xml_node rel = root.first_child(); rel; rel = rel.next_sibling()) {
            if (!Is(rel, "Relationship")) continue;
            if (std::string_view(rel.attribute("TargetMode").value()) == "External") continue;
            std::string id = rel.attribute("Id").value();
            std::string_view target = rel.attribute("Target").value();
            if (id.empty() || target.empty()) throw WorkbookError(relsPart, "a <Relationship> lacks its Id or Target");
            relationships[id] = {rel.attribute("Type").value(), ResolveTarget(folder, target)};
        }
        return relationships;
    }

    void ReadStructure() {
        workbookPart = "xl/workbook.xml";
        for (const auto& [id, rel] : ReadRelationships("", false))
            if (TypeIs(rel.type, "officeDocument")) workbookPart = rel.target;

        std::string data = RequirePart(workbookPart, "the workbook part");
        pugi::xml_document document;
        ParseXml(workbookPart, data, document);
        pugi::xml_node root = document.document_element();
        if (!Is(root, "workbook")) throw WorkbookError(workbookPart, "the root element is not <workbook>");
        pugi::xml_node list = Child(root, "sheets");
        for (pugi::xml_node sheet = list.first_child(); sheet; sheet = sheet.next_sibling()) {
            if (!Is(sheet, "sheet")) continue;
            SheetEntry entry;
            entry.name = sheet.attribute("name").value();
            // The relationship id is the prefixed "id" attribute (r:id); the prefix may vary.
            for (pugi::xml_attribute attribute = sheet.first_attribute(); attribute; attribute = attribute.next_attribute())
                if (std::strchr(attribute.name(), ':') && LocalName(attribute.name()) == "id") entry.relationshipId = attribute.value();
            if (entry.name.empty()) throw WorkbookError(workbookPart, "a <sheet> has no name");
            sheetNames.push_back(entry.name);
            sheets.push_back(std::move(entry));
        }

        workbookRelationships = ReadRelationships(workbookPart, true);
        for (const auto& [id, rel] : workbookRelationships)
            if (TypeIs(rel.type, "sharedStrings")) ReadSharedStrings(rel.target);
    }

    void ReadSharedStrings(const std::string& part) {
        std::string data = RequirePart(part, "the workbook's relationships name it");
        pugi::xml_document document;
        ParseXml(part, data, document);
        pugi::xml_node root = document.document_element();
        if (!Is(root, "sst")) throw WorkbookError(part, "the root element is not <sst>");
        std::string& text = *sharedText;
        for (pugi::xml_node item = root.first_child(); item; item = item.next_sibling()) {
            if (!Is(item, "si")) continue;
            std::size_t start = text.size();
            AppendStringItem(text, item);
            sharedStrings.emplace_back(start, static_cast<std::uint32_t>(text.size() - start));
        }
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
        std::string data = RequirePart(part, "sheet " + Quoted(entry.name));
        pugi::xml_document document;
        ParseXml(part, data, document);
        pugi::xml_node root = document.document_element();
        if (!Is(root, "worksheet")) throw WorkbookError(part, "the root element is not <worksheet>");

        auto sheet = std::make_unique<KWorksheet>();
        KWorksheetBuilder::Build(*sheet, entry.name, Child(root, "sheetData"), part, sharedText, sharedStrings);
        const KWorksheet& result = *sheet;
        parsed.emplace(entry.name, std::move(sheet));
        return result;
    }
};

void KWorksheetBuilder::Build(KWorksheet& sheet, std::string name, const pugi::xml_node& sheetData,
                              const std::string& part,
                              const std::shared_ptr<const std::string>& sharedText,
                              const std::vector<std::pair<std::uint64_t, std::uint32_t>>& sharedStrings) {
    sheet._name = std::move(name);
    sheet._sharedText = sharedText;
    std::string& text = sheet._text;
    std::vector<KWorksheet::Slot>& cells = sheet._cells;
    std::vector<std::uint32_t>& rowEnds = sheet._rowEnds;
    auto fail = [&](const std::string& where, const std::string& what) {
        throw WorkbookError(part, "sheet " + Quoted(sheet._name) + ", " + where + ": " + what);
    };

    std::uint32_t nextRow = 1;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (!Is(row, "row")) continue;
        std::uint32_t rowNumber = nextRow;
        if (pugi::xml_attribute r = row.attribute("r")) {
            if (!ParseUnsigned(r.value(), rowNumber) || rowNumber == 0 || rowNumber > kMaxRow)
                fail("row after row " + std::to_string(nextRow - 1), "bad row number " + Quoted(r.value()));
            if (rowNumber < nextRow)
                fail("row " + std::to_string(rowNumber), "comes after row " + std::to_string(nextRow - 1));
        } else if (rowNumber > kMaxRow) {
            fail("row " + std::to_string(rowNumber), "past the last row a sheet can have");
        }
        while (rowEnds.size() + 1 < rowNumber) rowEnds.push_back(static_cast<std::uint32_t>(cells.size()));

        std::uint32_t nextColumn = 0;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
            if (!Is(cell, "c")) continue;
            std::uint32_t column = nextColumn;
            std::string_view ref;
            if (pugi::xml_attribute r = cell.attribute("r")) {
                ref = r.value();
                std::uint32_t refRow = 0;
                if (!ParseCellReference(ref, column, refRow))
                    fail("row " + std::to_string(rowNumber), "bad cell reference " + Quoted(ref));
                if (refRow != rowNumber)
                    fail("row " + std::to_string(rowNumber), "cell " + std::string(ref) + " belongs to another row");
                if (column < nextColumn)
                    fail("cell " + std::string(ref), "comes after a cell to its right");
            } else if (column >= kMaxColumn) {
                fail("row " + std::to_string(rowNumber), "more cells than a row can have");
            }
            nextColumn = column + 1;
            auto where = [&] {
                if (!ref.empty()) return "cell " + std::string(ref);
                return "row " + std::to_string(rowNumber) + ", column " + std::to_string(column + 1);
            };

            std::string_view type = cell.attribute("t").value();
            pugi::xml_node value;
            pugi::xml_node inlineString;
            for (pugi::xml_node child = cell.first_child(); child; child = child.next_sibling()) {
                if (Is(child, "v")) value = child;
                else if (Is(child, "is")) inlineString = child;
            }
            std::size_t start = text.size();
            if (type == "s") {
                if (!value) continue;
                std::uint32_t index = 0;
                std::string_view stored = ElementText(value);
                if (!ParseUnsigned(stored, index))
                    fail(where(), "bad shared string index " + Quoted(stored));
                if (index >= sharedStrings.size())
                    fail(where(), "shared string index " + std::to_string(index) + " is out of range (" +
                                      std::to_string(sharedStrings.size()) + " strings)");
                const auto& [offset, length] = sharedStrings[index];
                if (length != 0) cells.push_back({column, length, offset | KWorksheet::kSharedBit});
                continue;
            }
            if (type == "inlineStr") {
                if (inlineString) AppendStringItem(text, inlineString);
            } else if (!value) {
                continue;
            } else if (type.empty() || type == "n") {
                std::string_view stored = ElementText(value);
                if (!stored.empty() && !AppendNumber(text, stored)) fail(where(), "bad number " + Quoted(stored));
            } else if (type == "str" || type == "e" || type == "d") {
                AppendStringText(text, ElementText(value));
            } else if (type == "b") {
                std::string_view stored = ElementText(value);
                if (stored == "1") text += "TRUE";
                else if (stored == "0") text += "FALSE";
                else fail(where(), "bad boolean " + Quoted(stored));
            } else {
                fail(where(), "unknown cell type " + Quoted(type));
            }
            if (text.size() > start)
                cells.push_back({column, static_cast<std::uint32_t>(text.size() - start), start});
        }
        rowEnds.push_back(static_cast<std::uint32_t>(cells.size()));
        nextRow = rowNumber + 1;
    }
    // Rows with no text at the end (formatted but empty) are not part of the table.
    while (!rowEnds.empty() && rowEnds.back() == (rowEnds.size() > 1 ? rowEnds[rowEnds.size() - 2] : 0))
        rowEnds.pop_back();
    rowEnds.shrink_to_fit();
    cells.shrink_to_fit();
    text.shrink_to_fit();
}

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

}  // namespace Kvo
