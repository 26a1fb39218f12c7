// KUtil's files, folders and paths, profile files and console lines: the checked documents
// path, folder copies, INI reads and writes (and the writes refused), and the log formats.
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/math/Math.h"
#include "framework/util/KUtilFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace KU = Kvo::KUtil;
using Engine::LogCapture;
using Engine::LogLevel;

TEST(KUtilFilesTest, TheDocumentsPathStaysInsideTheApplicationFolder) {
    ::setenv("TAMARISK_DATA_PATH", "/opt/game/content", 1);
    Engine::Settings::ReloadGlobal();
    struct Case {
        std::string filename;
        std::string path;  // empty: refused
    };
    const Case cases[] = {
        {"save.txt", "/opt/game/save.txt"},
        {"slots/1.dat", "/opt/game/slots/1.dat"},
        {"../etc/passwd", ""},
        {"slots/../../x", ""},
        {"/etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(KU::pathForDocumentsFile(c.filename), c.path) << c.filename;
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), c.path.empty() ? 1u : 0u) << c.filename;
    }
    ::unsetenv("TAMARISK_DATA_PATH");
    Engine::Settings::ReloadGlobal();
}

TEST(KUtilFilesTest, FoldersArePathsCopiedWithOrWithoutSubfolders) {
    TestSupport::TempFolder temp;
    const std::string source = temp / "src";
    KU::CreateFolder(KU::CombinePath({source, "sub", "deeper"}));
    KU::WriteAllText(KU::CombinePath({source, "a.txt"}), "공룡");
    KU::WriteAllText(KU::CombinePath({source, "sub", "b.txt"}), "b");
    KU::WriteAllText(KU::CombinePath({source, "sub", "deeper", "c.txt"}), "c");
    EXPECT_EQ(KU::GetFolderName(KU::CombinePath({source, "a.txt"})), source);

    KU::DirectoryCopy(source, temp / "flat", false);
    EXPECT_EQ(KU::ReadAllText(temp / "flat/a.txt"), "공룡");
    EXPECT_FALSE(KU::ExistsFolder(temp / "flat/sub"));
    EXPECT_THROW(KU::WriteAllText(temp / "nowhere/a.txt", "x"), std::runtime_error);

    KU::CreateFolder(temp / "deep");
    KU::WriteAllText(temp / "deep/a.txt", "old");
    KU::DirectoryCopy(source, temp / "deep", true);
    EXPECT_EQ(KU::ReadAllText(temp / "deep/a.txt"), "공룡");  // overwritten
    EXPECT_EQ(KU::ReadAllText(temp / "deep/sub/deeper/c.txt"), "c");

    try {
        KU::DirectoryCopy(temp / "missing", temp / "x", true);
        ADD_FAILURE() << "a missing source must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Source directory does not exist or could not be found: " + (temp / "missing"));
    }
    EXPECT_THROW(KU::DeleteFolder(temp / "deep", false), std::filesystem::filesystem_error);
    KU::DeleteFolder(temp / "deep", true);
    EXPECT_FALSE(KU::ExistsFolder(temp / "deep"));
    KU::DeleteFolder(temp / "deep", true);  // gone already: nothing happens
    EXPECT_THROW(KU::ReadAllText(temp / "none.txt"), std::runtime_error);
}

TEST(KUtilFilesTest, ProfileFilesKeepOtherLinesAndRefuseEntriesThatWouldWriteOthers) {
    TestSupport::TempFolder temp;
    const std::string ini = temp / "game.ini";
    KU::WriteAllText(ini, "; settings\r\n[Sound]\r\nVolume = 0.5\r\n\r\n[Window]\r\nWidth=1280\r\n");
    EXPECT_TRUE(KU::WriteIniString("sound", "Music", "on", ini));
    EXPECT_TRUE(KU::WriteIniString("Window", "width", "1920", ini));
    EXPECT_TRUE(KU::WriteIniString("새 구역", "이름", "공룡", ini));
    struct Case {
        std::string section;
        std::string key;
        std::string value;
    };
    const Case reads[] = {
        {"Sound", "volume", "0.5"}, {"SOUND", "Music", "on"}, {"Window", "Width", "1920"},
        {"새 구역", "이름", "공룡"}, {"Window", "Height", "default"}, {"Missing", "Width", "default"},
    };
    for (const auto& c : reads) EXPECT_EQ(KU::ReadIniString(c.section, c.key, "default", ini), c.value) << c.key;
    EXPECT_EQ(KU::ReadIniString("Sound", "Volume", "default", temp / "absent.ini"), "default");
    EXPECT_TRUE(KU::ReadAllText(ini).starts_with("; settings\r\n[Sound]\r\nVolume = 0.5\r\nMusic=on\r\n\r\n[Window]\r\n"));

    const Case refused[] = {
        {"Sound", "Volume", "1\r\n[Admin]\r\nUnlocked=1"}, {"Sound", "a=b", "1"}, {"Sou]nd", "k", "1"},
        {"Sound\n", "k", "1"}, {"Sound", " ", "1"},
    };
    const std::string before = KU::ReadAllText(ini);
    for (const auto& c : refused) {
        LogCapture log;
        EXPECT_FALSE(KU::WriteIniString(c.section, c.key, c.value, ini)) << c.key;
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    }
    EXPECT_EQ(KU::ReadAllText(ini), before);

    std::string longValue;
    for (int i = 0; i < 300; ++i) longValue += "가";
    EXPECT_TRUE(KU::WriteIniString("Long", "k", longValue, ini));
    std::string expected;
    for (int i = 0; i < 255; ++i) expected += "가";
    EXPECT_EQ(KU::ReadIniString("Long", "k", "", ini), expected);
}

TEST(KUtilFilesTest, LogLinesGoToStandardOutput) {
    testing::internal::CaptureStdout();
    KU::WriteLog("{0} of {1}", 3, "five");
    KU::Log("pos", Engine::Vector3(1.0f, 2.25f, -3.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 of five\npos(1.0, 2.3, -3.0)\n");
}
