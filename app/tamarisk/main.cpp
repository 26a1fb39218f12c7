// The game's executable. Until the game scenes exist it boots the engine headless on
// the boot scene, runs it in real time for the frames the scene asks for, and reports.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/resources/Prefab.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    // The content root: the first argument, else content/Resources here, else the source tree's.
    std::string root = argc > 1 ? argv[1] : "content/Resources";
    if (argc <= 1 && !std::filesystem::exists(root)) root = TAMARISK_SOURCE_DIR "/content/Resources";

    Engine::Engine engine(Engine::EngineSettings{.contentRoot = root});
    Engine::Log::Info("Tamarisk: content from " + root);
    if (!Engine::LoadScene("Boot")) return 1;
    // Real time at 60 frames a second, until the scene quits.
    engine.RunRealTime(-1, 60.0f);
    return 0;
}
