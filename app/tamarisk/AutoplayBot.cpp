#include "app/tamarisk/AutoplayBot.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/KInputSystem.h"
#include "framework/util/KUtilPhysics.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/server/NetworkManager.h"
#include "game/server/ServerOutbox.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameMode_ColorPalette.h"
#include "game/stage/TamStageGameMode_Patrol.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageInteractive.h"
#include "game/stage/TamStageObject.h"
#include "game/windows/TamWindow_MainGame.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Tamarisk::App {

using namespace Kvo::Tamarisk;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

namespace {

Vector2 ScreenSize() {
    Engine::Engine* engine = Engine::Engine::Current();
    return engine ? Vector2(engine->GetPlatform().DrawableSize()) : Vector2(0, 0);
}

bool Shown(const Engine::Node* node) { return node && node->ActiveInHierarchy(); }

// A launch link handed the game a session that nobody has signed in yet.
bool SessionToSignIn() { return !NetworkManager::uuid.empty() && !NetworkManager::isLogin; }

// Whether the signed-in pupil's saves have all had their answer (none is made without a
// sign-in). What waits for another pupil's next sign-in is not this run's to wait for.
bool SavesAnswered() {
    if (!NetworkManager::isLogin || !NetworkManager::userNo) return true;
    for (const auto& entry : NetworkManager::Outbox().Entries())
        if (entry.userNo == *NetworkManager::userNo || entry.uuid == NetworkManager::uuid) return false;
    return true;
}

// Quitting takes the world down with this component, and the program reads the outcome
// after the run: a headless run stops at the outcome and a fixed-frame one at its count, so
// only a window's real-time run, which nothing else ends, is quit.
void EndRun() {
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine && engine->GetPlatform().Name() == "sdl") engine->Quit();
}

// The shown button of the window whose click calls `method`.
Engine::Node* ButtonCalling(const TamWindow_MainGame* window, const std::string& method) {
    Engine::Node* found = nullptr;
    window->GetNode()->Walk(false, [&](const Engine::Node& n) {
        if (const auto* button = n.GetComponent<Engine::UI::Button>())
            for (const auto& call : button->onClick.calls)
                if (call.method == method) found = const_cast<Engine::Node*>(&n);
        return !found;
    });
    return found;
}

Vector2 Centre(const Engine::Node* node) {
    const auto corners = node->GetComponent<Engine::UI::RectTransform>()->ScreenCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

}  // namespace

void AutoplayBot::Enter(eStep step) {
    _step = step;
    _stepSince = _time;
    _stepSinceWall = std::chrono::steady_clock::now();
}

bool AutoplayBot::Waited(float seconds) const { return _time - _stepSince > seconds; }

double AutoplayBot::WallSecondsInStep() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _stepSinceWall).count();
}

void AutoplayBot::QueueTap(Vector2 at) {
    _inputs.push_back([at] { Engine::Input::QueuePointerMove(at); });
    _inputs.push_back([at] { Engine::Input::QueuePointerDown(at); });
    _inputs.push_back([at] { Engine::Input::QueuePointerUp(at); });
}

void AutoplayBot::QueueControlTap(const Engine::Node* control) {
    // A popup shown this frame is laid out later in the frame, and scales in over a few
    // frames more: the tap waits for it and then aims at where the control is drawn.
    const Engine::Ref<Engine::Node> held(const_cast<Engine::Node*>(control));
    auto at = std::make_shared<Vector2>(0, 0);
    for (int i = 0; i < ControlSettleFrames; ++i) _inputs.push_back([] {});
    _inputs.push_back([held, at] {
        if (held) *at = Centre(held.Get());
        Engine::Input::QueuePointerMove(*at);
    });
    _inputs.push_back([at] { Engine::Input::QueuePointerDown(*at); });
    _inputs.push_back([at] { Engine::Input::QueuePointerUp(*at); });
}

void AutoplayBot::QueueSwipe(Vector2 from, Vector2 by) {
    constexpr int kSteps = 12;
    _inputs.push_back([from] { Engine::Input::QueuePointerMove(from); });
    _inputs.push_back([from] { Engine::Input::QueuePointerDown(from); });
    for (int i = 1; i <= kSteps; ++i) {
        const Vector2 at = from + by * (static_cast<float>(i) / kSteps);
        _inputs.push_back([at] { Engine::Input::QueuePointerMove(at); });
    }
    _inputs.push_back([to = from + by] { Engine::Input::QueuePointerUp(to); });
}

void AutoplayBot::Fail(std::string why) {
    _outcome = s_lastOutcome = eOutcome::Failed;
    _failure = std::move(why);
    Engine::Log::Error("[AutoplayBot] " + _failure);
    EndRun();
}

void AutoplayBot::Finish() {
    _outcome = s_lastOutcome = eOutcome::Cleared;
    char line[200];
    if (_leftByPause)
        std::snprintf(line, sizeof line, "[AutoplayBot] found every colour of %d-%d (%d finds) in %.1f s of game time and left through the pause popup",
                      TamNetDataCenter::Stage, TamNetDataCenter::GameLevel, _finds, _clearedAt);
    else
        std::snprintf(line, sizeof line, "[AutoplayBot] cleared %d-%d with %d finds in %.2f s of game time, %.2f s left, %d stars",
                      TamNetDataCenter::Stage, TamNetDataCenter::GameLevel, _finds, _clearedAt, _leftAtClear, _stars);
    Engine::Log::Info(line);
    if (!WaitForPupil) EndRun();
}

bool AutoplayBot::TapPoint(const Engine::Node* node, int layer, const TamStageGameScreen* screen, Vector2& point) const {
    const Engine::Camera* camera = screen ? screen->ViewCamera() : nullptr;
    if (!camera || !node) return false;
    std::vector<Vector3> samples{node->Position()};
    for (const Engine::Collider* collider : node->GetComponentsInChildren<Engine::Collider>()) {
        if (layer >= 0 && collider->GetNode()->Layer() != layer) continue;
        const auto& bounds = collider->WorldBounds();
        const Vector3 c = bounds.Center(), e = bounds.Size() * 0.3f;
        samples.push_back(c);
        for (float x : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f})
                for (float z : {-1.0f, 1.0f}) samples.push_back(c + Vector3(x * e.x, y * e.y, z * e.z));
    }
    const Vector4 view = camera->PixelRect();
    const char* layerName = layer >= 0 ? TamStageGameScreen::FindObjectLayer : "";
    for (const Vector3& world : samples) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        const Vector2 p(s.x, s.y);
        // Inside this camera's own part of the window, clear of its edges.
        if (s.z <= 0 || p.x < view.x + 4 || p.y < view.y + 4 || p.x > view.x + view.z - 4 || p.y > view.y + view.w - 4) continue;
        if (Kvo::KInputSystem::IsPointerOverUIObject(p)) continue;
        auto hits = Kvo::KUtil::RaycastAllScreen(camera, p, layerName);
        if (hits.empty()) continue;
        const auto nearest = std::min_element(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        if (nearest->node && (nearest->node == node || nearest->node->IsChildOf(node))) {
            point = p;
            return true;
        }
    }
    return false;
}

bool AutoplayBot::TapOn(const Engine::Node* node, int layer, const TamStageGameScreen* screen) {
    Vector2 at;
    if (!TapPoint(node, layer, screen, at)) return false;
    QueueTap(at);
    return true;
}

TamStageObject* AutoplayBot::NextTarget() const {
    const TamWindow_MainGame* window = TamWindow_MainGame::Instance();
    const TamStageGameScreen* counting = window ? window->CountingScreen() : nullptr;
    const TamStageGameLevel* level = TamStageGameLevel::Instance();
    const TamStageGameMode* mode = level ? level->StageGameMode() : nullptr;
    if (!counting || !mode) return nullptr;
    if (mode->GameMode() == eGameMode::Patrol) {
        // Only the object the bubble shows counts; wait for it while it is one already found.
        auto* patrol = dynamic_cast<const TamStageGameMode_Patrol*>(mode);
        TamStageObject* shown = patrol ? patrol->ShownObject() : nullptr;
        return shown && !shown->UserFound() ? shown : nullptr;
    }
    if (mode->GameMode() == eGameMode::Match) {
        // The partner of a pick waiting for it, else the first object of a pair left.
        if (const TamStageObject* first = _pairFirst.Get(); first && !first->UserFound())
            for (const auto& object : counting->ToFindObjects())
                if (object && object.Get() != first && object->ObjectId() == first->ObjectId() && !object->UserFound())
                    return object.Get();
        for (const auto& object : counting->ToFindObjects())
            if (object && !object->UserFound() && counting->ToFindObjectsMaxCount().Get(object->GetNode()->Name()) == 2)
                return object.Get();
        return nullptr;
    }
    for (const auto& object : counting->ToFindObjects())
        if (object && !object->UserFound()) return object.Get();
    return nullptr;
}

void AutoplayBot::Swipe(const std::string& what) {
    if (_swipes >= MaxSwipes) return Fail(what + " is not visible from any view the camera allows");
    // A round of the heading (eleven swipes go about the whole way round) at each of several
    // pitches: the one the level starts with, one step and two steps to one side, then the
    // other side of the start, so a target seen only from high above or from low down is
    // found as well as one behind something. On a two-screen level the swipe stays on the
    // right half, the one the cameras follow.
    const TamStageGameLevel* level = TamStageGameLevel::Instance();
    const bool dual = level && level->StageGameMode() && level->StageGameMode()->GameMode() == eGameMode::DualScreen;
    const Vector2 size = ScreenSize();
    const Vector2 from = dual ? Vector2(size.x * 0.7f, size.y * 0.5f) : size * 0.5f;
    const float width = dual ? 0.08f : 0.17f;
    const int round = _swipes / SwipesPerRound, inRound = _swipes % SwipesPerRound;
    static constexpr float kPitchSteps[] = {0.0f, 1.0f, 1.0f, -3.0f, -1.0f};
    const Vector2 by = round > 0 && inRound == 0 ? Vector2(0, kPitchSteps[round % 5] * size.y * 0.15f) : Vector2(size.x * width, 0);
    ++_swipes;
    QueueSwipe(from, by);
}

void AutoplayBot::Hunt() {
    TamWindow_MainGame* window = TamWindow_MainGame::Instance();
    const TamStageGameLevel* level = TamStageGameLevel::Instance();
    TamStageGameMode* mode = level ? level->StageGameMode() : nullptr;
    const TamStageGameScreen* counting = window ? window->CountingScreen() : nullptr;
    if (!counting || !mode) return Fail("the level has no screen or mode to play");
    // The tap that closes a card also reaches the level behind its button: what lies there
    // is found, and its card comes up while the bot looks for the next target.
    if (Shown(window->Popup_DescriptionItem.Root.Get())) {
        ++_finds;
        Engine::Log::Info("[AutoplayBot] a card came up that no tap on a target opened (the tap that closed the last card reached the level)");
        return Enter(eStep::CloseCard);
    }
    TamStageObject* next = NextTarget();
    if (next != _target.Get()) _swipes = 0;
    _target = next;
    const eGameMode gameMode = mode->GameMode();
    if (!next) {
        if (gameMode == eGameMode::Patrol && !mode->CheckGameClear()) return;  // the bubble moves on by itself
        if (gameMode == eGameMode::ColorPalette) return Enter(eStep::LeaveByPause);
        return Enter(eStep::WaitForResult);
    }
    const Vector3 p = next->GetNode()->Position();
    char where[96];
    std::snprintf(where, sizeof where, " at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    const std::string what = "'" + next->GetNode()->Name() + "'" + where + " (" + next->GetNode()->Path() + ")";
    if (gameMode == eGameMode::ColorPalette) {
        const auto* palette = dynamic_cast<const TamStageGameMode_ColorPalette*>(mode);
        if (palette && palette->CurrentColorType() != next->ColorType()) {
            Engine::Node* pot = nullptr;
            window->GetNode()->Walk(false, [&](const Engine::Node& n) {
                if (const auto* button = n.GetComponent<Engine::UI::Button>())
                    for (const auto& call : button->onClick.calls)
                        if (call.method == "OnClick_ColorPalette" && call.intArgument == static_cast<int>(next->ColorType()))
                            pot = const_cast<Engine::Node*>(&n);
                return !pot;
            });
            if (!pot) return Fail("no palette button for the colour of " + what);
            return QueueControlTap(pot);
        }
    }
    if (TamStageInteractive* prop = next->InteractiveObject(); prop && prop->Setting.AniState != eAnimationState::Open) {
        if (TapOn(prop->GetNode(), -1, level->Screen(0))) return Enter(eStep::WaitForProp);
        return Swipe("the prop holding " + what);
    }
    const int layer = Engine::Layers::NameToLayer(TamStageGameScreen::FindObjectLayer);
    // A target is tapped through the screen it stands in (on a two-screen level a difference
    // may be in either picture).
    const TamStageGameScreen* own = next->GetNode()->GetComponentInParent<TamStageGameScreen>();
    if (!TapOn(next->GetNode(), layer, own ? own : counting)) return Swipe(what);
    if (gameMode == eGameMode::Match && !_pairFirst) {
        _pairFirst = next;
        return;
    }
    _pairFirst.Reset();
    Enter(gameMode == eGameMode::ColorPalette ? eStep::WaitForFind : eStep::WaitForCard);
}

void AutoplayBot::Update() {
    _time += Engine::Time::DeltaTime();
    if (_outcome != eOutcome::Running) return;
    if (!_inputs.empty()) {
        _inputs.front()();
        _inputs.pop_front();
        return;
    }
    TamWindow_MainGame* window = TamWindow_MainGame::Instance();
    const bool windowShown = window && window->GetNode()->ActiveInHierarchy();
    if (windowShown && Shown(window->Popup_Retry.Root.Get()))
        return Fail("time ran out" + (_target ? " looking for '" + _target->GetNode()->Name() + "'" : std::string()));
    if (windowShown && Shown(window->Popup_Result.Root.Get())) {
        _stars = window->LastStars();
        if (SavesAnswered()) return Finish();
        if (_step != eStep::WaitForSaves) Enter(eStep::WaitForSaves);
        else if (WallSecondsInStep() > ServicePatienceSeconds)
            Fail("the level was cleared, but the service did not answer its saves");
        return;
    }
    switch (_step) {
        case eStep::WaitForLevel:
            if (windowShown && TamStageGameLevel::Instance() && window->IsGuidePopupShowing()) {
                if (SessionToSignIn()) {
                    NetworkManager::Login();
                    Enter(eStep::SignIn);
                    break;
                }
                QueueTap(ScreenSize() * 0.5f);
                Enter(eStep::DismissGuide);
            } else if (!WaitForPupil && Waited(PatienceSeconds * 2)) {
                Fail("no level opened");
            }
            break;
        case eStep::SignIn:
            if (NetworkManager::isLogin) {
                Engine::Log::Info("[AutoplayBot] signed in as user " + NetworkManager::userNo.value_or("?") +
                                  (NetworkManager::isGuestLogin ? " (a guest)" : ""));
                QueueTap(ScreenSize() * 0.5f);
                Enter(eStep::DismissGuide);
            } else if (WallSecondsInStep() > ServicePatienceSeconds) {
                Fail("the launch link's session was not signed in (no good answer to game/userInfo)");
            }
            break;
        case eStep::DismissGuide:
            if (!window->IsGuidePopupShowing()) Enter(eStep::Hunt);
            else if (Waited(PatienceSeconds)) Fail("the guide popup did not go");
            break;
        case eStep::Hunt: Hunt(); break;
        case eStep::WaitForProp:
            if (_target && _target->InteractiveObject() && _target->InteractiveObject()->Setting.AniState == eAnimationState::Open)
                Enter(eStep::Hunt);
            else if (Waited(PatienceSeconds)) Fail("the prop holding '" + _target->GetNode()->Name() + "' did not open");
            break;
        case eStep::WaitForFind:
            if (_target && _target->UserFound()) {
                ++_finds;
                Engine::Log::Info("[AutoplayBot] found '" + _target->GetNode()->Name() + "'");
                Enter(eStep::Hunt);
            } else if (Waited(PatienceSeconds)) {
                Fail("tapping '" + (_target ? _target->GetNode()->Name() : std::string("?")) + "' found nothing");
            }
            break;
        case eStep::WaitForCard:
            if (Shown(window->Popup_DescriptionItem.Root.Get())) {
                ++_finds;
                Engine::Log::Info("[AutoplayBot] found '" + (_target ? _target->GetNode()->Name() : std::string("?")) + "'" +
                                  (_target && !_target->UserFound() ? " (the card is another's: the tap did not find it)" : ""));
                Enter(eStep::CloseCard);
            } else if (Waited(PatienceSeconds)) {
                Fail("no card after tapping '" + (_target ? _target->GetNode()->Name() : std::string("?")) + "'");
            }
            break;
        case eStep::CloseCard:
            if (Engine::Node* close = ButtonCalling(window, "OnClickDescriptionItem_Close")) {
                _clearedAt = _time;
                // The card holds the clock still: what it shows now is what the clear leaves.
                if (TamNetDataCenter::GameTimer > 0) {
                    _leftAtClear = TamNetDataCenter::GameTimer;
                    if (const TamStageGameLevel* level = TamStageGameLevel::Instance()) _clearedAt = level->GameTime() - _leftAtClear;
                }
                QueueControlTap(close);
                Enter(eStep::Hunt);
            } else if (Waited(PatienceSeconds)) {
                Fail("the card has no close button");
            }
            break;
        case eStep::WaitForResult:
            if (Waited(PatienceSeconds)) Fail("every target found, but no result popup");
            break;
        case eStep::LeaveByPause:
            // A palette level has no result: the pupil leaves it through the pause popup.
            if (Shown(window->Popup_Pause.Root.Get())) {
                if (Engine::Node* leave = ButtonCalling(window, "OnClickPause_SelectStage")) {
                    _clearedAt = _time;
                    QueueControlTap(leave);
                    Enter(eStep::WaitForLobby);
                } else if (Waited(PatienceSeconds)) {
                    Fail("the pause popup has no way out");
                }
            } else if (Engine::Node* pause = ButtonCalling(window, "OnClickPause_Open")) {
                QueueControlTap(pause);
            } else if (Waited(PatienceSeconds)) {
                Fail("no pause button");
            }
            break;
        case eStep::WaitForLobby:
            if (!windowShown) {
                _leftByPause = true;
                return Finish();
            }
            if (Waited(PatienceSeconds)) Fail("the pause popup's way out did not lead to the lobby");
            break;
        case eStep::WaitForSaves: break;
    }
}

TAMARISK_REFLECT_CLASS(AutoplayBot, "Tamarisk.App.AutoplayBot") { type.Base<Engine::Behaviour>(); }

}  // namespace Tamarisk::App
