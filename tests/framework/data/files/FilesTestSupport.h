// What the file tests share: a temporary folder per test, reading a file whole, and a
// bounded way to run frames until a task is done.
#pragma once

#include "engine/Engine.h"
#include "engine/core/Task.h"
#include "tests/support/StepFrames.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace FilesTest {

using TestSupport::TempFolder;

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Put(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

using TestSupport::StepUntilDone;

}  // namespace FilesTest
