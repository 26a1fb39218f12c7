// Interfaces in prefab documents: every control's fields set by name, events bound to methods
// by name and checked at load time, sprites (with their nine-slice borders) as assets by path.
#include "engine/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/core/RefReflection.h"
#include "engine/render/Image.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Engine;
using namespace Engine::UI;

namespace Tests::UI {

// A window with the kind of handlers game windows bind.
class Window : public Engine::Behaviour {
public:
    int closed = 0;
    float volume = -1;
    std::vector<int> colours;
    std::vector<std::string> names;
    std::vector<std::string> swapped;
    void OnClickClose() { ++closed; }
    void OnVolume(float v) { volume = v; }
    void OnColour(int colour) { colours.push_back(colour); }
    void OnName(std::string name) { names.push_back(std::move(name)); }
    void OnSwap(Engine::Ref<Engine::Node> node) { swapped.push_back(node ? node->Name() : "(none)"); }
};

TAMARISK_REFLECT_CLASS(Window, "Tests.UI.Window") {
    type.Base<Engine::Behaviour>()
        .Method("OnClickClose", &Window::OnClickClose)
        .Method("OnVolume", &Window::OnVolume, {"value"})
        .Method("OnColour", &Window::OnColour, {"colour"})
        .Method("OnName", &Window::OnName, {"name"})
        .Method("OnSwap", &Window::OnSwap, {"node"});
}

}  // namespace Tests::UI

namespace {

std::uint32_t Crc(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG with a "nine-slice" text chunk after its header, as the art script writes them.
void WriteSprite(const std::filesystem::path& file, const char* border) {
    Engine::Image picture;
    picture.width = picture.height = 96;
    picture.pixels.assign(96 * 96 * 4, 200);
    ASSERT_TRUE(picture.WritePng(file));
    std::ifstream in(file, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), {});
    const std::string data = std::string("nine-slice") + '\0' + border;
    std::string chunk = "tEXt" + data;
    const std::uint32_t crc = Crc(chunk);
    auto be = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    png.insert(33, be(static_cast<std::uint32_t>(data.size())) + chunk + be(crc));  // after the 8-byte signature and IHDR
    std::ofstream(file, std::ios::binary) << png;
}

class UIPrefabTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(content.Path() / "Gui");
        WriteSprite(content.Path() / "Gui/Panel.png", "32 32 32 32");
    }
    std::shared_ptr<Prefab> Parse(const std::string& root) {
        return Prefab::Parse(R"({"version": 1, "root": )" + root + "}", "Showcase/Test", &engine.GetResources());
    }
    TestSupport::TempFolder content{"tamarisk-ui"};
    Engine::Engine engine{EngineSettings{.contentRoot = content.Path().string()}};
};

const char* kWindow = R"({
  "id": "window", "name": "Window",
  "components": [
    {"type": "Engine.UI.RectTransform"},
    {"type": "Engine.UI.Canvas", "fields": {"sortingOrder": 3}},
    {"type": "Engine.UI.CanvasScaler", "fields": {"referenceResolution": [1920, 1080], "screenMatchMode": "Expand"}},
    {"type": "Tests.UI.Window"}
  ],
  "children": [
    {"name": "Close", "components": [
      {"type": "Engine.UI.RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                                    "anchoredPosition": [-24, -24], "sizeDelta": [160, 160]}},
      {"type": "Engine.UI.Image", "fields": {"sprite": {"$asset": "Gui/Panel"}, "type": "Sliced", "color": "#F5EBD7"}},
      {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"$ref": "window"}, "method": "%s"}]}}
    ]},
    {"name": "Volume", "components": [
      {"type": "Engine.UI.RectTransform", "fields": {"sizeDelta": [600, 60]}},
      {"type": "Engine.UI.Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0.25,
                                             "onValueChanged": [{"target": {"$ref": "window"}, "method": "OnVolume"}]}}
    ]},
    {"name": "Title", "components": [
      {"type": "Engine.UI.RectTransform", "fields": {"sizeDelta": [800, 100]}},
      {"type": "Engine.UI.Text", "fields": {"text": "공룡 박물관", "fontSize": 75, "alignment": "MiddleCenter",
                                           "lineSpacing": 1.25, "color": "#26242E"}}
    ]}
  ]
})";

std::string WindowWith(const std::string& method) {
    std::string text = kWindow;
    text.replace(text.find("%s"), 2, method);
    return text;
}

TEST_F(UIPrefabTest, FieldsAndBindingsComeFromTheDocument) {
    auto prefab = Parse(WindowWith("OnClickClose"));
    Node* root = Instantiate(*prefab);
    ASSERT_NE(root, nullptr);
    auto* window = root->GetComponent<Tests::UI::Window>();
    EXPECT_EQ(root->GetComponent<Canvas>()->SortingOrder(), 3);

    auto* close = root->Find("Close")->GetComponent<Button>();
    close->Press();
    EXPECT_EQ(window->closed, 1);

    auto* slider = root->Find("Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    slider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(window->volume, 0.75f);

    auto* title = root->Find("Title")->GetComponent<Text>();
    EXPECT_EQ(title->GetText(), "공룡 박물관");
    EXPECT_EQ(title->FontSize(), 75);
    EXPECT_EQ(title->Alignment(), eTextAnchor::MiddleCenter);

    auto* image = root->Find("Close")->GetComponent<Engine::UI::Image>();
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_EQ(image->GetSprite()->Border(), Vector4(32, 32, 32, 32));
    EXPECT_EQ(image->Type(), eImageType::Sliced);
    EXPECT_EQ(root->Find("Close")->GetComponent<RectTransform>()->AnchoredPosition(), Vector2(-24, -24));
}

// A binding that does not resolve names the document and the place in it, then the
// component, its node and the field, whatever kind of reference it is.
TEST_F(UIPrefabTest, ABindingThatDoesNotResolveFailsTheLoadNamingFileComponentNodeAndField) {
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        {"\"method\": \"%s\"", "\"method\": \"OnClickClosee\"",
         "Prefab 'Showcase/Test' at /root/children/0/components/2/fields/onClick/0/target: Engine.UI.Button on "
         "'Window/Close', field onClick: no component of the node 'Window' has a method 'OnClickClosee' (taking no "
         "argument or one)"},
        {"\"fields\": {\"onClick\"", "\"fields\": {\"targetGraphic\": {\"$ref\": \"glow\"}, \"onClick\"",
         "Prefab 'Showcase/Test' at /root/children/0/components/2/fields/targetGraphic: Engine.UI.Button on "
         "'Window/Close', field targetGraphic: no node or component has the id 'glow'"},
        {"\"fields\": {\"onClick\"", "\"fields\": {\"targetGraphic\": {\"$ref\": \"window\"}, \"onClick\"",
         "Prefab 'Showcase/Test' at /root/children/0/components/2/fields/targetGraphic: Engine.UI.Button on "
         "'Window/Close', field targetGraphic: 'window' is not a Engine.UI.Graphic and has none"},
    };
    for (const auto& c : cases) {
        std::string text = WindowWith("%s");
        text.replace(text.find(c.from), c.from.size(), c.to);
        if (const auto hole = text.find("%s"); hole != std::string::npos) text.replace(hole, 2, "OnClickClose");
        try {
            Parse(text);
            ADD_FAILURE() << "the document loaded: " << c.to;
        } catch (const ResourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_TRUE(engine.GetWorld().RootNodes().empty());
}

TEST_F(UIPrefabTest, AMissingSpriteFailsTheLoadNamingThePlace) {
    std::string text = WindowWith("OnClickClose");
    text.replace(text.find("Gui/Panel"), 9, "Gui/Gone");
    try {
        Parse(text);
        ADD_FAILURE() << "the document loaded";
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("at /root/children/0/components/1/fields/sprite: Resource 'Gui/Gone' was not found"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace

TEST_F(UIPrefabTest, ABoundCallCanCarryAFixedArgumentInPlaceOfTheEventsOwn) {
    // A palette button passes its colour, a picture button the node it swaps; a slider bound
    // with a fixed number passes that number, not its value.
    auto prefab = Parse(R"({"id": "window", "name": "Window",
      "components": [{"type": "Engine.UI.RectTransform"}, {"type": "Engine.UI.Canvas"}, {"type": "Tests.UI.Window"}],
      "children": [
        {"id": "red", "name": "Red", "components": [{"type": "Engine.UI.RectTransform"}, {"type": "Engine.UI.Button",
          "fields": {"onClick": [{"target": {"$ref": "window"}, "method": "OnColour", "argument": "Int", "intArgument": 1},
                                 {"target": {"$ref": "window"}, "method": "OnName", "argument": "String", "stringArgument": "빨강"},
                                 {"target": {"$ref": "window"}, "method": "OnSwap", "argument": "Node", "nodeArgument": {"$ref": "picture"}}]}}]},
        {"id": "picture", "name": "Picture", "components": [{"type": "Engine.UI.RectTransform"}]},
        {"name": "Zoom", "components": [{"type": "Engine.UI.RectTransform"}, {"type": "Engine.UI.Slider",
          "fields": {"minValue": 0, "maxValue": 9, "onValueChanged": [{"target": {"$ref": "window"}, "method": "OnColour",
                                                                       "argument": "Int", "intArgument": 3}]}}]}
      ]})");
    Node* root = Instantiate(*prefab);
    ASSERT_NE(root, nullptr);
    auto* window = root->GetComponent<Tests::UI::Window>();
    root->Find("Red")->GetComponent<Button>()->Press();
    root->Find("Zoom")->GetComponent<Slider>()->SetValue(7);
    EXPECT_EQ(window->colours, (std::vector<int>{1, 3}));
    EXPECT_EQ(window->names, (std::vector<std::string>{"빨강"}));
    EXPECT_EQ(window->swapped, (std::vector<std::string>{"Picture"}));
}

TEST_F(UIPrefabTest, AColourTagReplacesTheTextsColourInsteadOfDarkeningIt) {
    auto prefab = Parse(R"({"name": "C", "components": [{"type": "Engine.UI.RectTransform", "fields": {"sizeDelta": [800, 200]}},
      {"type": "Engine.UI.Canvas"}], "children": [{"name": "T", "components": [
        {"type": "Engine.UI.RectTransform", "fields": {"sizeDelta": [800, 200]}},
        {"type": "Engine.UI.Text", "fields": {"text": "<color=#FF0000>0</color>/2", "fontSize": 75, "color": "#26242E", "richText": true}}]}]})");
    Node* root = Instantiate(*prefab);
    ASSERT_NE(root, nullptr);
    engine.Step();
    const auto& vertices = root->GetComponent<Canvas>()->GetDrawList().vertices;
    bool red = false, ink = false;
    for (const auto& v : vertices) {
        red = red || (v.color.r == 255 && v.color.g == 0 && v.color.b == 0);
        ink = ink || (v.color.r == 0x26 && v.color.g == 0x24 && v.color.b == 0x2E);
    }
    EXPECT_TRUE(red) << "the tagged zero is drawn in pure red";
    EXPECT_TRUE(ink) << "the rest keeps the text's ink";
    // A new colour reaches the untagged glyphs, the tagged one keeps its red.
    root->Find("T")->GetComponent<Text>()->SetColor(Color(0, 0, 1, 1));
    engine.Step();
    bool blue = false;
    for (const auto& v : root->GetComponent<Canvas>()->GetDrawList().vertices) blue = blue || (v.color.b == 255 && v.color.r == 0);
    EXPECT_TRUE(blue);
}
