// A guided tour of the engine and the framework, headless, in one short run: each step
// prints what it shows. Read it top to bottom as an introduction; it is built with
// everything else, so it stays true to the code.
#include "app/ContentRoot.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "framework/core/KEventHandler.h"
#include "framework/base/KLogger.h"
#include "framework/core/KScheduler.h"
#include "framework/base/KFormat.h"
#include "game/flow/TamDataInfoManager.h"

namespace Tour {

// 1. A behaviour: the engine calls its hooks in one fixed order.
class Greeter : public Engine::Behaviour {
public:
    std::string greeting = "hello";

protected:
    void Awake() override { Kvo::KLogger::Write("[Tour] Awake: {0} wakes first (fields are already set: '{1}')", GetNode()->Name(), greeting); }
    void OnEnable() override { Kvo::KLogger::Write("[Tour] OnEnable: {0}", GetNode()->Name()); }
    void Start() override {
        Kvo::KLogger::Write("[Tour] Start: before the first Update, in frame {0}", Engine::Time::FrameCount());
        // 2. A routine runs across frames and ends with its behaviour.
        StartRoutine(Countdown());
    }

private:
    Engine::Routine Countdown() {
        for (int i = 3; i > 0; --i) {
            Kvo::KLogger::Write("[Tour] routine: {0} at {1:0.00} s", i, Engine::Time::TimeSinceStart());
            co_await Engine::WaitForSeconds{0.25f};
        }
        Kvo::KLogger::Write("[Tour] routine: done");
    }
};

TAMARISK_REFLECT_CLASS(Greeter, "Tour.Greeter") { type.Base<Engine::Behaviour>().Field("greeting", &Greeter::greeting); }

}  // namespace Tour

int main() {
    Engine::Engine engine(Engine::EngineSettings{.contentRoot = App::ContentRoot(), .fixedDeltaTime = 0.1f});

    // 3. A prefab document: nodes, components and their fields through reflection.
    auto prefab = Engine::Prefab::Parse(R"({"root": {"name": "Greeter", "components": [
        {"type": "Tour.Greeter", "fields": {"greeting": "안녕하세요"}}]}})", "tour");
    Engine::Instantiate(*prefab);

    // 4. Timed calls and named events of the framework.
    Kvo::KEventHandler::RegisterEvent<int>("OnFound", [](int key) {
        Kvo::KLogger::Write("[Tour] event OnFound with item {0}", key);
    });
    Kvo::KScheduler::Instance()->Schedule(0.8f, [] { Kvo::KEventHandler::ExecuteEvent("OnFound", 101); });

    // 5. The item table, from the binary block baked from the designers' workbook.
    if (auto block = engine.GetResources().Load<Engine::TextAsset>("Data/DataTable")) {
        Kvo::Tamarisk::TamDataInfoManager::LoadAll(*block);
        if (auto apple = Kvo::Tamarisk::TamDataInfoManager::FindItem(101))
            Kvo::KLogger::Write("[Tour] item 101: {0} ({1}), {2} nutrition values", apple->NameKR, apple->NameEn, apple->Params.size());
    }

    // 6. Composite formatting, as the game's resource paths use it.
    Kvo::KLogger::Write("[Tour] level path: {0}", Kvo::Format("02. Levels/GameLevel{0:00}-{1:00}", 3, 2));

    engine.RunFrames(12);
    Kvo::KLogger::Write("[Tour] ran {0} frames", Engine::Time::FrameCount());
    return 0;
}
