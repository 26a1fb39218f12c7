// A fresh folder under the system's temporary folder for one test, removed afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace TableTest {

class TempDir {
public:
    TempDir() {
        static std::atomic<int> s_next{0};
        _path = std::filesystem::temp_directory_path() /
                ("tamarisk-tables-" + std::to_string(::getpid()) + "-" + std::to_string(s_next++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (_path / name).string(); }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace TableTest
