#include "framework/util/KUtilInterface.h"

#include "engine/ui/EventSystem.h"

namespace Kvo::KUtil {

bool IsPointerOverUI() {
    const Engine::EventSystem* events = Engine::EventSystem::Current();
    return events && events->IsPointerOverGameObject();
}

bool IsPointerOverUIObject(Engine::Vector2 touchPos) { return !Engine::EventSystem::RaycastAll(touchPos).empty(); }

}  // namespace Kvo::KUtil
