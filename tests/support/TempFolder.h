// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes. CTest runs tests as parallel processes, so the name is made unique by
// creating it, never by a fixed or per-process name alone.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace TestSupport {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "tamarisk-test") {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        do {
            _path = base / (std::string(prefix) + "-" + std::to_string(random()) + std::to_string(random()));
        } while (!std::filesystem::create_directory(_path));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // The path of an entry inside, as text (what the file functions take).
    std::string operator/(std::string_view name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

}  // namespace TestSupport
