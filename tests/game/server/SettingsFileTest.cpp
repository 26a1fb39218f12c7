// The committed settings.json a newcomer's `make run` reads from the repository root: it
// points the game at the local service `make school` starts, with that service's guest.
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "game/server/NetworkSettings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <string>

using Kvo::Tamarisk::NetworkSettings;

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(SettingsFileTest, TheRepositorySettingsPointAtTheDemoServiceAndItsGuest) {
    // Only the file: the machine's TAMARISK_* variables must not decide this test.
    const auto noEnvironment = [](const std::string&) { return std::optional<std::string>(); };
    Engine::LogCapture log;
    const auto settings = NetworkSettings::FromSettings(
        Engine::Settings::FromFile(TAMARISK_SOURCE_DIR "/settings.json", noEnvironment));
    const auto guest = ReadJson(TAMARISK_SOURCE_DIR "/tools/school/demo-settings.json");
    ASSERT_TRUE(guest.is_object());

    // The ports and folder of tools/school/demo.sh's defaults, under make's build folder.
    EXPECT_EQ(settings.serverUrl, "https://127.0.0.1:8443");
    EXPECT_EQ(settings.testServerUrl, "http://127.0.0.1:8080/api/");
    EXPECT_EQ(settings.caFile, "build/school-demo/school.db.cert.pem");
    EXPECT_EQ(settings.guestLoginId, guest.value("GuestLoginId", std::string("?")));
    EXPECT_EQ(settings.guestPassword, guest.value("GuestPassword", std::string("?")));
    EXPECT_FALSE(settings.guestPassword.empty());
    for (const auto& line : log.AllLines()) EXPECT_EQ(line.find(settings.guestPassword), std::string::npos) << line;
}

}  // namespace
