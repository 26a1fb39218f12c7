// The drop-down list driven by scripted taps: opening, choosing a row, closing by a tap
// outside, values kept inside the options, no options at all, and a list read from a document.
#include "tests/engine/ui/UITestScene.h"

#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Prefab.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::UI;

namespace Tests::UI {

// A window that a document binds to the list's choice.
class Picker : public Engine::Behaviour {
public:
    int picked = -1;
    void OnPick(int index) { picked = index; }
};

TAMARISK_REFLECT_CLASS(Picker, "Tests.UI.Picker") {
    type.Base<Engine::Behaviour>().Method("OnPick", &Picker::OnPick, {"index"});
}

}  // namespace Tests::UI

namespace {

// A 400x100 control in the middle of the screen (760-1160, 490-590); open rows are 90 high
// below it, so row i spans y 400-90i .. 490-90i.
struct DropdownScene : UITest::Scene {
    DropdownScene() {
        Image* box = Box("Dropdown", nullptr, {0, 0}, {400, 100});
        dropdown = box->GetNode()->AddComponent<Dropdown>();
        caption = Element("Label", box->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                      ->GetNode()
                      ->AddComponent<Text>();
        caption->SetRaycastTarget(false);
        dropdown->SetCaptionText(caption);
        dropdown->SetOptions({"티라노사우루스", "트리케라톱스", "브라키오사우루스"});
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    }
    void Tap(Vector2 at) {
        events->ProcessPointer(0, at, true, false);
        events->ProcessPointer(0, at, false, true);
    }
    static Vector2 Row(int i) { return {960, 445.0f - 90.0f * static_cast<float>(i)}; }
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> texts;
        for (Node* row : dropdown->Rows()) texts.push_back(row->GetComponentInChildren<Text>()->GetText());
        return texts;
    }
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> changes;
};

TEST(DropdownTest, ATapOpensOneRowPerOptionAndChoosingARowSetsTheValueAndCloses) {
    DropdownScene scene;
    EXPECT_EQ(scene.caption->GetText(), "티라노사우루스");
    scene.Tap({960, 540});
    ASSERT_TRUE(scene.dropdown->IsExpanded());
    EXPECT_EQ(scene.RowTexts(), (std::vector<std::string>{"티라노사우루스", "트리케라톱스", "브라키오사우루스"}));

    scene.Tap(DropdownScene::Row(2));
    EXPECT_FALSE(scene.dropdown->IsExpanded());
    EXPECT_EQ(scene.dropdown->Value(), 2);
    EXPECT_EQ(scene.caption->GetText(), "브라키오사우루스");
    EXPECT_EQ(scene.changes, (std::vector<int>{2}));

    // The closed list no longer takes taps: the same place now hits nothing of the control.
    scene.engine.Step();
    scene.Tap(DropdownScene::Row(1));
    EXPECT_EQ(scene.dropdown->Value(), 2);
    EXPECT_FALSE(scene.dropdown->IsExpanded());

    // Choosing the row already chosen closes the list without telling anyone.
    scene.Tap({960, 540});
    scene.Tap(DropdownScene::Row(2));
    EXPECT_FALSE(scene.dropdown->IsExpanded());
    EXPECT_EQ(scene.changes, (std::vector<int>{2}));
}

TEST(DropdownTest, ATapOutsideTheListClosesItUnchanged) {
    DropdownScene scene;
    // A button elsewhere must not see the tap that closes the list.
    Image* other = scene.Box("Other", nullptr, {-700, 300}, {200, 200});
    int otherClicks = 0;
    struct Counter : Behaviour, IPointerClickHandler {
        int* count = nullptr;
        void OnPointerClick(PointerEventData&) override { ++*count; }
    };
    other->GetNode()->AddComponent<Counter>()->count = &otherClicks;

    scene.Tap({960, 540});
    ASSERT_TRUE(scene.dropdown->IsExpanded());
    scene.Tap({260, 840});
    EXPECT_FALSE(scene.dropdown->IsExpanded());
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(scene.dropdown->Value(), 0);
    EXPECT_TRUE(scene.changes.empty());

    scene.engine.Step();
    scene.Tap({260, 840});
    EXPECT_EQ(otherClicks, 1) << "once closed, taps reach the interface again";

    scene.Tap({960, 540});
    scene.Tap({960, 540});
    EXPECT_FALSE(scene.dropdown->IsExpanded()) << "a second tap on the control closes it";
}

TEST(DropdownTest, HidingOrDestroyingTheControlTakesItsListAway) {
    DropdownScene scene;
    scene.Tap({960, 540});
    ASSERT_TRUE(scene.dropdown->IsExpanded());
    scene.dropdown->GetNode()->SetActive(false);
    EXPECT_FALSE(scene.dropdown->IsExpanded());
    scene.engine.Step();
    EXPECT_EQ(scene.canvasNode->Find("Blocker"), nullptr);
    EXPECT_EQ(scene.canvasNode->Find("Dropdown List"), nullptr);

    scene.dropdown->GetNode()->SetActive(true);
    scene.Tap({960, 540});
    ASSERT_TRUE(scene.dropdown->IsExpanded());
    Object::DestroyImmediate(scene.dropdown->GetNode());
    scene.engine.Step();
    EXPECT_EQ(scene.canvasNode->Find("Dropdown List"), nullptr);
    // Left open when the interface goes away with it.
    Node* again = scene.Box("Again", nullptr, {0, 0}, {400, 100})->GetNode();
    again->AddComponent<Dropdown>()->SetOptions({"알"});
    scene.Tap({960, 540});
    EXPECT_TRUE(again->GetComponent<Dropdown>()->IsExpanded());
}

struct ClampCase {
    const char* name;
    int set;
    int expected;
    bool told;
};

class DropdownClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(DropdownClampTest, TheValueStaysInsideTheOptions) {
    const ClampCase& c = GetParam();
    DropdownScene scene;
    scene.dropdown->SetValue(c.set);
    EXPECT_EQ(scene.dropdown->Value(), c.expected);
    EXPECT_EQ(scene.caption->GetText(), scene.dropdown->Options()[static_cast<std::size_t>(c.expected)]);
    EXPECT_EQ(scene.changes.size(), c.told ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ui, DropdownClampTest,
                         ::testing::Values(ClampCase{"Inside", 1, 1, true}, ClampCase{"Negative", -5, 0, false},
                                           ClampCase{"PastTheEnd", 99, 2, true}, ClampCase{"Same", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DropdownTest, FewerOptionsPullTheValueIn) {
    DropdownScene scene;
    scene.dropdown->SetValue(2);
    scene.dropdown->SetOptions({"스테고사우루스", "안킬로사우루스"});
    EXPECT_EQ(scene.dropdown->Value(), 1);
    EXPECT_EQ(scene.caption->GetText(), "안킬로사우루스");
    EXPECT_EQ(scene.changes, (std::vector<int>{2, 1}));
}

TEST(DropdownTest, WithoutOptionsItShowsNothingAndDoesNotOpen) {
    DropdownScene scene;
    scene.dropdown->SetOptions({});
    EXPECT_EQ(scene.dropdown->Value(), -1);
    EXPECT_EQ(scene.dropdown->SelectedText(), "");
    EXPECT_EQ(scene.caption->GetText(), "");
    scene.Tap({960, 540});
    EXPECT_FALSE(scene.dropdown->IsExpanded());
    EXPECT_TRUE(scene.dropdown->Rows().empty());
    scene.dropdown->SetValue(3);
    EXPECT_EQ(scene.dropdown->Value(), -1);
    scene.dropdown->SetOptions({"프테라노돈"});
    EXPECT_EQ(scene.dropdown->Value(), 0);
    EXPECT_EQ(scene.caption->GetText(), "프테라노돈");
}

TEST(DropdownTest, ADocumentSetsTheFieldsAndAValuePastTheOptionsIsPulledInWithAWarning) {
    UITest::Scene scene;
    LogCapture log;
    auto prefab = Prefab::Parse(R"({"version": 1, "root": {"id": "pick", "name": "Pick", "components": [
        {"type": "Engine.UI.RectTransform", "fields": {"sizeDelta": [400, 100]}},
        {"type": "Engine.UI.Image"},
        {"type": "Tests.UI.Picker"},
        {"type": "Engine.UI.Dropdown", "fields": {"options": ["알", "화석"], "value": 5, "itemHeight": 70,
                                                 "captionText": {"$ref": "label"}, "template": {"$ref": "list"},
                                                 "onValueChanged": [{"target": {"$ref": "pick"}, "method": "OnPick"}]}}
      ], "children": [
        {"id": "label", "name": "Label", "components": [{"type": "Engine.UI.RectTransform"}, {"type": "Engine.UI.Text"}]},
        {"id": "list", "name": "Template", "components": [
          {"type": "Engine.UI.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 1],
                                                        "anchoredPosition": [0, -20], "sizeDelta": [0, 300]}}]}
      ]}})",
                                "Showcase/Dropdown", &scene.engine.GetResources());
    Node* root = Instantiate(*prefab, scene.canvasNode);
    auto* dropdown = root->GetComponent<Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->Options(), (std::vector<std::string>{"알", "화석"}));
    EXPECT_EQ(dropdown->Value(), 1);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "[Dropdown] 'Canvas/Pick', field value: 5"));
    EXPECT_EQ(root->Find("Label")->GetComponent<Text>()->GetText(), "화석");
    EXPECT_FALSE(root->Find("Template")->ActiveSelf()) << "the template is only a place";

    // The list hangs 20 below the control (bottom edge 490): its first 70-high row
    // is 400-470 (hung from the control itself, 410 would be in the second row).
    scene.events->ProcessPointer(0, {960, 540}, true, false);
    scene.events->ProcessPointer(0, {960, 540}, false, true);
    ASSERT_EQ(dropdown->Rows().size(), 2u);
    scene.events->ProcessPointer(0, {960, 410}, true, false);
    scene.events->ProcessPointer(0, {960, 410}, false, true);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(root->GetComponent<Tests::UI::Picker>()->picked, 0) << "the bound method hears the index";
}

}  // namespace
