// Deployment settings: file values, nested keys, environment overrides, typed getters
// with defaults, and no secret value in any log line.
#include "engine/base/Settings.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Settings;

namespace {

Settings::EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        if (auto it = values.find(name); it != values.end()) return it->second;
        return std::nullopt;
    };
}

}  // namespace

TEST(Settings, EnvironmentNames) {
    const std::pair<const char*, const char*> rows[] = {
        {"ContentServerUrl", "TAMARISK_CONTENT_SERVER_URL"},
        {"contentServerUrl", "TAMARISK_CONTENT_SERVER_URL"},
        {"Sound", "TAMARISK_SOUND"},
        {"HTTPPort", "TAMARISK_HTTP_PORT"},
        {"Server.Base2Url", "TAMARISK_SERVER_BASE2_URL"},
        {"mail-host", "TAMARISK_MAIL_HOST"},
    };
    for (const auto& [key, name] : rows) EXPECT_EQ(Settings::EnvironmentName(key), name) << key;
}

TEST(Settings, FileValuesNestedKeysAndEnvironmentOverrides) {
    const Settings s = Settings::FromJson(
        R"({"Sound": false, "Port": 8080, "Ratio": 0.25, "Name": "x", "Server": {"BaseUrl": "https://a"}, "Nothing": null})",
        FakeEnvironment({{"TAMARISK_PORT", "9090"}, {"TAMARISK_SERVER_BASE_URL", "https://b"}}));
    EXPECT_FALSE(s.GetBool("Sound", true));
    EXPECT_EQ(s.GetInt("Port", 0), 9090);
    EXPECT_DOUBLE_EQ(s.GetDouble("Ratio", 1.0), 0.25);
    EXPECT_FLOAT_EQ(s.GetFloat("Ratio", 1.0f), 0.25f);
    EXPECT_EQ(s.GetString("Name"), "x");
    EXPECT_EQ(s.GetString("Server.BaseUrl"), "https://b");
    EXPECT_FALSE(s.Has("Nothing"));
    EXPECT_EQ(s.GetString("Missing", "fallback"), "fallback");
    EXPECT_EQ(s.GetInt("Missing", -3), -3);
}

TEST(Settings, BooleanSpellingsAndUnusableValues) {
    const std::pair<const char*, bool> rows[] = {{"true", true}, {"TRUE", true}, {"1", true}, {"yes", true},
                                                 {" on ", true}, {"false", false}, {"0", false}, {"No", false}};
    for (const auto& [text, expected] : rows) {
        const Settings s = Settings::FromJson("{}", FakeEnvironment({{"TAMARISK_FLAG", text}}));
        EXPECT_EQ(s.GetBool("Flag", !expected), expected) << text;
    }
    LogCapture capture;
    const Settings s = Settings::FromJson("{}", FakeEnvironment({{"TAMARISK_FLAG", "maybe"}, {"TAMARISK_COUNT", "12x"}}));
    EXPECT_TRUE(s.GetBool("Flag", true));
    EXPECT_EQ(s.GetInt("Count", 5), 5);
    EXPECT_EQ(capture.Lines(LogLevel::Warning),
              (std::vector<std::string>{
                  "[Settings] 'Flag' (TAMARISK_FLAG) should be a boolean (true/false), found 'maybe'; using the default",
                  "[Settings] 'Count' (TAMARISK_COUNT) should be an integer, found '12x'; using the default"}));
}

TEST(Settings, SecretValuesNeverReachTheLog) {
    LogCapture capture;
    const Settings s =
        Settings::FromJson("{}", FakeEnvironment({{"TAMARISK_GUEST_PASSWORD", "hunter2"}, {"TAMARISK_SESSION_ID", "s3cr3t"}}));
    EXPECT_EQ(s.GetInt("GuestPassword", 1), 1);
    EXPECT_EQ(s.GetInt("SessionId", 1), 1);
    EXPECT_EQ(s.GetString("GuestPassword"), "hunter2");
    // A broken file with a secret in it: the parser's excerpt is not passed on.
    Settings::FromJson(R"({"Token": "abc-s3cr3t-def" oops})", FakeEnvironment({}));
    // A number out of range fails past the parser's syntax check, with the number quoted.
    const Settings overflow = Settings::FromJson(R"({"Volume": 1, "Pin": 7e99999})", FakeEnvironment({}));
    EXPECT_FALSE(overflow.Has("Volume"));
    ASSERT_EQ(capture.Lines(LogLevel::Warning).size(), 4u);
    for (const std::string& line : capture.AllLines()) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find("99999"), std::string::npos) << line;
    }
}

TEST(Settings, ObjectsNestedWithoutEndAreRefusedWhole) {
    LogCapture capture;
    // Deeper than settings nest, shallower than the parser's own limit for any JSON.
    std::string deep = R"({"Volume": 1, "A": )";
    for (int i = 0; i < 40; ++i) deep += R"({"a": )";
    deep += "1" + std::string(41, '}');
    EXPECT_FALSE(Settings::FromJson(deep, FakeEnvironment({})).Has("Volume"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                                 "[Settings] settings nests objects more than 32 deep; its values are ignored"))
        << ::testing::PrintToString(capture.AllLines());
    EXPECT_TRUE(Settings::FromJson(R"({"Server": {"Content": {"Url": "u"}}})", FakeEnvironment({})).Has("Server.Content.Url"));
}

// A million nested arrays would take the stack with them when the value is written out
// again; such a text is refused before it is parsed, naming where it goes too deep.
TEST(Settings, ArraysNestedWithoutEndAreRefusedBeforeParsing) {
    LogCapture capture;
    const std::string deep = R"({"Volume": 1, "A": )" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}";
    EXPECT_FALSE(Settings::FromJson(deep, FakeEnvironment({})).Has("Volume"));
    EXPECT_EQ(capture.Lines(LogLevel::Warning),
              std::vector<std::string>{"[Settings] settings is refused: arrays and objects are nested more than 64 levels "
                                       "deep (at byte 82); its values are ignored"});
}

TEST(Settings, FileTooLargeIsRefusedUnread) {
    const std::string path = ::testing::TempDir() + "tamarisk-settings-large-test.json";
    {
        std::ofstream out(path);
        out << R"({"Sound": true, "Padding": ")" << std::string(2 << 20, 'x') << R"("})";
    }
    LogCapture capture;
    EXPECT_FALSE(Settings::FromFile(path, FakeEnvironment({})).Has("Sound"));
    ASSERT_EQ(capture.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(capture.Lines(LogLevel::Warning)[0],
              "[Settings] '" + path + "' is " + std::to_string(std::filesystem::file_size(path)) + " bytes, more than the 1048576 a settings file may hold; its values are ignored");
    std::remove(path.c_str());
}

TEST(Settings, FilesAndTheirFailures) {
    EXPECT_FALSE(Settings::FromFile("/nonexistent/settings.json", FakeEnvironment({})).Has("Sound"));
    const std::string path = ::testing::TempDir() + "tamarisk-settings-test.json";
    {
        std::ofstream out(path);
        out << R"({"ContentServerUrl": "https://content"})";
    }
    EXPECT_EQ(Settings::FromFile(path, FakeEnvironment({})).GetString("ContentServerUrl"), "https://content");
    {
        std::ofstream out(path);
        out << "[1, 2]";
    }
    LogCapture capture;
    EXPECT_FALSE(Settings::FromFile(path, FakeEnvironment({})).Has("0"));
    EXPECT_EQ(capture.Lines(LogLevel::Warning).size(), 1u);
    std::remove(path.c_str());
}
