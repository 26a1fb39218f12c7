// A paged tutorial panel: pages side by side under Contants, one dot per page under Dots,
// arrows to turn the page and a close button. Closing it lets the level run again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::UI {
class Sprite;
}

namespace Kvo::Tamarisk {

class TamStageTutorial : public Engine::Behaviour {
public:
    struct NSetting {
        // Children are the pages, in order.
        Engine::Ref<Engine::Node> Contants;
        // Children are the page dots (images), one per page, in the same order.
        Engine::Ref<Engine::Node> Dots;
        std::int32_t Index = 0;
    };
    struct NCashingResourcese {
        // [0] the current page's dot, [1] any other page's.
        std::vector<std::shared_ptr<Engine::UI::Sprite>> Sprites;
    };
    NSetting Setting;
    NCashingResourcese CashingResourcese;

    std::int32_t PageCount() const;
    void OnLeftPage();
    void OnRightPage();
    // Shows the page at Index only and marks its dot.
    void ActivePage();
    // Destroys the panel and lets the level run again.
    void Close();

protected:
    void Awake() override;

private:
    TAMARISK_REFLECT_FRIEND(TamStageTutorial);
};

}  // namespace Kvo::Tamarisk
