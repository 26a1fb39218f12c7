/*
 * Wraps file system calls, whole-file text access and a line-based editor for profile files.
 * Profile reads and writes load the file as a list of lines, find the section header and then
 * search for the key from there; a write changes that list and puts the whole file back. Failures
 * are reported in two ways: folder, copy and text operations throw, while changing the directory
 * and writing a profile entry log the problem and return false. No state is held between calls,
 * but the current directory belongs to the whole process and affects relative paths.
 */
#include "framework/util/KUtilFiles.h"

#include "engine/base/Settings.h"
#include "framework/base/KLogger.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Kvo::KUtil {

namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 are where char is signed. Case is folded byte by byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    // Binary mode leaves line ends as stored, so the carriage return of a CRLF pair is removed by
    // hand below. A file that cannot be opened gives no lines, which callers treat like an empty
    // file.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Index of the section's header line, or npos.
std::size_t FindSection(const std::vector<std::string>& lines, const std::string& section) {
    const std::string wanted = Lower(section);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string t = Trim(lines[i]);
        // Blanks inside the brackets are trimmed too, so "[ Video ]" matches "video". The first
        // matching header wins; a later section of the same name is not searched.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']' && Lower(Trim(std::string_view(t).substr(1, t.size() - 2))) == wanted)
            return i;
    }
    return std::string::npos;
}

bool IsSectionLine(const std::string& line) {
    const std::string t = Trim(line);
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

// Index of the key's line inside the section that starts at `header`, or npos.
std::size_t FindKey(const std::vector<std::string>& lines, std::size_t header, const std::string& key) {
    const std::string wanted = Lower(key);
    // The next header of whatever name ends the search, so an equal key in a following section is
    // not picked up.
    for (std::size_t i = header + 1; i < lines.size() && !IsSectionLine(lines[i]); ++i) {
        const std::string t = Trim(lines[i]);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        const auto eq = t.find('=');
        if (eq != std::string::npos && Lower(Trim(std::string_view(t).substr(0, eq))) == wanted) return i;
    }
    return std::string::npos;
}

}  // namespace

std::string pathForDocumentsFile(const std::string& filename) {
    const fs::path name(filename);
    // Whole path parts are compared, so a name such as "a..b" passes while "a/../b" is refused.
    const bool escapes = std::any_of(name.begin(), name.end(), [](const fs::path& part) { return part == ".."; });
    // An absolute name has to be refused because joining it to the parent would discard the
    // parent.
    if (filename.empty() || name.is_absolute() || escapes) {
        KLogger::WriteError("[KUtil] pathForDocumentsFile: \"{0}\" is no plain relative file name; nothing was made of it",
                            filename);
        return {};
    }
    std::string data = Engine::Settings::Global().GetString("DataPath", "content");
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    const auto slash = data.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : data.substr(0, slash);
    // "/srv/app/content" gives "/srv/app/" plus the name, "/content" gives "/" plus the name, and
    // a bare "content" has no parent, so the name stays relative to the current directory.
    return parent.empty() ? (slash == 0 ? "/" + filename : filename) : (fs::path(parent) / name).string();
}

std::string CurrentDirectory() { return fs::current_path().string(); }

bool SetCurrentDirectory(const std::string& folder) {
    std::error_code error;
    // The error_code overload reports failure through the variable instead of throwing, so the
    // caller gets a plain false.
    fs::current_path(folder, error);
    if (error) KLogger::WriteWarning("[KUtil] CurrentDirectory: cannot enter \"{0}\": {1}", folder, error.message());
    return !error;
}

void CreateFolder(const std::string& folder) {
    // Missing parent folders are created as well.
    if (!fs::exists(folder)) fs::create_directories(folder);
}

bool ExistsFolder(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(folder, error);
}

void DeleteFolder(const std::string& folder, bool recursive) {
    // A missing folder is no error, and a path that names a file is left alone.
    if (!ExistsFolder(folder)) return;
    if (recursive) fs::remove_all(folder);
    else fs::remove(folder);  // throws for a folder that is not empty, as asked
}

std::string GetFolderName(const std::string& fullname) { return fs::path(fullname).parent_path().string(); }

std::string CombinePath(const std::vector<std::string>& paths) {
    fs::path joined;
    // Appending an absolute path replaces what was joined so far: on POSIX "a", "/b", "c" gives
    // "/b/c".
    for (const auto& p : paths) joined /= p;
    return joined.string();
}

void DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName, bool copySubDirs) {
    if (!ExistsFolder(sourceDirName))
        throw std::runtime_error("Source directory does not exist or could not be found: " + sourceDirName);
    CreateFolder(destDirName);
    for (const auto& entry : fs::directory_iterator(sourceDirName)) {
        const fs::path target = fs::path(destDirName) / entry.path().filename();
        if (entry.is_directory()) {
            // Without copySubDirs a subfolder is left out altogether, not created empty.
            if (copySubDirs) DirectoryCopy(entry.path().string(), target.string(), true);
        } else {
            // Files of the same name are replaced; files found only in the destination stay.
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
}

void WriteAllText(const std::string& filename, const std::string& text) {
    std::ofstream out(filename, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("WriteAllText: cannot write " + filename);
    out << text;
}

std::string ReadAllText(const std::string& filename) {
    std::ifstream in(filename, std::ios::binary);
    if (!in) throw std::runtime_error("ReadAllText: cannot read " + filename);
    std::ostringstream text;
    // An empty file sets the fail state of the string stream here, but str() still returns the
    // empty text.
    text << in.rdbuf();
    return text.str();
}

bool WriteIniString(const std::string& section, const std::string& key, const std::string& val,
                    const std::string& filePath) {
    // Checked before the file is touched, so a refused entry leaves it as it was.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(val) || key.find('=') != std::string::npos ||
        section.find(']') != std::string::npos || Trim(key).empty()) {
        KLogger::WriteError("[KUtil] WriteIniString: [{0}] {1} in {2}: a section, key or value with a line break, "
                            "'=' in a key or ']' in a section is not written",
                            section, key, filePath);
        return false;
    }
    // A missing file reads as no lines, so the branch below adds the header and the key to an
    // empty list.
    std::vector<std::string> lines = ReadLines(filePath);
    std::size_t header = FindSection(lines, section);
    if (header == std::string::npos) {
        lines.push_back("[" + section + "]");
        lines.push_back(key + "=" + val);
    } else if (const std::size_t at = FindKey(lines, header, key); at != std::string::npos) {
        // The entire line is replaced, including its spacing. Of duplicate keys the first is
        // changed, which is also the one ReadIniString finds.
        lines[at] = key + "=" + val;
    } else {
        // Finds the end of the section for a new key. With "[A]", "x=1", "", "[B]" the index runs
        // to 3 and steps back to 2, so the key lands straight after "x=1" and the blank line still
        // precedes "[B]".
        std::size_t end = header + 1;
        while (end < lines.size() && !IsSectionLine(lines[end])) ++end;
        while (end > header + 1 && Trim(lines[end - 1]).empty()) --end;  // before the blank lines that part sections
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), key + "=" + val);
    }
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    if (!out) {
        KLogger::WriteError("[KUtil] WriteIniString: cannot write {0}", filePath);
        return false;
    }
    // Line ends become CRLF throughout, even in a file that used bare line feeds.
    for (const auto& line : lines) out << line << "\r\n";
    return static_cast<bool>(out);
}

std::string ReadIniString(const std::string& section, const std::string& key, const std::string& def,
                          const std::string& filePath) {
    const std::vector<std::string> lines = ReadLines(filePath);
    const std::size_t header = FindSection(lines, section);
    if (header == std::string::npos) return def;
    const std::size_t at = FindKey(lines, header, key);
    if (at == std::string::npos) return def;
    const std::string t = Trim(lines[at]);
    // FindKey returns only lines that hold '=', so find succeeds here. The first one splits the
    // line: "a=b=c" gives "b=c".
    std::string value = Trim(std::string_view(t).substr(t.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // The profile functions' value buffer: 256 characters with the terminator.
    std::size_t characters = 0;
    // Counts characters by their lead bytes, so the cut never splits a UTF-8 sequence. For 300
    // ASCII letters the count reaches 256 at index 255, and the resize keeps the 255 before it.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;  // inside a UTF-8 sequence
        if (++characters > 255) {
            value.resize(i);
            break;
        }
    }
    return value;
}

}  // namespace Kvo::KUtil
