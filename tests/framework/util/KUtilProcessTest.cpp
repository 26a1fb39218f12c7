// KUtil's processes: a program started from its folder with literal arguments, found by
// name, replaced as a duplicate, ended; names that are no plain program names refused.
// The program is a copy of a system tool under a name of its own, so nothing else is touched.
#include "engine/base/Log.h"
#include "framework/util/KUtilProcess.h"
#include "framework/util/KUtilWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/wait.h>

namespace KU = Kvo::KUtil;
namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {
std::string CopyOf(const TestSupport::TempFolder& folder, const std::string& tool) {
    std::random_device random;
    const std::string name = "tamprobe" + std::to_string(random() % 10000000);
    fs::copy_file(tool, folder.Path() / name);
    return name;
}
}  // namespace

TEST(KUtilProcessTest, AProgramRunsFromItsFolderIsFoundByNameAndEnded) {
    TestSupport::TempFolder folder;
    const std::string name = CopyOf(folder, "/bin/sleep");
    const auto pid = KU::ExecuteProcess(folder.Path().string(), name, false, {"30"}, 0);
    ASSERT_TRUE(pid.has_value());
    EXPECT_TRUE(KU::IsRunningProcess(*pid));
    EXPECT_EQ(KU::ProcessesNamed(name), std::vector<int>{*pid});
    EXPECT_TRUE(KU::IsRunningProcess(name, true));
    // The duplicate check ends the running copy and starts a fresh one.
    const auto fresh = KU::ExecuteProcess(folder.Path().string(), name, true, {"30"}, 0);
    ASSERT_TRUE(fresh.has_value());
    ASSERT_EQ(::waitpid(*pid, nullptr, 0), *pid);
    EXPECT_FALSE(KU::IsRunningProcess(*pid));
    EXPECT_EQ(KU::ProcessesNamed(name), std::vector<int>{*fresh});
    EXPECT_FALSE(KU::IsRunningProcess(name, false));  // ends them
    ASSERT_EQ(::waitpid(*fresh, nullptr, 0), *fresh);
    EXPECT_TRUE(KU::ProcessesNamed(name).empty());
    EXPECT_FALSE(KU::IsRunningProcess(name, true));
}

TEST(KUtilProcessTest, ArgumentsArriveAsTheyAreWithNoShell) {
    TestSupport::TempFolder folder;
    const std::string name = CopyOf(folder, "/usr/bin/touch");
    const std::string odd = "a b;$(echo x)|*";
    const auto pid = KU::ExecuteProcess(folder.Path().string(), name, false, {odd}, 0);
    ASSERT_TRUE(pid.has_value());
    int status = 0;
    ASSERT_EQ(::waitpid(*pid, &status, 0), *pid);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(folder.Path() / odd));  // one file of exactly that name, in the working folder
    EXPECT_FALSE(fs::exists(folder.Path() / "x"));
}

TEST(KUtilProcessTest, NamesThatAreNoPlainProgramNamesStartNothing) {
    TestSupport::TempFolder folder;
    const std::string names[] = {"../sleep", "bin/sleep", "", ".", "..", "missing-program"};
    for (const auto& name : names) {
        LogCapture log;
        EXPECT_FALSE(KU::ExecuteProcess(folder.Path().string(), name, false, {}, 0).has_value()) << name;
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u) << name;
    }
    EXPECT_FALSE(KU::IsRunningProcess(0));
    EXPECT_EQ(KU::WindowHandleByProcessID(static_cast<int>(::getpid())), 0);
}
