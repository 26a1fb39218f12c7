// One view of a level (two side by side in a DualScreen level): its camera through its
// controller, the targets that belong to it counted by name, the tap that picks a stage
// object or a prop, the three markers the modes place over objects, and the hint flash.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/ReflectFriend.h"
#include "game/flow/TamBaseObject.h"
#include "game/stage/TamNameCounts.h"
#include "game/stage/eHeadUpDisplayType.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {
class Camera;
class Node;
}  // namespace Engine

namespace Kvo {
class KHeadUpDisplay;
class KHeadUpDisplayCanvas;
}  // namespace Kvo

namespace Kvo::Tamarisk {

class TamCameraController;
class TamStageGameLevel;
class TamStageGameMode;
class TamStageInteractive;
class TamStageObject;

class TamStageGameScreen : public TamBaseObject {
public:
    struct NSetting {
        std::int32_t ScreenIndex = 0;
        // The hint outline's colour; its alpha is not used.
        Engine::Color HintColor{0, 1, 0, 1};
    };
    NSetting Setting;
    Engine::Ref<TamCameraController> CameraController;
    bool Hinting = false;

    static constexpr const char* FindObjectLayer = "FindObject";
    static constexpr const char* MarkerFolder = "01. Gui/03. HeadUpDisplay/";
    static constexpr float HintSeconds = 1.0f;
    static constexpr int HintLoops = 5;

    Engine::Camera* ViewCamera() const;
    const std::vector<Engine::Ref<TamStageObject>>& ToFindObjects() const { return _toFindObjects; }
    const TamNameCounts& ToFindObjectsMaxCount() const { return _toFindObjectsMaxCount; }
    TamNameCounts& ToFindObjectsCurCount() { return _toFindObjectsCurCount; }
    const TamNameCounts& ToFindObjectsCurCount() const { return _toFindObjectsCurCount; }
    TamStageGameLevel* StageGameLevel() const;
    TamStageGameMode* StageGameMode() const;
    std::int32_t ScreenIndex() const { return Setting.ScreenIndex; }
    const std::array<Engine::Ref<Engine::Node>, 3>& DefaultHeadUpDisplays() const { return _defaultHeadUpDisplays; }

    void FindObjectsCount();
    void initDefaultHeadUpDisplay();
    // The stage object under a screen point (pixels; z unused): the nearest hit on
    // "FindObject" and the TamStageObject on it or its nearest ancestor; null otherwise.
    TamStageObject* PickStageObject(const Engine::Vector3& scnPos) const;
    // The prop under a screen point: the nearest hit on any layer.
    TamStageInteractive* PickInteractiveObject(const Engine::Vector3& scnPos) const;
    bool PickPosition(const Engine::Vector3& scnPos, Engine::Vector3& position) const;
    // Shows the marker over the target for `timer` seconds (negative: until set again), or
    // hides it when there is no target.
    void SetHeadUpDisplay(eHeadUpDisplayType hudType, TamStageObject* target, float timer);
    KHeadUpDisplay* GetHeadUpDisplay(eHeadUpDisplayType hudType) const;
    // Blinks the outline of the targets for five seconds; a second press meanwhile does nothing.
    void HintButtonClick();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // One error line per target that no tap can reach (no collider on "FindObject").
    void ReportUnpickableTargets() const;

    Engine::Ref<KHeadUpDisplayCanvas> _hudCanvas;
    std::vector<Engine::Ref<TamStageObject>> _toFindObjects;
    TamNameCounts _toFindObjectsMaxCount;
    TamNameCounts _toFindObjectsCurCount;
    std::array<Engine::Ref<Engine::Node>, 3> _defaultHeadUpDisplays;

    TAMARISK_REFLECT_FRIEND(TamStageGameScreen);
};

}  // namespace Kvo::Tamarisk
