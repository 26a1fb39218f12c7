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
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageObject.h"
#include "game/windows/TamWindow_MainGame.h"

#include <algorithm>
#include <cstdio>

namespace Tamarisk::App {

using namespace Kvo::Tamarisk;
using Engine::Vector2;
using Engine::Vector3;

namespace {

Vector2 ScreenSize() {
    Engine::Engine* engine = Engine::Engine::Current();
    return engine ? Vector2(engine->GetPlatform().DrawableSize()) : Vector2(0, 0);
}

bool Shown(const Engine::Node* node) { return node && node->ActiveInHierarchy(); }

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
}

bool AutoplayBot::Waited(float seconds) const { return _time - _stepSince > seconds; }

void AutoplayBot::QueueTap(Vector2 at) {
    _inputs.push_back([at] { Engine::Input::QueuePointerMove(at); });
    _inputs.push_back([at] { Engine::Input::QueuePointerDown(at); });
    _inputs.push_back([at] { Engine::Input::QueuePointerUp(at); });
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
    _outcome = eOutcome::Failed;
    _failure = std::move(why);
    Engine::Log::Error("Autoplay: " + _failure);
    if (Engine::Engine* engine = Engine::Engine::Current()) engine->Quit();
}

void AutoplayBot::Finish() {
    _outcome = eOutcome::Cleared;
    char line[160];
    std::snprintf(line, sizeof line, "Autoplay: cleared %d-%d with %d finds in %.1f s of game time, %d stars",
                  TamNetDataCenter::Stage, TamNetDataCenter::GameLevel, _finds, _clearedAt, _stars);
    Engine::Log::Info(line);
    if (Engine::Engine* engine = Engine::Engine::Current()) engine->Quit();
}

bool AutoplayBot::TapPoint(const TamStageObject* target, Vector2& point) const {
    const TamStageGameLevel* level = TamStageGameLevel::Instance();
    const TamStageGameScreen* screen = level ? level->Screen(0) : nullptr;
    const Engine::Camera* camera = screen ? screen->ViewCamera() : nullptr;
    if (!camera) return false;
    const int layer = Engine::Layers::NameToLayer(TamStageGameScreen::FindObjectLayer);
    std::vector<Vector3> samples{target->GetNode()->Position()};
    for (const Engine::Collider* collider : target->GetNode()->GetComponentsInChildren<Engine::Collider>()) {
        if (collider->GetNode()->Layer() != layer) continue;
        const auto& bounds = collider->WorldBounds();
        const Vector3 c = bounds.Center(), e = bounds.Size() * 0.3f;
        samples.push_back(c);
        for (float x : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f})
                for (float z : {-1.0f, 1.0f}) samples.push_back(c + Vector3(x * e.x, y * e.y, z * e.z));
    }
    const Vector2 size = ScreenSize();
    for (const Vector3& world : samples) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        const Vector2 p(s.x, s.y);
        if (s.z <= 0 || p.x < 4 || p.y < 4 || p.x > size.x - 4 || p.y > size.y - 4) continue;
        if (Kvo::KInputSystem::IsPointerOverUIObject(p)) continue;
        auto hits = Kvo::KUtil::RaycastAllScreen(camera, p, TamStageGameScreen::FindObjectLayer);
        if (hits.empty()) continue;
        const auto nearest = std::min_element(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        if (nearest->node && nearest->node->GetComponentInParent<TamStageObject>() == target) {
            point = p;
            return true;
        }
    }
    return false;
}

void AutoplayBot::Hunt() {
    TamWindow_MainGame* window = TamWindow_MainGame::Instance();
    const TamStageGameScreen* counting = window ? window->CountingScreen() : nullptr;
    if (!counting) return Fail("the level has no screen to play");
    TamStageObject* next = _target.Get();
    if (!next || next->UserFound()) {
        next = nullptr;
        _swipes = 0;
        for (const auto& object : counting->ToFindObjects())
            if (object && !object->UserFound()) {
                next = object.Get();
                break;
            }
    }
    if (!next) return Enter(eStep::WaitForResult);
    _target = next;
    Vector2 at;
    if (TapPoint(next, at)) {
        QueueTap(at);
        return Enter(eStep::WaitForCard);
    }
    if (_swipes >= MaxSwipes)
        return Fail("'" + next->GetNode()->Name() + "' (" + next->GetNode()->Path() + ") is not visible from any view the camera allows");
    // Round the heading first, then lower and raise the view.
    const Vector2 size = ScreenSize();
    const Vector2 from = size * 0.5f;
    const Vector2 by = _swipes < 11 ? Vector2(size.x * 0.17f, 0) : Vector2(0, (_swipes % 2 ? 1.0f : -1.0f) * size.y * 0.15f);
    ++_swipes;
    QueueSwipe(from, by);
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
        return Finish();
    }
    switch (_step) {
        case eStep::WaitForLevel:
            if (windowShown && TamStageGameLevel::Instance() && window->IsGuidePopupShowing()) {
                QueueTap(ScreenSize() * 0.5f);
                Enter(eStep::DismissGuide);
            } else if (Waited(PatienceSeconds * 2)) {
                Fail("no level opened");
            }
            break;
        case eStep::DismissGuide:
            if (!window->IsGuidePopupShowing()) Enter(eStep::Hunt);
            else if (Waited(PatienceSeconds)) Fail("the guide popup did not go");
            break;
        case eStep::Hunt: Hunt(); break;
        case eStep::WaitForCard:
            if (Shown(window->Popup_DescriptionItem.Root.Get())) {
                ++_finds;
                Engine::Log::Info("Autoplay: found '" + _target->GetNode()->Name() + "'");
                Enter(eStep::CloseCard);
            } else if (Waited(PatienceSeconds)) {
                Fail("no card after tapping '" + (_target ? _target->GetNode()->Name() : std::string("?")) + "'");
            }
            break;
        case eStep::CloseCard:
            if (Engine::Node* close = ButtonCalling(window, "OnClickDescriptionItem_Close")) {
                _clearedAt = TamNetDataCenter::GameTimer > 0 ? _time : _clearedAt;
                QueueTap(Centre(close));
                Enter(eStep::Hunt);
            } else if (Waited(PatienceSeconds)) {
                Fail("the card has no close button");
            }
            break;
        case eStep::WaitForResult:
            if (Waited(PatienceSeconds)) Fail("every target found, but no result popup");
            break;
    }
}

TAMARISK_REFLECT_CLASS(AutoplayBot, "Tamarisk.App.AutoplayBot") { type.Base<Engine::Behaviour>(); }

}  // namespace Tamarisk::App
