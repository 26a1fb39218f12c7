// A findable object of a level. Its node name is its identity in the slot list (objects of
// one name are copies of one target) and the file name of its icon; ItemKey links it to
// the item table. Found objects vanish: their node is switched off for good.
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "game/flow/TamBaseObject.h"
#include "game/stage/eColorType.h"

#include <cstdint>
#include <memory>

namespace Engine {
class Animator;
namespace UI {
class Sprite;
}
}  // namespace Engine

namespace Kvo::Tamarisk {

class TamStageInteractive;

class TamStageObject : public TamBaseObject {
public:
    struct NSetting {
        // A target: it enters its screen's to-find list and counts for the clear.
        bool ToFindObject = true;
        // Pair number in the Match mode; the hint reads it too.
        std::int32_t ObjectId = 0;
        std::int32_t ItemKey = -1;
        eColorType ColorType = eColorType::None;
        std::int32_t Score = 10;
        // The prop that hides this object (Interactive mode).
        Engine::Ref<TamStageInteractive> InteractiveObject;
        // The picture the patrolling dinosaur shows in its bubble.
        std::shared_ptr<Engine::UI::Sprite> TextureInfo;
    };
    NSetting Setting;

    bool ToFindObject() const { return Setting.ToFindObject; }
    std::int32_t ObjectId() const { return Setting.ObjectId; }
    std::int32_t ItemKey() const { return Setting.ItemKey; }
    eColorType ColorType() const { return Setting.ColorType; }
    TamStageInteractive* InteractiveObject() const { return Setting.InteractiveObject.Get(); }
    bool UserFound() const { return _userFound; }
    void SetUserFound(bool found) { _userFound = found; }

    // Marks the object found and hides its node ("OnUserFound" in the log).
    virtual void OnUserFound();

    // The names of the three idle states a character starts in, by the draw 1 to 3.
    static constexpr const char* IdleStates[3] = {"Idle_Texting", "Idle_HardDay", "Idle_Generic"};

protected:
    void Awake() override;

    Engine::Ref<Engine::Animator> _objectAnimator;
    bool _userFound = false;

private:
    TAMARISK_REFLECT_FRIEND(TamStageObject);
};

// A character standing in the scene: found like any object, but it keeps the animation its
// template gives it (no random idle start).
class TamStageAvatar : public TamStageObject {
public:
    // The avatar's own settings record (no fields); the inherited Setting serves every rule.
    struct NAvatarSetting {};
    NAvatarSetting AvatarSetting;

protected:
    void Awake() override {}
};

}  // namespace Kvo::Tamarisk
