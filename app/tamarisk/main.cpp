// The game's executable. It opens the game (the splash, then the game's scene with the lobby;
// --scene names another scene, such as Showcase) in a window when a display is there and runs
// it in real time until the window closes; with no display it runs the scene headless for ten
// seconds of frames and says so. With --frames and --screenshot it renders headless for that many frames and
// writes the last one to a PNG.
//
//   tamarisk [CONTENT_ROOT] [--scene NAME] [--level S-L] [--autoplay] [--frames N] [--screenshot FILE.png]
//            [--size WxH] [--msaa N] [--headless] [--interface-map FILE] [tamarisk://launch?uuid=ID | --uuid=ID]
//   tamarisk check-ui [CONTENT_ROOT] [PREFAB...] [--pictures DIR]
//   tamarisk check-levels [CONTENT_ROOT] [S-L...] [--frames] [--msaa N]
//
// check-ui checks the interface prefabs against the art direction's touch and reading rules
// at three screen sizes (app/tamarisk/InterfaceCheck.h); check-levels loads every level through
// the level cycle and reports what would stop a pupil (app/tamarisk/LevelCheck.h).
//
// --level S-L opens the game straight into stage S, level L (the game's scene document).
// --msaa N draws with N samples per pixel (0: none); the default is 4 where the driver gives
// it, except for a headless --autoplay run, which nobody watches: 0 there, as the software
// rasteriser of CI machines spends nearly half of a frame on the extra samples.
// --autoplay plays it through the input queue as a pupil would and exits 0 at the result
// popup, 1 naming the target it could not find (app/tamarisk/AutoplayBot.h). In a window and
// without --level, the bot plays the first level the pupil opens and leaves the rest to them.
// --interface-map FILE keeps FILE describing the shown controls (app/tamarisk/InterfaceMap.h),
// for scripts that tap from outside (scripts/play-in-window).
//
// A launch link (an argument with "://", --uuid=ID, or TAMARISK_LAUNCH_LINK) hands the game
// the session the school's portal has opened.
#include "app/ContentRoot.h"
#include "app/tamarisk/AutoplayBot.h"
#include "app/tamarisk/InterfaceMap.h"
#include "app/tamarisk/InterfaceCheck.h"
#include "app/tamarisk/LevelCheck.h"

#include "backends/curl/CurlWebTransport.h"
#include "backends/gl/HeadlessPlatform.h"
#include "backends/openal/OpenALDevice.h"
#include "backends/sdl/SdlPlatform.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Prefab.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamRoot.h"
#include "game/server/DeepLinkManager.h"
#include "game/server/NetworkManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The game's scene document: the root, the managers, both scenes and the windows.
constexpr const char* GameScene = "Tamarisk";
// The first scene: the game's name faded in and out, then the game's scene.
constexpr const char* SplashScene = "Splash";

struct Options {
    std::string root;
    std::string scene = SplashScene;
    int frames = -1;
    std::string screenshot;
    // Stage and level for --level; 0 when not asked for.
    int stage = 0, level = 0;
    bool autoplay = false;
    // --interface-map FILE: the shown controls, for a script that taps from outside.
    std::string interfaceMap;
    Engine::Vector2Int size{1280, 720};
    bool headless = false;
    // Samples per pixel; -1 when not asked for.
    int msaa = -1;
    // Arguments that may carry a launch link, for DeepLinkManager.
    std::vector<std::string> launch;
};

bool ParseSize(const std::string& text, Engine::Vector2Int& size) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return false;
    size = {w, h};
    return true;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tamarisk: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--scene") {
            const char* v = value("--scene");
            if (!v) return false;
            o.scene = v;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            char* end = nullptr;
            const long n = std::strtol(v, &end, 10);
            if (*end || n <= 0 || n > 1000000) {
                std::fprintf(stderr, "tamarisk: --frames wants a whole number from 1, not '%s'\n", v);
                return false;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v) return false;
            if (!ParseSize(v, o.size)) {
                std::fprintf(stderr, "tamarisk: --size wants WIDTHxHEIGHT (such as 1280x720), not '%s'\n", v);
                return false;
            }
        } else if (a == "--msaa") {
            const char* v = value("--msaa");
            if (!v) return false;
            char* end = nullptr;
            const long n = std::strtol(v, &end, 10);
            if (*end || end == v || n < 0 || n > 16) {
                std::fprintf(stderr, "tamarisk: --msaa wants a sample count from 0 (off) to 16, not '%s'\n", v);
                return false;
            }
            o.msaa = static_cast<int>(n);
        } else if (a == "--level") {
            const char* v = value("--level");
            if (!v) return false;
            int s = 0, l = 0;
            char dash = 0, rest = 0;
            if (std::sscanf(v, "%d%c%d%c", &s, &dash, &l, &rest) != 3 || dash != '-' || s < 1 || s > 99 || l < 1 || l > 99) {
                std::fprintf(stderr, "tamarisk: --level wants STAGE-LEVEL (such as 1-2), not '%s'\n", v);
                return false;
            }
            o.stage = s;
            o.level = l;
            o.scene = GameScene;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--interface-map") {
            const char* v = value("--interface-map");
            if (!v) return false;
            o.interfaceMap = v;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a.rfind("--uuid=", 0) == 0 || a.find("://") != std::string::npos) {
            o.launch.push_back(a);
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "tamarisk: unknown option '%s'\n", a.c_str());
            return false;
        } else {
            o.root = a;
        }
    }
    return true;
}

std::unique_ptr<Engine::Platform> MakePlatform(const Options& o) {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const bool display = set("DISPLAY") || set("WAYLAND_DISPLAY");
    if (!o.headless && o.screenshot.empty() && display) {
        Engine::PlatformSettings settings;
        settings.width = o.size.x;
        settings.height = o.size.y;
        if (o.msaa >= 0) settings.samples = o.msaa;
        std::string error;
        if (auto window = Backends::CreateSdlPlatform(settings, &error)) return window;
        Engine::Log::Warning("[Tamarisk] no window (" + error + "); running headless");
    } else if (!o.headless && o.screenshot.empty()) {
        Engine::Log::Info("[Tamarisk] no display; running headless");
    }
    const int samples = o.msaa >= 0 ? o.msaa : o.autoplay ? 0 : Engine::PlatformSettings{}.samples;
    return std::make_unique<Backends::HeadlessPlatform>(o.size, false, samples);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "check-levels")
        return Tamarisk::App::RunLevelCheck(std::vector<std::string>(argv + 2, argv + argc), App::ContentRoot());
    if (argc > 1 && std::string(argv[1]) == "check-ui")
        return Tamarisk::App::RunInterfaceCheck(std::vector<std::string>(argv + 2, argv + argc), App::ContentRoot());
    Options options;
    if (!Parse(argc, argv, options)) return 2;
    // The content root: the argument, else content/Resources here, else the source tree's.
    if (options.root.empty()) options.root = App::ContentRoot();

    Engine::Engine engine(Engine::EngineSettings{.contentRoot = options.root}, MakePlatform(options));
    Engine::Log::Info("[Tamarisk] content from " + options.root + ", " + engine.GetPlatform().Name() + " platform");
    // Sound through the system's output (ALSOFT_DRIVERS=null mixes to nothing); with no
    // device the game runs silent and says so once.
    Backends::UseOpenALAudio(engine.GetAudio());
    // The school service is reached over libcurl; a launch link's session id is taken first.
    engine.Web().SetTransport(std::make_unique<Backends::CurlWebTransport>());
    Kvo::Tamarisk::DeepLinkManager::DeepLinkHandle(Kvo::Tamarisk::DeepLinkManager::FromLaunch(options.launch));
    if (!Engine::LoadScene(options.scene)) return 1;
    if (options.stage > 0) {
        // The root switches to its start scene on its first frame: the main game, at this level.
        auto* root = Kvo::Tamarisk::TamRoot::Instance();
        if (!root) {
            Engine::Log::Error("[Tamarisk] '" + options.scene + "' has no game root; --level needs the game's scene");
            return 1;
        }
        Kvo::Tamarisk::TamNetDataCenter::Stage = options.stage;
        Kvo::Tamarisk::TamNetDataCenter::GameLevel = options.level;
        root->GameSetting.StartScene = "TamScene_MainGame";
    }
    // Without --level the bot waits in the lobby for the pupil (or a script) to open a level,
    // plays that one and leaves the rest of the run to them: only a window's run can do that.
    if (options.autoplay && options.stage == 0 && engine.GetPlatform().Name() != "sdl") {
        std::fprintf(stderr, "tamarisk: --autoplay needs --level S-L, or a window to wait in for a level to be chosen\n");
        return 2;
    }
    if (!options.interfaceMap.empty()) {
        Engine::Node* node = Engine::Node::Create("InterfaceMap");
        engine.GetWorld().DontDestroyOnLoad(node);
        node->AddComponent<Tamarisk::App::InterfaceMap>()->Path = options.interfaceMap;
    }
    // A Ref: a windowed run ends by quitting the world, which destroys the bot with it.
    Engine::Ref<Tamarisk::App::AutoplayBot> bot;
    if (options.autoplay) {
        Engine::Node* node = Engine::Node::Create("Autoplay");
        engine.GetWorld().DontDestroyOnLoad(node);
        bot = node->AddComponent<Tamarisk::App::AutoplayBot>();
        bot->WaitForPupil = options.stage == 0;
    } else if (options.stage > 0 && !Kvo::Tamarisk::NetworkManager::uuid.empty()) {
        // Straight into a level there is no lobby to start the sign-in: the launch link's
        // session is signed in here, so the level's clear is saved for its pupil.
        Kvo::Tamarisk::NetworkManager::Login();
    }
    if (bot && options.frames <= 0 && engine.GetPlatform().Name() != "sdl") {
        // Headless play on a fixed 1/60 s clock, as fast as the machine goes, for at most
        // ten minutes of game time.
        for (int i = 0; i < 36000 && !engine.GetWorld().HasQuit() && bot->Outcome() == Tamarisk::App::AutoplayBot::eOutcome::Running; ++i) {
            if (!options.screenshot.empty() && i == 45) engine.GetRenderer().RequestScreenshot(options.screenshot);
            engine.Step();
        }
    } else if (options.frames > 0) {
        // A fixed frame time, so the picture depends on the frame count alone.
        for (int i = 0; i < options.frames && !engine.GetWorld().HasQuit(); ++i) {
            if (i + 1 == options.frames && !options.screenshot.empty()) engine.GetRenderer().RequestScreenshot(options.screenshot);
            engine.Step();
        }
    } else if (engine.GetPlatform().Name() == "sdl") {
        // Real time at 60 frames a second, until the scene quits or the window closes.
        engine.RunRealTime(-1, 60.0f);
    } else {
        // Nobody can see or close a headless run: it ends by itself.
        constexpr int kHeadlessFrames = 600;
        engine.RunFrames(kHeadlessFrames);
        Engine::Log::Info("[Tamarisk] ran " + std::to_string(kHeadlessFrames) +
                          " frames headless; --screenshot FILE.png writes a picture of them");
    }
    if (options.autoplay) {
        const auto outcome = Tamarisk::App::AutoplayBot::LastOutcome();
        if (outcome == Tamarisk::App::AutoplayBot::eOutcome::Cleared) return 0;
        if (outcome == Tamarisk::App::AutoplayBot::eOutcome::Running)
            Engine::Log::Error("[AutoplayBot] the level did not end in ten minutes of game time");
        return 1;
    }
    if (!options.screenshot.empty()) {
        if (!std::filesystem::exists(options.screenshot)) return 1;
        Engine::Log::Info("[Tamarisk] wrote " + options.screenshot);
    }
    return 0;
}
