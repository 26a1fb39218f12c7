// Where the programs under app/ find the shipped content: the content folder under the
// working folder when there is one (a checkout, an unpacked release), else the source
// tree's that the program was built from. Header-only: each app is its own target.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#ifndef TAMARISK_SOURCE_DIR
#error "app/ContentRoot.h needs TAMARISK_SOURCE_DIR, which the build defines for every program"
#endif

namespace App {

// The folder `part` of the content ("Resources": what the resource store loads, "Data":
// the designers' workbooks), as a path relative to the working folder or absolute.
inline std::string ContentRoot(std::string_view part = "Resources") {
    const std::filesystem::path here = std::filesystem::path("content") / part;
    std::error_code ec;
    if (std::filesystem::is_directory(here, ec)) return here.string();
    return (std::filesystem::path(TAMARISK_SOURCE_DIR) / "content" / part).string();
}

}  // namespace App
