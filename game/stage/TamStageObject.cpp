#include "game/stage/TamStageObject.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Sprite.h"
#include "framework/base/KLogger.h"
#include "game/stage/TamStageInteractive.h"

namespace Kvo::Tamarisk {

void TamStageObject::Awake() {
    auto* animator = GetNode()->GetComponent<Engine::Animator>();
    if (!animator) return;
    _objectAnimator = animator;
    // Both numbers are drawn, in this order, whatever the animator holds, so that the
    // random sequence of a level does not depend on its animations.
    const int state = Engine::Random::Range(1, 4);
    const int phase = Engine::Random::Range(0, 10);
    // Copies of one character start at different points of their idle, so they do not move in step.
    const char* name = IdleStates[state - 1];
    if (animator->HasState(name)) animator->Play(name, 0, static_cast<float>(phase) * 0.1f);
}

void TamStageObject::OnUserFound() {
    KLogger::Write("OnUserFound");
    _userFound = true;
    GetNode()->SetActive(false);
}

TAMARISK_REFLECT_ENUM(eColorType, "Kvo.Tamarisk.eColorType", None, Red, Green, Blue, Max);

TAMARISK_REFLECT_CLASS(TamStageObject::NSetting, "Kvo.Tamarisk.TamStageObject+NSetting") {
    using T = TamStageObject::NSetting;
    type.Field("ToFindObject", &T::ToFindObject)
        .Field("ObjectId", &T::ObjectId)
        .Field("ItemKey", &T::ItemKey)
        .Field("ColorType", &T::ColorType)
        .Field("Score", &T::Score)
        .Field("InteractiveObject", &T::InteractiveObject)
        .Field("TextureInfo", &T::TextureInfo);
}

TAMARISK_REFLECT_CLASS(TamStageObject, "Kvo.Tamarisk.TamStageObject") {
    using T = TamStageObject;
    type.Base<TamBaseObject>()
        .Field("Setting", &T::Setting)
        .Field("_objectAnimator", &T::_objectAnimator, Engine::eAccess::NonPublic)
        .Field("_userFound", &T::_userFound, Engine::eAccess::NonPublic)
        .Property("UserFound", &T::UserFound, &T::SetUserFound)
        .Method("OnUserFound", &T::OnUserFound);
}

TAMARISK_REFLECT_CLASS(TamStageAvatar::NAvatarSetting, "Kvo.Tamarisk.TamStageAvatar+NSetting") {}

TAMARISK_REFLECT_CLASS(TamStageAvatar, "Kvo.Tamarisk.TamStageAvatar") {
    type.Base<TamStageObject>().Field("AvatarSetting", &TamStageAvatar::AvatarSetting);
}

}  // namespace Kvo::Tamarisk
