#include "game/windows/TamLobbySettings.h"

#include "engine/audio/AudioSource.h"
#include "framework/base/KLogger.h"
#include "framework/data/files/SimpleDictionary.h"
#include "framework/presentation/KHudAppearMotion.h"
#include "framework/presentation/KSoundManager.h"
#include "game/flow/TamRoot.h"
#include "game/flow/TamScene_MainGame.h"
#include "game/server/NetworkManager.h"
#include "game/windows/TamWindow_MainGame.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace Kvo::Tamarisk {

namespace {

void ReadVolume(const SimpleDictionary& d, const char* key, float& out) {
    const std::string text = d.Get(key);
    float v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error == std::errc() && end == text.data() + text.size() && v == v) out = std::clamp(v, 0.0f, 1.0f);
}

void ReadFlag(const SimpleDictionary& d, const char* key, bool& out) {
    const std::string text = d.Get(key);
    if (text == "1" || text == "true") out = true;
    if (text == "0" || text == "false") out = false;
}

}  // namespace

std::string TamLobbySettings::DefaultPath() {
    return (std::filesystem::path(NetworkManager::Settings().OutboxFolder()) / "lobby-settings.txt").string();
}

TamLobbySettings TamLobbySettings::Load(const std::string& path) {
    TamLobbySettings s;
    SimpleDictionary d;
    d.Load(path);
    ReadVolume(d, "musicVolume", s.musicVolume);
    ReadVolume(d, "effectVolume", s.effectVolume);
    ReadFlag(d, "reducedMotion", s.reducedMotion);
    ReadFlag(d, "leftHanded", s.leftHanded);
    return s;
}

bool TamLobbySettings::Save(const std::string& path) const {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written aside and moved over, so a crash mid-write leaves the old file whole.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        auto exact = [](float v) {
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, v).ptr;  // reads back as the same float
            return std::string(text, end);
        };
        out << "musicVolume=" << exact(musicVolume) << "\neffectVolume=" << exact(effectVolume) << "\nreducedMotion="
            << (reducedMotion ? 1 : 0) << "\nleftHanded=" << (leftHanded ? 1 : 0) << "\n";
        if (!out) {
            KLogger::WriteError("[TamLobbySettings] cannot write {0}", temporary);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        KLogger::WriteError("[TamLobbySettings] cannot replace {0}: {1}", path, ec.message());
        return false;
    }
    return true;
}

void TamLobbySettings::Apply() const {
    if (KSoundManager* sound = KSoundManager::Instance()) {
        sound->SetMusicVolume(musicVolume);
        sound->SetEffectVolume(effectVolume);
    }
    KHudAppearMotion::SetReducedMotion(reducedMotion);
    // The in-level window through the scene that holds it: it may not have woken yet.
    TamWindow_MainGame* game = TamWindow_MainGame::Instance();
    if (const TamRoot* root = TamRoot::Instance(); !game && root)
        if (const TamScene_MainGame* scene = root->Manager.Scene_MainGame.Get())
            game = dynamic_cast<TamWindow_MainGame*>(scene->Setting.Window_MainGame.Get());
    if (game) game->SetLeftHanded(leftHanded);
}

}  // namespace Kvo::Tamarisk
