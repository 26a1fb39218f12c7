#include "app/tamarisk/InterfaceMap.h"

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Tamarisk::App {

namespace {

using nlohmann::json;

json Control(const Engine::UI::Selectable& control, float height) {
    const Engine::Node& node = *control.GetNode();
    json c{{"path", node.Path()}, {"name", node.Name()}, {"interactable", control.IsInteractable()}};
    if (const auto* text = node.GetComponentInChildren<Engine::UI::Text>()) c["label"] = text->GetText();
    if (const auto* field = node.GetComponent<Engine::UI::InputField>()) c["field"] = true, c["focused"] = field->IsFocused();
    if (const auto* button = node.GetComponent<Engine::UI::Button>()) {
        json calls = json::array();
        for (const auto& call : button->onClick.calls) {
            json one{{"method", call.method}};
            if (call.argument == Engine::UI::eCallArgument::Int) one["int"] = call.intArgument;
            if (call.argument == Engine::UI::eCallArgument::String) one["string"] = call.stringArgument;
            calls.push_back(std::move(one));
        }
        c["calls"] = std::move(calls);
    }
    json shown = json::array();
    node.Walk(false, [&](const Engine::Node& n) {
        if (&n != &node) shown.push_back(n.Name());
        return shown.size() < 64;
    });
    c["shown"] = std::move(shown);
    if (const auto* rect = node.GetComponent<Engine::UI::RectTransform>()) {
        const auto corners = rect->ScreenCorners();
        float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
        for (const auto& p : corners) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        // The engine's pixels count from the bottom left; a window's from the top left.
        c["rect"] = {x0, height - y1, x1 - x0, y1 - y0};
    }
    return c;
}

}  // namespace

std::string InterfaceMap::Describe() {
    Engine::Engine* engine = Engine::Engine::Current();
    if (!engine) return "{}";
    const auto size = engine->GetPlatform().DrawableSize();
    json controls = json::array();
    for (Engine::Node* root : engine->GetWorld().RootNodes())
        for (const auto* control : root->GetComponentsInChildren<Engine::UI::Selectable>(false))
            controls.push_back(Control(*control, static_cast<float>(size.y)));
    return json{{"size", {size.x, size.y}}, {"controls", std::move(controls)}}.dump(1);
}

void InterfaceMap::LateUpdate() {
    if (Path.empty()) return;
    std::string now = Describe();
    if (now == _written) return;
    const std::string temporary = Path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << now;
        if (!out) return;
    }
    std::error_code error;
    std::filesystem::rename(temporary, Path, error);
    if (!error) _written = std::move(now);
}

TAMARISK_REFLECT_CLASS(InterfaceMap, "Tamarisk.App.InterfaceMap") { type.Base<Engine::Behaviour>(); }

}  // namespace Tamarisk::App
