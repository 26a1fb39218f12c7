// Files, folders, paths, profile (INI) files and console logging of KUtil. Paths that come
// from outside input are checked where the operation builds them (pathForDocumentsFile):
// no absolute names and no ".." steps out of the folder.
#pragma once

#include "framework/base/KFormat.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo::KUtil {

// The application data folder's parent joined with filename (Engine::Settings "DataPath",
// "content" by default). A filename that is absolute or steps up with ".." is refused with
// an error line and gives the empty text.
std::string pathForDocumentsFile(const std::string& filename);

std::string CurrentDirectory();
// False (and a warning) when the folder cannot be entered.
bool SetCurrentDirectory(const std::string& folder);

void CreateFolder(const std::string& folder);
bool ExistsFolder(const std::string& folder);
void DeleteFolder(const std::string& folder, bool recursive);
std::string GetFolderName(const std::string& fullname);
std::string CombinePath(const std::vector<std::string>& paths);
// std::runtime_error "Source directory does not exist or could not be found: " + source for a
// missing source; the file system's errors reach the caller. Links are copied as files.
void DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName, bool copySubDirs);

void WriteAllText(const std::string& filename, const std::string& text);
// The whole file; std::runtime_error naming the file when it cannot be read.
std::string ReadAllText(const std::string& filename);

// Profile files: "[section]" lines and "key=value" lines; sections and keys compare without
// letter case; ';' and '#' start comment lines. A write creates the file and section as
// needed and keeps every other line. A section, key or value with a line break (or a key
// with '=', a section with ']') is refused with an error line: it would write other entries.
bool WriteIniString(const std::string& section, const std::string& key, const std::string& val,
                    const std::string& filePath);
// The value (at most 255 characters), or def when the file, section or key is missing.
std::string ReadIniString(const std::string& section, const std::string& key, const std::string& def,
                          const std::string& filePath);

template <class... Args>
void WriteLog(std::string_view log, const Args&... args) {
    const std::string line = Kvo::Format(log, args...);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// "{0}({1:0.0}, {2:0.0}, {3:0.0})" with the text and the three coordinates, to standard output.
template <class Vector>
void Log(const std::string& text, const Vector& savePosition) {
    WriteLog("{0}({1:0.0}, {2:0.0}, {3:0.0})", text, savePosition.x, savePosition.y, savePosition.z);
}

}  // namespace Kvo::KUtil
