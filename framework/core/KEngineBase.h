// Class-wide framework settings: the sound switch, a release flag, the content-server
// address and the default data folder. First read from Engine::Settings (keys
// "GameRelease", "Sound", "ContentServerUrl", "TempDataPath", or their TAMARISK_*
// environment variables), then settable in code. Main thread only.
#pragma once

#include <string>

namespace Kvo {

class KEngineBase {
public:
    static bool GameRelease();
    static void SetGameRelease(bool value);
    // When false the sound manager starts no new sound.
    static bool Sound();
    static void SetSound(bool value);
    static const std::string& ContentServerUrl();
    static void SetContentServerUrl(std::string value);
    static const std::string& TempDataPath();
    static void SetTempDataPath(std::string value);
    // ContentServerUrl + "/api"
    static std::string ContentServerApiUrl();

    // Takes the values from Engine::Settings::Global() again, dropping those set in code.
    static void Reload();

    static constexpr const char* DefaultContentServerUrl = "http://localhost:8080";
    static constexpr const char* DefaultTempDataPath = "Assets/Kelda/Data";
};

}  // namespace Kvo
