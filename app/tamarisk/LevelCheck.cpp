#include "app/tamarisk/LevelCheck.h"

#include "backends/gl/HeadlessPlatform.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/util/KUtilPhysics.h"
#include "game/flow/TamDataInfoManager.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamRoot.h"
#include "game/flow/TamScene_MainGame.h"
#include "game/stage/TamCameraController.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameMode.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageObject.h"
#include "game/stage/TamStageGameMode_Interactive.h"
#include "game/stage/TamStageInteractive.h"
#include "game/windows/TamWindow_MainGame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>

namespace Tamarisk::App {

using namespace Kvo::Tamarisk;
using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr Engine::Vector2Int kScreen{1280, 800};
// Pixels of the 1920x1080 reference per pixel of the check's screen.
const float kToReference = 1.0f / std::min(kScreen.x / 1920.0f, kScreen.y / 1080.0f);

std::string Fmt(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool Exists(const std::filesystem::path& root, const std::string& resource, const char* extension) {
    return std::filesystem::exists(root / (resource + extension));
}

// Everything drawn under the level, and what each drew with, so a measurement can paint the
// scene flat and put it back.
struct Paint {
    std::vector<std::pair<Engine::MeshRenderer*, std::vector<std::shared_ptr<Engine::Material>>>> saved;
    std::shared_ptr<Engine::Material> black, red;
    // The target's meshes drawn without their palette colours, which multiply the material's
    // (a blue or violet target painted red came out black and counted as unseen): each mesh
    // is swapped for a white copy while it is the target, and back.
    std::vector<std::pair<Engine::MeshFilter*, std::shared_ptr<Engine::Mesh>>> swapped;
    std::map<const Engine::Mesh*, std::shared_ptr<Engine::Mesh>> white;

    explicit Paint(Engine::Node* level) {
        black = std::make_shared<Engine::Material>();
        black->Shader = Engine::eShaderKind::Unlit;
        black->MainColor = Engine::Color(0, 0, 0, 1);
        red = std::make_shared<Engine::Material>();
        red->Shader = Engine::eShaderKind::Unlit;
        red->MainColor = Engine::Color(1, 0, 0, 1);
        for (Engine::MeshRenderer* r : level->GetComponentsInChildren<Engine::MeshRenderer>()) saved.emplace_back(r, r->Materials);
    }
    ~Paint() {
        Unswap();
        for (auto& [r, materials] : saved) {
            r->Materials = materials;
            r->SetEnabled(true);
        }
    }
    void Unswap() {
        for (auto& [filter, mesh] : swapped) filter->SharedMesh = mesh;
        swapped.clear();
    }
    void Whiten(const Engine::Node* target) {
        for (Engine::MeshFilter* filter : target->GetComponentsInChildren<Engine::MeshFilter>()) {
            const std::shared_ptr<Engine::Mesh>& mesh = filter->SharedMesh;
            if (!mesh || mesh->colors.empty()) continue;
            auto& copy = white[mesh.get()];
            if (!copy) {
                copy = std::make_shared<Engine::Mesh>(*mesh);
                std::fill(copy->colors.begin(), copy->colors.end(), Engine::Color(1, 1, 1, 1));
                copy->MarkChanged();
            }
            swapped.emplace_back(filter, mesh);
            filter->SharedMesh = copy;
        }
    }
    // The target red, everything else black (or switched off when `alone`).
    void Flat(const Engine::Node* target, bool alone) {
        Unswap();
        Whiten(target);
        for (auto& [r, materials] : saved) {
            const bool mine = r->GetNode() == target || r->GetNode()->IsChildOf(target);
            std::fill(r->Materials.begin(), r->Materials.end(), mine ? red : black);
            if (r->Materials.empty()) r->Materials.push_back(mine ? red : black);
            r->SetEnabled(mine || !alone);
        }
    }
};

// The pixels (from the bottom left) that the in-level window's panels and buttons cover
// when the level starts: a target under the slot list or a button is not seen there.
struct InterfaceCover {
    int width = 0, height = 0;
    std::vector<std::uint8_t> covered;

    InterfaceCover(const Engine::Node* window, const Engine::Node* skipped, int w, int h) : width(w), height(h), covered(std::size_t(w) * h, 0) {
        if (!window) return;
        for (const Engine::UI::Image* image : window->GetComponentsInChildren<Engine::UI::Image>()) {
            const Engine::Node* node = image->GetNode();
            if (skipped && (node == skipped || node->IsChildOf(skipped))) continue;
            if (!image->Enabled() || image->GetColor().a < 0.5f) continue;
            const auto* rect = node->GetComponent<Engine::UI::RectTransform>();
            if (!rect) continue;
            const auto c = rect->ScreenCorners();
            float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
            for (const auto& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            // A screen-wide picture is a backdrop or a blocker, not a panel.
            if ((x1 - x0) * (y1 - y0) > 0.6f * static_cast<float>(w) * static_cast<float>(h)) continue;
            for (int y = std::max(0, static_cast<int>(y0)); y < std::min(h, static_cast<int>(y1)); ++y)
                for (int x = std::max(0, static_cast<int>(x0)); x < std::min(w, static_cast<int>(x1)); ++x) covered[std::size_t(y) * w + x] = 1;
        }
    }
    bool Covered(int x, int y) const { return x < width && y < height && covered[std::size_t(y) * width + x]; }
};

int RedPixels(const Engine::Image& frame, const Engine::Vector4& rect, const InterfaceCover* cover = nullptr) {
    int count = 0;
    const int x0 = static_cast<int>(rect.x), x1 = static_cast<int>(rect.x + rect.z);
    const int y0 = static_cast<int>(rect.y), y1 = static_cast<int>(rect.y + rect.w);
    for (int y = std::max(0, y0); y < std::min(frame.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(frame.width, x1); ++x) {
            if (cover && cover->Covered(x, y)) continue;
            const auto p = frame.At(x, frame.height - 1 - y);
            if (p.r > 160 && p.g < 90 && p.b < 90) ++count;
        }
    return count;
}

std::vector<Vector3> Samples(const Engine::Node* node) {
    std::vector<Vector3> samples{node->Position()};
    for (const Engine::Collider* collider : node->GetComponentsInChildren<Engine::Collider>()) {
        const auto& b = collider->WorldBounds();
        const Vector3 c = b.Center(), e = b.Size() * 0.3f;
        samples.push_back(c);
        for (float x : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f})
                for (float z : {-1.0f, 1.0f}) samples.push_back(c + Vector3(x * e.x, y * e.y, z * e.z));
    }
    return samples;
}

// A tap at some point over the target reaches it first on "FindObject".
bool Reachable(const Engine::Camera& camera, const Engine::Node* target) {
    Engine::Physics::SyncTransforms();
    const Engine::Vector4 view = camera.PixelRect();
    for (const Vector3& world : Samples(target)) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        if (s.z <= 0 || s.x < view.x || s.y < view.y || s.x > view.x + view.z || s.y > view.y + view.w) continue;
        auto hits = Kvo::KUtil::RaycastAllScreen(&camera, {s.x, s.y}, TamStageGameScreen::FindObjectLayer);
        if (hits.empty()) continue;
        const auto nearest = std::min_element(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        if (nearest->node == target || nearest->node->IsChildOf(target)) return true;
    }
    return false;
}

// The smaller side, in reference pixels, of the screen rectangle the target's colliders on
// "FindObject" cover.
float TapArea(const Engine::Camera& camera, const Engine::Node* target) {
    const int layer = Engine::Layers::NameToLayer(TamStageGameScreen::FindObjectLayer);
    Vector2 lo(1e9f), hi(-1e9f);
    for (const Engine::Collider* collider : target->GetComponentsInChildren<Engine::Collider>()) {
        if (collider->GetNode()->Layer() != layer) continue;
        const auto& b = collider->WorldBounds();
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
            const Vector3 s = camera.WorldToScreenPoint(corner);
            if (s.z <= 0) continue;
            lo = glm::min(lo, Vector2(s.x, s.y));
            hi = glm::max(hi, Vector2(s.x, s.y));
        }
    }
    if (hi.x < lo.x) return 0;
    return std::min(hi.x - lo.x, hi.y - lo.y) * kToReference;
}

}  // namespace

LevelCheck::LevelCheck(Engine::Engine& engine, LevelRules rules) : _engine(engine), _rules(rules) {}

std::vector<std::pair<int, int>> LevelCheck::Levels(const std::filesystem::path& contentRoot) {
    std::vector<std::pair<int, int>> levels;
    const std::regex name(R"(GameLevel(\d\d)-(\d\d)\.prefab)");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(contentRoot / "02. Levels", error)) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name)) levels.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::vector<std::string> LevelCheck::Check(int stage, int level, bool frames) {
    std::vector<std::string> faults;
    _startVisibility.clear();
    _frameMs = 0;
    const std::string levelName = Kvo::Format("GameLevel{0:00}-{1:00}", stage, level);
    auto fault = [&](const std::string& where, const std::string& what) { faults.push_back(levelName + ": " + where + ": " + what); };
    TamScene_MainGame* scene = TamScene_MainGame::Instance();
    if (!scene) return {levelName + ": the game's scene has no main-game scene"};
    Engine::LogCapture log;
    scene->OpenLevel(stage, level);
    _engine.Step();
    _engine.Step();
    TamStageGameLevel* root = TamStageGameLevel::Instance();
    if (!root || !scene->GetGameLevel()) {
        // The loader's own line names the file and the place in it.
        std::string why = "does not load";
        for (const auto& entry : log.Entries())
            if (entry.level != Engine::LogLevel::Info) why += "; " + entry.text;
        return {levelName + ": " + why};
    }
    const std::filesystem::path content = _engine.GetResources().ContentRoot();
    TamStageGameMode* mode = root->StageGameMode();
    const eGameMode gameMode = mode ? mode->GameMode() : eGameMode::Normal;
    TamWindow_MainGame* window = TamWindow_MainGame::Instance();
    TamStageGameScreen* counting = window ? window->CountingScreen() : root->Screen(0);
    if (!counting) return {levelName + ": no screen"};
    const auto* items = TamDataInfoManager::ItemDatas();

    // Rows and pictures.
    for (const auto& ref : counting->ToFindObjects()) {
        const TamStageObject* object = ref.Get();
        if (!object) continue;
        const std::string path = object->GetNode()->Path();
        const std::string& name = object->GetNode()->Name();
        const auto row = items ? items->find(object->ItemKey()) : decltype(items->end()){};
        if (!items || row == items->end()) {
            fault(path, "item " + std::to_string(object->ItemKey()) + " has no row in the item table");
            continue;
        }
        if (!Exists(content, TamWindow_MainGame::IconPath(name), ".png")) fault(path, "no icon '" + TamWindow_MainGame::IconPath(name) + "'");
        if (!Exists(content, TamWindow_MainGame::IconPath(row->second->RealImage), ".png"))
            fault(path, "no second picture '" + TamWindow_MainGame::IconPath(row->second->RealImage) + "'");
        if (gameMode == eGameMode::Patrol && !object->Setting.TextureInfo) fault(path, "no picture for the patrol's bubble");
    }
    if (gameMode == eGameMode::Match)
        for (const auto& [name, count] : counting->ToFindObjectsMaxCount())
            if (count > 2) fault(name, "borne by " + std::to_string(count) + " targets; a pair is two");
    if (gameMode == eGameMode::Interactive) {
        Engine::Node* props = root->Screen(0) ? root->Screen(0)->GetNode()->FindChild(TamStageGameMode_Interactive::PropsNodeName) : nullptr;
        if (!props) fault(root->GetNode()->Name(), "no node \"InteractiveObjects\" below the main screen");
        for (std::size_t i = 0; props && i < props->ChildCount(); ++i)
            if (!Exists(content, "01. Gui/02. Icons/" + props->GetChild(i)->Name(), ".png"))
                fault(props->GetChild(i)->Path(), "the prop has no icon '01. Gui/02. Icons/" + props->GetChild(i)->Name() + "'");
    }

    // Targets inside props are judged as the pupil sees them: with every prop open.
    if (gameMode == eGameMode::Interactive) {
        // The level waits behind its guide, frozen, and its props' animations with it: they
        // open with the level let run, which is frozen again after.
        root->SetFrozen(false);
        for (TamStageInteractive* prop : root->GetNode()->GetComponentsInChildren<TamStageInteractive>()) prop->SetState();
        for (int i = 0; i < 90; ++i) _engine.Step();
        root->SetFrozen(true);
    }

    // What a pupil sees: the level, less what the window's panels and buttons cover (the
    // guide, which goes at the first tap, aside), drawn without the interface over it.
    Engine::Node* canvas = TamRoot::Instance() && TamRoot::Instance()->Manager.MainCanvas ? TamRoot::Instance()->Manager.MainCanvas->GetNode() : nullptr;
    const Engine::Image firstFrame = _engine.GetRenderer().ReadFrame();
    const InterfaceCover cover(window ? window->GetNode() : nullptr, window ? window->Popup_Guid.Root.Get() : nullptr, firstFrame.width,
                               firstFrame.height);
    if (canvas) canvas->SetActive(false);
    // Each target is looked at through the screen it stands in (a difference level has one
    // in each picture).
    auto screenOf = [&](const TamStageObject* object) {
        TamStageGameScreen* own = object->GetNode()->GetComponentInParent<TamStageGameScreen>();
        return own ? own : counting;
    };
    {
        Paint paint(root->GetNode());
        TamCameraController* controller = nullptr;
        Engine::Camera* camera = nullptr;
        auto share = [&](const Engine::Node* target) {
            paint.Flat(target, false);
            _engine.GetRenderer().Render();
            const int seen = RedPixels(_engine.GetRenderer().ReadFrame(), camera->PixelRect(), &cover);
            paint.Flat(target, true);
            _engine.GetRenderer().Render();
            const int whole = RedPixels(_engine.GetRenderer().ReadFrame(), camera->PixelRect());
            return whole > 0 ? static_cast<float>(seen) / static_cast<float>(whole) : 0.0f;
        };
        for (const auto& ref : counting->ToFindObjects()) {
            const TamStageObject* object = ref.Get();
            if (!object) continue;
            TamStageGameScreen* screen = screenOf(object);
            controller = screen->CameraController.Get();
            camera = screen->ViewCamera();
            if (!controller || !camera) {
                fault(object->GetNode()->Path(), "its screen has no camera to see it through");
                continue;
            }
            const float pitch0 = controller->XRotate(), heading0 = controller->YRotate();
            const float lo = controller->Setting.MinXRotate, hi = controller->Setting.MaxXRotate;
            std::vector<std::pair<float, float>> poses{{pitch0, heading0}};
            for (float pitch : {pitch0, lo, (lo + hi) * 0.5f, hi})
                for (int step = 1; step < 12; ++step) poses.emplace_back(pitch, heading0 + 30.0f * static_cast<float>(step));
            float best = 0.0f, tap = 0.0f;
            bool reachable = false;
            for (std::size_t i = 0; i < poses.size(); ++i) {
                controller->SetOrbit(poses[i].first, poses[i].second);
                const float s = share(object->GetNode());
                if (i == 0) _startVisibility.emplace_back(object->GetNode()->Path(), s);
                const bool reach = Reachable(*camera, object->GetNode());
                if (reach && (!reachable || s > best)) tap = TapArea(*camera, object->GetNode());
                reachable = reachable || reach;
                best = std::max(best, s);
                if (i == 0 && s >= _rules.minVisibleShare && reach) break;
            }
            controller->ResetCamera(controller->Setting.Distance);
            const std::string path = object->GetNode()->Path();
            if (!reachable) fault(path, "no tap reaches it from any camera pose the controller allows");
            if (best < _rules.minVisibleShare) fault(path, "at most " + Fmt("%.0f", best * 100) + " % of it shows from its best pose");
            if (reachable && tap < _rules.minTapArea) fault(path, "its tap area is " + Fmt("%.0f", tap) + " px at 1920x1080, under 160 px");
        }
    }
    if (gameMode == eGameMode::DualScreen && root->Screen(0) && root->Screen(1)) {
        // Every difference's place must show in the other picture as well, where the pupil
        // compares.
        TamStageGameScreen* pictures[2] = {root->Screen(0), root->Screen(1)};
        for (const auto& ref : pictures[1]->ToFindObjects()) {
            if (!ref) continue;
            TamStageGameScreen* own = screenOf(ref.Get());
            TamStageGameScreen* other = own == pictures[0] ? pictures[1] : pictures[0];
            const Engine::Camera* otherCamera = other->ViewCamera();
            const Engine::Node* ownTarget = own->CameraController ? own->CameraController->SmoothTarget.Get() : nullptr;
            const Engine::Node* otherTarget = other->CameraController ? other->CameraController->SmoothTarget.Get() : nullptr;
            if (!otherCamera || !ownTarget || !otherTarget) continue;
            const Vector3 place = otherTarget->Position() + (ref->GetNode()->Position() - ownTarget->Position());
            const Vector3 s = otherCamera->WorldToScreenPoint(place);
            const Engine::Vector4 view = otherCamera->PixelRect();
            if (s.z <= 0 || s.x < view.x || s.x > view.x + view.z || s.y < view.y || s.y > view.y + view.w)
                fault(ref->GetNode()->Path(), std::string("its place does not show in the ") + (other == pictures[0] ? "left" : "right") +
                                                  " view, so the difference is seen in one view only");
        }
    }
    if (canvas) canvas->SetActive(true);
    if (frames) {
        std::vector<double> times;
        for (int i = 0; i < 40; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            _engine.Step();
            // Reading the picture back waits for the rasteriser, which otherwise runs behind.
            (void)_engine.GetRenderer().ReadFrame();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(times.begin(), times.end());
        _frameMs = static_cast<float>(times[times.size() / 2]);
        if (_frameMs > _rules.frameBudgetMs) fault(levelName, "a frame takes " + Fmt("%.1f", _frameMs) + " ms at 1280x800, over 16.7 ms");
    }
    return faults;
}

int RunLevelCheck(const std::vector<std::string>& args, const std::filesystem::path& defaultRoot) {
    std::filesystem::path root;
    std::vector<std::pair<int, int>> wanted;
    bool frames = false;
    int samples = Engine::PlatformSettings{}.samples;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        int s = 0, l = 0;
        char dash = 0, rest = 0;
        if (a == "--frames") frames = true;
        else if (a == "--msaa" && i + 1 < args.size() && std::sscanf(args[i + 1].c_str(), "%d%c", &samples, &rest) == 1 && samples >= 0 && samples <= 16) ++i;
        else if (std::sscanf(a.c_str(), "%d%c%d", &s, &dash, &l) == 3 && dash == '-') wanted.emplace_back(s, l);
        else if (root.empty() && std::filesystem::is_directory(a)) root = a;
        else {
            std::fprintf(stderr, "usage: tamarisk check-levels [ROOT] [STAGE-LEVEL...] [--frames] [--msaa N]\n");
            return 2;
        }
    }
    if (root.empty()) root = defaultRoot;
    if (wanted.empty()) wanted = LevelCheck::Levels(root);
    if (wanted.empty()) {
        std::fprintf(stderr, "tamarisk check-levels: no level under %s\n", (root / "02. Levels").string().c_str());
        return 1;
    }
    Engine::Engine engine(Engine::EngineSettings{.contentRoot = root.string()}, std::make_unique<Backends::HeadlessPlatform>(kScreen, false, samples));
    if (!Engine::LoadScene("Tamarisk") || !TamRoot::Instance()) {
        std::fprintf(stderr, "tamarisk check-levels: the game's scene does not load from %s\n", root.string().c_str());
        return 1;
    }
    // Straight into the main game; each level is then opened in turn by the level cycle.
    TamNetDataCenter::Stage = wanted.front().first;
    TamNetDataCenter::GameLevel = wanted.front().second;
    TamRoot::Instance()->GameSetting.StartScene = "TamScene_MainGame";
    engine.Step();
    LevelCheck check(engine);
    int faults = 0;
    for (const auto& [stage, level] : wanted) {
        const auto lines = check.Check(stage, level, frames);
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        faults += static_cast<int>(lines.size());
        std::string seen;
        for (const auto& [path, share] : check.StartVisibility()) seen += " " + path.substr(path.rfind('/') + 1) + "=" + Fmt("%.0f%%", share * 100);
        std::printf("check-levels: %d-%d %s%s%s\n", stage, level, lines.empty() ? "ok" : "FAULTS",
                    frames ? (", " + Fmt("%.1f", check.LastFrameMs()) + " ms a frame").c_str() : "",
                    seen.empty() ? "" : (", shown from the start:" + seen).c_str());
    }
    std::printf("check-levels: %zu level(s): %s\n", wanted.size(), faults ? (std::to_string(faults) + " fault(s)").c_str() : "no faults");
    return faults ? 1 : 0;
}

}  // namespace Tamarisk::App
