/*
 * Keeps one process-wide copy of the settings, filled from the engine settings on first access;
 * getters and setters work on that copy and write nothing back.
 */
#include "framework/core/KEngineBase.h"

#include "engine/base/Settings.h"

namespace Kvo {

namespace {

struct Values {
    bool gameRelease = false;
    bool sound = true;
    std::string contentServerUrl = KEngineBase::DefaultContentServerUrl;
    std::string tempDataPath = KEngineBase::DefaultTempDataPath;
};

// The field initialisers double as the fallbacks handed to the getters.
Values Load() {
    const Engine::Settings& settings = Engine::Settings::Global();
    Values v;
    v.gameRelease = settings.GetBool("GameRelease", v.gameRelease);
    v.sound = settings.GetBool("Sound", v.sound);
    v.contentServerUrl = settings.GetString("ContentServerUrl", v.contentServerUrl);
    v.tempDataPath = settings.GetString("TempDataPath", v.tempDataPath);
    return v;
}

Values& Current() {
    static Values values = Load();
    return values;
}

}  // namespace

bool KEngineBase::GameRelease() { return Current().gameRelease; }
void KEngineBase::SetGameRelease(bool value) { Current().gameRelease = value; }
bool KEngineBase::Sound() { return Current().sound; }
void KEngineBase::SetSound(bool value) { Current().sound = value; }
// The reference is to the stored string itself, so a later set or Reload changes what the caller
// sees through it.
const std::string& KEngineBase::ContentServerUrl() { return Current().contentServerUrl; }
void KEngineBase::SetContentServerUrl(std::string value) { Current().contentServerUrl = std::move(value); }
const std::string& KEngineBase::TempDataPath() { return Current().tempDataPath; }
void KEngineBase::SetTempDataPath(std::string value) { Current().tempDataPath = std::move(value); }
// Joined without trimming: a base that ends in "/" gives "//api".
std::string KEngineBase::ContentServerApiUrl() { return Current().contentServerUrl + "/api"; }

void KEngineBase::Reload() { Current() = Load(); }

}  // namespace Kvo
