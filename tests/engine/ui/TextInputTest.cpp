// Typing Korean: the platform's composition events shown underlined and committed, focus
// starting and stopping text input, the character limit, passwords, copy and paste, submit;
// the on-screen keyboard composing through libhangul.
#include "tests/engine/ui/UITestScene.h"

#include "engine/base/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KoreanKeyboard.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Engine;
using namespace Engine::UI;

namespace {

struct FieldScene : UITest::Scene {
    FieldScene() {
        Image* box = Box("Field", nullptr, {0, 0}, {800, 120});
        field = box->GetNode()->AddComponent<InputField>();
        RectTransform* rt = Element("Text", box->GetNode(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20});
        text = rt->GetNode()->AddComponent<Text>();
        text->SetFontSize(54);
        text->SetRaycastTarget(false);
        field->SetTextComponent(text);
        field->onValueChanged.AddListener([this](std::string v) { changes.push_back(v); });
    }
    void Tap() {
        Input::QueuePointerDown({960, 540});
        engine.Step();
        Input::QueuePointerUp({960, 540});
        engine.Step();
    }
    InputField* field = nullptr;
    Text* text = nullptr;
    std::vector<std::string> changes;
};

struct ImeStep {
    bool commit;  // TextInput; otherwise TextEditing (the preedit)
    const char* text;
    const char* value;        // the field's text afterwards
    const char* composition;  // and what is being composed
};

TEST(InputFieldTest, ComposesHangulFromThePlatformsEditingEvents) {
    FieldScene scene;
    scene.Tap();
    ASSERT_TRUE(scene.field->IsFocused());
    EXPECT_TRUE(UISystem::TextInputActive());
    const ImeStep steps[] = {
        {false, "ㅎ", "", "ㅎ"}, {false, "하", "", "하"}, {false, "한", "", "한"}, {true, "한", "한", ""},
        {false, "ㄱ", "한", "ㄱ"}, {false, "그", "한", "그"}, {false, "글", "한", "글"}, {true, "글", "한글", ""},
    };
    for (const ImeStep& s : steps) {
        if (s.commit)
            Input::QueueTextInput(s.text);
        else
            Input::QueueTextEditing(s.text, 1);
        scene.engine.Step();
        EXPECT_EQ(scene.field->GetText(), s.value) << s.text;
        EXPECT_EQ(scene.field->CompositionString(), s.composition) << s.text;
        // The text shows the composition at the caret; with rich text off.
        EXPECT_EQ(scene.text->GetText(), std::string(s.value) + s.composition);
        EXPECT_FALSE(scene.text->RichText());
        // Only the composition is underlined.
        const std::size_t committed = Utf8::ToUtf16(s.value).size(), composing = Utf8::ToUtf16(s.composition).size();
        const auto underline = scene.text->Underline();
        EXPECT_EQ(underline.second - underline.first, composing) << s.text;
        if (composing) {
            EXPECT_EQ(underline.first, committed) << s.text;
        }
    }
    Input::QueueTextEditing("ㅇ", 1);
    scene.engine.Step();
    scene.canvas->GetDrawList();
    EXPECT_EQ(scene.text->LastLayout().glyphs.size(), 3u);
    EXPECT_EQ(scene.changes, (std::vector<std::string>{"한", "한글"}));

    // Losing the focus keeps the pending syllable and stops text input.
    scene.events->SetSelectedNode(nullptr);
    EXPECT_FALSE(scene.field->IsFocused());
    EXPECT_FALSE(UISystem::TextInputActive());
    EXPECT_EQ(scene.field->GetText(), "한글ㅇ");
}

TEST(InputFieldTest, LimitPasswordClipboardAndSubmit) {
    FieldScene scene;
    scene.field->characterLimit = 3;
    scene.Tap();
    Input::QueueTextInput("공룡알이다");
    scene.engine.Step();
    EXPECT_EQ(scene.field->GetText(), "공룡알");

    scene.field->ProcessKey(KeyCode::A, false, true);
    scene.field->ProcessKey(KeyCode::C, false, true);
    EXPECT_EQ(UISystem::GetClipboard(), "공룡알");
    scene.field->ProcessKey(KeyCode::LeftArrow, false, false);  // to the start
    scene.field->ProcessKey(KeyCode::Delete, false, false);
    EXPECT_EQ(scene.field->GetText(), "룡알");
    UISystem::SetClipboard("<b>큰</b>");
    scene.field->characterLimit = 0;
    scene.field->ProcessKey(KeyCode::V, false, true);
    EXPECT_EQ(scene.field->GetText(), "<b>큰</b>룡알");
    EXPECT_EQ(scene.text->GetText(), "<b>큰</b>룡알");  // shown as typed

    scene.field->contentType = eContentType::Password;
    scene.field->SetText("1234");
    EXPECT_EQ(scene.text->GetText(), "****");
    scene.field->SelectAll();
    UISystem::SetClipboard("");
    scene.field->ProcessKey(KeyCode::C, false, true);
    EXPECT_EQ(UISystem::GetClipboard(), "");  // passwords are not copied

    std::string submitted;
    scene.field->onSubmit.AddListener([&](std::string v) { submitted = v; });
    Input::QueueKeyDown(KeyCode::Return);
    scene.engine.Step();
    EXPECT_EQ(submitted, "1234");
    EXPECT_FALSE(scene.field->IsFocused());
    EXPECT_FALSE(UISystem::TextInputActive());
}

TEST(InputFieldTest, ATapPutsTheCaretInTheNearestGap) {
    FieldScene scene;
    scene.field->SetText("공룡알");
    scene.canvas->UpdateLayout();
    const auto& layout = scene.text->LayoutNow();
    ASSERT_EQ(layout.caretPositions.size(), 4u);
    // Just right of the gap between the first and second syllables.
    const Vector2 local = layout.caretPositions[1] + Vector2(3, 10);
    const Vector2 screen = Vector2(scene.text->GetRectTransform()->LocalToScreen() * Vector4(local, 0, 1));
    scene.events->ProcessPointer(0, screen, true, false);
    scene.events->ProcessPointer(0, screen, false, true);
    EXPECT_TRUE(scene.field->IsFocused());
    EXPECT_EQ(scene.field->CaretPosition(), 1);
    scene.field->InsertText("발");
    EXPECT_EQ(scene.field->GetText(), "공발룡알");
}

struct KeyboardCase {
    const char* name;
    const char* keys;  // '<' is backspace, ' ' space
    const char* value;
    const char* composition;
};

class KoreanKeyboardTest : public ::testing::TestWithParam<KeyboardCase> {};

TEST_P(KoreanKeyboardTest, KeysComposeSyllablesIntoTheField) {
    FieldScene scene;
    Node* node = Node::Create("Keyboard", scene.canvasNode);
    node->AddComponent<RectTransform>();
    auto* keyboard = node->AddComponent<KoreanKeyboard>();
    keyboard->SetTarget(scene.field);
    scene.field->ActivateInputField();
    for (const char* k = GetParam().keys; *k; ++k) {
        if (*k == '<')
            keyboard->PressBackspace();
        else if (*k == ' ')
            keyboard->PressSpace();
        else
            keyboard->PressKey(*k);
    }
    EXPECT_EQ(scene.field->GetText(), GetParam().value);
    EXPECT_EQ(scene.field->CompositionString(), GetParam().composition);
    keyboard->Commit();
    EXPECT_EQ(scene.field->GetText(), std::string(GetParam().value) + GetParam().composition);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, KoreanKeyboardTest,
    ::testing::Values(KeyboardCase{"Word", "gksrnrdj", "한국", "어"},
                      KeyboardCase{"BackspaceInsideASyllable", "gks<", "", "하"},
                      KeyboardCase{"BackspaceAfterCommitDeletesACharacter", "gks <<", "", ""},
                      KeyboardCase{"SpaceCommits", "dkf dkf", "알 ", "알"},
                      KeyboardCase{"ShiftlessDoubleVowel", "rhk", "", "과"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KoreanKeyboardTest, KeysAreButtonsThatLeaveTheFieldFocused) {
    FieldScene scene;
    Node* node = Node::Create("Keyboard", scene.canvasNode);
    auto* rt = node->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({0, 660});
    auto* keyboard = node->AddComponent<KoreanKeyboard>();
    keyboard->Build();
    keyboard->SetTarget(scene.field);
    scene.Tap();
    ASSERT_TRUE(scene.field->IsFocused());
    Node* key = node->Find("Row1/Key ㅎ");
    ASSERT_NE(node->Find("Row2/Key 지우기"), nullptr);
    ASSERT_NE(key, nullptr);
    scene.canvas->UpdateLayout();
    const auto corners = key->GetComponent<RectTransform>()->ScreenCorners();
    const Vector2 centre = (corners[0] + corners[2]) * 0.5f;
    Input::QueuePointerDown(centre);
    scene.engine.Step();
    Input::QueuePointerUp(centre);
    scene.engine.Step();
    EXPECT_TRUE(scene.field->IsFocused());
    EXPECT_EQ(scene.field->CompositionString(), "ㅎ");
}

}  // namespace

namespace {

// Keys a child can hit: every key at least the 160 px touch minimum on both sides, every two
// at least 24 px apart, and all of them inside the rectangle the keyboard says it needs.
TEST(KoreanKeyboardTest, KeysAreTouchTargetsApartInsideTheirRectangle) {
    FieldScene scene;
    Node* node = Node::Create("Keyboard", scene.canvasNode);
    auto* rt = node->AddComponent<RectTransform>();
    rt->SetSizeDelta(KoreanKeyboard::BuiltSize());
    node->AddComponent<KoreanKeyboard>()->Build();
    scene.canvas->UpdateLayout();
    std::vector<Rect> keys;
    for (Button* key : node->GetComponentsInChildren<Button>()) {
        const auto c = key->GetComponent<RectTransform>()->ScreenCorners();
        keys.push_back(Rect::MinMax(glm::min(c[0], c[2]), glm::max(c[0], c[2])));
    }
    ASSERT_EQ(keys.size(), 31u);  // ten, nine, nine and the layout key, space and enter
    const auto outer = rt->ScreenCorners();
    const Rect box = Rect::MinMax(glm::min(outer[0], outer[2]), glm::max(outer[0], outer[2]));
    const float px = scene.canvas->ScaleFactor();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_GE(std::min(keys[i].width, keys[i].height), 160 * px - 0.01f) << i;
        EXPECT_GE(keys[i].x, box.x - 0.01f) << i;
        EXPECT_LE(keys[i].Max().x, box.Max().x + 0.01f) << i;
        EXPECT_GE(keys[i].y, box.y - 0.01f) << i;
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            const float dx = std::max({0.0f, keys[i].x - keys[j].Max().x, keys[j].x - keys[i].Max().x});
            const float dy = std::max({0.0f, keys[i].y - keys[j].Max().y, keys[j].y - keys[i].Max().y});
            EXPECT_GE(std::max(dx, dy), 24 * px - 0.01f) << i << " and " << j;
        }
    }
    // Ten keys and their gaps fill the widest row, so the keyboard fits a 16:9 screen.
    EXPECT_LE(KoreanKeyboard::BuiltSize().x, 1920.0f);
}

}  // namespace

namespace {

// An id such as "haneul01" is typed by taps: the layout key turns the jamo keys into Latin
// letters, then into digits, and back to Hangul; a syllable being composed is kept whole.
TEST(KoreanKeyboardTest, TheLayoutKeyTurnsTheKeysIntoLettersAndDigitsForIds) {
    FieldScene scene;
    Node* node = Node::Create("Keyboard", scene.canvasNode);
    auto* rt = node->AddComponent<RectTransform>();
    rt->SetSizeDelta(KoreanKeyboard::BuiltSize());
    auto* keyboard = node->AddComponent<KoreanKeyboard>();
    keyboard->Build();
    keyboard->SetTarget(scene.field);
    scene.Tap();
    ASSERT_TRUE(scene.field->IsFocused());
    scene.canvas->UpdateLayout();
    auto tap = [&](const std::string& path) {
        Node* key = node->Find(path);
        ASSERT_NE(key, nullptr) << path;
        const auto c = key->GetComponent<RectTransform>()->ScreenCorners();
        const Vector2 centre = (c[0] + c[2]) * 0.5f;
        Input::QueuePointerDown(centre);
        scene.engine.Step();
        Input::QueuePointerUp(centre);
        scene.engine.Step();
    };
    auto label = [&](const std::string& path) { return node->Find(path + "/Label")->GetComponent<Text>()->GetText(); };

    // Composing 하, then to Latin: the syllable goes into the field first.
    tap("Row1/Key ㅎ");
    tap("Row1/Key ㅏ");
    EXPECT_EQ(scene.field->CompositionString(), "하");
    EXPECT_EQ(label("Row3/Key ABC"), "ABC");
    tap("Row3/Key ABC");
    EXPECT_EQ(keyboard->Layout(), KoreanKeyboard::eLayout::Latin);
    EXPECT_EQ(scene.field->GetText(), "하");
    EXPECT_EQ(scene.field->CompositionString(), "");
    EXPECT_EQ(label("Row1/Key ㅎ"), "g");
    EXPECT_EQ(label("Row3/Key ABC"), "123");
    for (const char* key : {"Row1/Key ㅗ", "Row1/Key ㅁ", "Row2/Key ㅜ", "Row0/Key ㄷ", "Row0/Key ㅕ", "Row1/Key ㅣ"}) tap(key);
    EXPECT_EQ(scene.field->GetText(), "하haneul");
    // Shift gives one capital.
    tap("Row2/Key ⇧");
    tap("Row1/Key ㅁ");
    tap("Row1/Key ㅁ");
    EXPECT_EQ(scene.field->GetText(), "하haneulAa");

    tap("Row3/Key ABC");
    EXPECT_EQ(keyboard->Layout(), KoreanKeyboard::eLayout::Digits);
    EXPECT_EQ(label("Row0/Key ㅂ"), "1");
    tap("Row0/Key ㅔ");  // 0
    tap("Row0/Key ㅂ");  // 1
    tap("Row1/Key ㄹ");  // @
    EXPECT_EQ(scene.field->GetText(), "하haneulAa01@");

    tap("Row3/Key ABC");
    EXPECT_EQ(keyboard->Layout(), KoreanKeyboard::eLayout::Hangul);
    EXPECT_EQ(label("Row1/Key ㅎ"), "ㅎ");
    EXPECT_EQ(label("Row3/Key ABC"), "ABC");
    tap("Row1/Key ㅎ");
    EXPECT_EQ(scene.field->CompositionString(), "ㅎ");
    EXPECT_TRUE(scene.field->IsFocused());
}

}  // namespace
