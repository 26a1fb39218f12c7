// Animation: curve evaluation (linear, stepped, rotations), clip documents and their
// errors, and the animator's state machine (triggers, ends of clips with time carried over,
// speed, normalised time, Play), bindings to child nodes and component fields, bad bindings,
// and a controller and an inline animator loaded from documents.
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "tests/support/MathNear.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Engine;
using TestSupport::Near;

namespace {

// A component with fields for curves to drive.
class AnimProbe : public Behaviour {
public:
    float Intensity = 0;
    Engine::Color Color{1, 1, 1, 1};
    int Count = 0;
};

AnimationCurve Curve(std::string path, eCurveProperty property, std::vector<AnimationKey> keys) {
    AnimationCurve c;
    c.path = std::move(path);
    c.property = property;
    c.keys = std::move(keys);
    return c;
}

TEST(AnimationCurve, EvaluatesLinearSteppedAndRotationKeys) {
    const AnimationCurve linear = Curve("", eCurveProperty::LocalPosition, {{0, {0, 0, 0, 0}}, {2, {4, 2, 0, 0}}});
    AnimationCurve stepped = linear;
    stepped.keys[0].step = true;
    const Quaternion q = Math::Euler(0, 90, 0);
    const AnimationCurve turn =
        Curve("", eCurveProperty::LocalRotation, {{0, {0, 0, 0, 1}}, {1, {q.x, q.y, q.z, q.w}}});
    const AnimationCurve active = Curve("", eCurveProperty::Active, {{0, {1, 0, 0, 0}}, {1, {0, 0, 0, 0}}});
    struct Case {
        const AnimationCurve* curve;
        float time;
        Vector4 expected;
    };
    const Quaternion half = Math::Euler(0, 45, 0);
    const Case cases[] = {
        {&linear, -1, {0, 0, 0, 0}},      {&linear, 0.5f, {1, 0.5f, 0, 0}}, {&linear, 2, {4, 2, 0, 0}},
        {&linear, 9, {4, 2, 0, 0}},       {&stepped, 1.9f, {0, 0, 0, 0}},   {&stepped, 2, {4, 2, 0, 0}},
        {&turn, 0.5f, {half.x, half.y, half.z, half.w}},                    {&active, 0.99f, {1, 0, 0, 0}},
        {&active, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector4 v = c.curve->Evaluate(c.time);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-5f) << "time " << c.time << " component " << i;
    }
}

TEST(AnimationClip, DocumentsParseAndBadOnesSayWhere) {
    const auto clip = AnimationClip::Parse(R"({"name": "Open", "curves": [
        {"path": "Lid", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [-100, 0, 0]}]},
        {"property": "color", "interpolation": "step", "keys": [[0, "#FF000080"], [0.5, [0, 1, 0]]]},
        {"path": "Lamp", "property": "field", "component": "Light", "field": "Intensity", "keys": [[0, 2]]}]})",
                                           "Showcase/Open");
    ASSERT_EQ(clip->curves.size(), 3u);
    EXPECT_EQ(clip->name, "Open");
    EXPECT_FLOAT_EQ(clip->length, 1.0f);
    EXPECT_TRUE(clip->curves[1].keys[0].step);
    EXPECT_NEAR(clip->curves[1].keys[0].value.w, 128.0f / 255, 1e-6f);
    EXPECT_EQ(clip->curves[1].keys[1].value.w, 1.0f);
    EXPECT_EQ(clip->curves[2].component, "Light");

    struct Bad {
        const char* json;
        const char* message;
    };
    const Bad bad[] = {
        {"[1]", "Clip 'c' at /: an object was expected"},
        {"{\"curves\": [{\"property\": \"size\", \"keys\": [[0, 1]]}]}",
         "Clip 'c' at /curves/0/property: 'size' is not one of position, rotation, scale, active, color, field"},
        {"{\"curves\": [{\"property\": \"position\", \"keys\": [[0, [1, 2]]]}]}",
         "Clip 'c' at /curves/0/keys/0/1: a vector [x, y, z] was expected"},
        {"{\"curves\": [{\"property\": \"field\", \"field\": \"X\", \"keys\": [[0, 1]]}]}",
         "Clip 'c' at /curves/0: a field curve names its 'component' and its 'field'"},
        {"{\"curves\": [{\"property\": \"scale\", \"keys\": []}]}",
         "Clip 'c' at /curves/0/keys: an array of at least one key was expected"},
        {"{\"curves\": [{\"property\": \"active\", \"keys\": [[-1, true]]}]}",
         "Clip 'c' at /curves/0/keys/0: a key's time cannot be negative"},
        {"{\"speed\": 2}", "Clip 'c' at /speed: unknown key (name, length and curves are known)"},
    };
    for (const Bad& b : bad) {
        try {
            AnimationClip::Parse(b.json, "c");
            ADD_FAILURE() << "accepted " << b.json;
        } catch (const ResourceError& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
}

TEST(AnimationClip, KeysOutOfOrderAreSortedWithALine) {
    LogCapture log;
    const auto clip = AnimationClip::Parse(
        R"({"curves": [{"path": "Arm", "property": "position", "keys": [[1, [1, 0, 0]], [0, [0, 0, 0]], [2, [2, 0, 0]]]}]})",
        "Showcase/Wave");
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{"[AnimationClip] 'Showcase/Wave': the keys of 'Arm' position are out of time order; they are sorted"}));
    EXPECT_EQ(clip->curves[0].keys[0].time, 0.0f);
    EXPECT_NEAR(clip->curves[0].Evaluate(0.5f).x, 0.5f, 1e-6f);
}

// A door: closed, opening (a second's turn of the child "Panel"), open, closing.
class AnimatorTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    Node* door = Node::Create("Door");
    Node* panel = Node::Create("Panel", door);
    Animator* animator = nullptr;

    std::shared_ptr<AnimationClip> Turn(float from, float to) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "Turn";
        const Quaternion a = Math::Euler(0, from, 0), b = Math::Euler(0, to, 0);
        clip->curves.push_back(
            Curve("Panel", eCurveProperty::LocalRotation, {{0, {a.x, a.y, a.z, a.w}}, {1, {b.x, b.y, b.z, b.w}}}));
        clip->Normalise("Turn");
        return clip;
    }
    void SetUp() override {
        door->SetActive(false);
        animator = door->AddComponent<Animator>();
        animator->States = {{"Closed", Turn(0, 0), true, 1},
                            {"Opening", Turn(0, 90), false, 1},
                            {"Open", Turn(90, 90), true, 1},
                            {"Closing", Turn(0, 90), false, -2}};
        animator->Transitions = {{"Closed", "Opening", "Open", false},
                                 {"Opening", "Open", "", true},
                                 {"*", "Closing", "Close", false},
                                 {"Closing", "Closed", "", true}};
        door->SetActive(true);
    }
    float Angle() const { return Math::ToEuler(panel->LocalRotation()).y; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.1f);
    }
};

TEST_F(AnimatorTest, TriggersAndClipEndsDriveTheStates) {
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
    Steps(3);
    animator->SetTrigger("Open");
    Steps(1);
    EXPECT_EQ(animator->CurrentStateName(), "Opening");
    EXPECT_NEAR(Angle(), 0, 1e-3f) << "a transition starts its state at time 0";
    Steps(5);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(Angle(), 45, 1e-2f);
    Steps(6);
    EXPECT_EQ(animator->CurrentStateName(), "Open");
    EXPECT_NEAR(Angle(), 90, 1e-2f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.1f, 1e-4f) << "time past the end runs on in the next state";
    // "*" takes the trigger from any state; Closing plays the opening turn backwards at twice the speed.
    animator->SetTrigger("Close");
    Steps(3);
    EXPECT_EQ(animator->CurrentStateName(), "Closing");
    EXPECT_NEAR(Angle(), 90 - 2 * 0.2f * 90, 1e-2f);
    Steps(3);
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
    EXPECT_NEAR(Angle(), 0, 1e-2f);
}

TEST_F(AnimatorTest, SpeedPlayAndUnknownNames) {
    animator->Play("Opening", 0, 0.25f);
    animator->speed = 0;
    Steps(5);
    EXPECT_NEAR(Angle(), 22.5f, 1e-2f) << "speed 0 holds the pose";
    animator->speed = 2;
    Steps(2);
    EXPECT_NEAR(animator->NormalizedTime(), 0.65f, 1e-4f);
    LogCapture log;
    animator->Play("Flying");
    animator->SetTrigger("Jump");
    animator->SetTrigger("Jump");
    EXPECT_EQ(animator->CurrentStateName(), "Opening");
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{"[Animator] 'Door': no state 'Flying'",
                                        "[Animator] 'Door': no transition takes the trigger 'Jump'"}));
    // A trigger set while no transition can take it waits for one that can.
    animator->SetTrigger("Open");
    Steps(3);
    EXPECT_EQ(animator->CurrentStateName(), "Open");
    animator->Play("Closed");
    Steps(1);
    EXPECT_EQ(animator->CurrentStateName(), "Opening") << "the waiting trigger is taken from Closed";
}

TEST_F(AnimatorTest, FieldColourAndActiveCurvesAndBadBindings) {
    auto* probe = panel->AddComponent<AnimProbe>();
    Node* lamp = Node::Create("Lamp", panel);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Glow";
    AnimationCurve intensity = Curve("Panel", eCurveProperty::Field, {{0, {0, 0, 0, 0}}, {1, {10, 0, 0, 0}}});
    intensity.component = "Tests.AnimProbe";
    intensity.field = "Intensity";
    AnimationCurve shortName = intensity;
    shortName.component = "AnimProbe";
    shortName.field = "Color";
    shortName.keys = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
    AnimationCurve missingNode = Curve("Panel/Nothing", eCurveProperty::LocalScale, {{0, {1, 1, 1, 0}}});
    AnimationCurve missingField = intensity;
    missingField.field = "Brightness";
    AnimationCurve wrongType = intensity;
    wrongType.field = "Count";
    clip->curves = {intensity, shortName, Curve("Panel/Lamp", eCurveProperty::Active, {{0, {1, 0, 0, 0}}, {0.5f, {0, 0, 0, 0}}}),
                    missingNode, missingField, wrongType};
    clip->Normalise("Glow");
    LogCapture log;
    animator->States.clear();
    Node* other = Node::Create("Other");
    other->SetActive(false);
    auto* second = other->AddComponent<Animator>();
    Node* otherPanel = Node::Create("Panel", other);
    otherPanel->AddComponent<AnimProbe>();
    Node::Create("Lamp", otherPanel);
    second->States = {{"Glow", clip, false, 1}};
    other->SetActive(true);
    Steps(3);
    auto* p = otherPanel->GetComponent<AnimProbe>();
    EXPECT_NEAR(p->Intensity, 3, 1e-4f);
    EXPECT_NEAR(p->Color.b, 0.3f, 1e-4f);
    EXPECT_TRUE(otherPanel->FindChild("Lamp")->ActiveSelf());
    Steps(3);
    EXPECT_FALSE(otherPanel->FindChild("Lamp")->ActiveSelf());
    EXPECT_EQ(probe->Intensity, 0) << "only the animator's own subtree is driven";
    EXPECT_EQ(lamp->ActiveSelf(), true);
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{
                  "[Animator] 'Other': clip 'Glow' names a missing node 'Panel/Nothing'; the curve is skipped",
                  "[Animator] 'Other': clip 'Glow' names a float or colour field 'Tests.AnimProbe.Brightness' that 'Other/Panel' does not have; the curve is skipped",
                  "[Animator] 'Other': clip 'Glow' names a float or colour field 'Tests.AnimProbe.Count' that 'Other/Panel' does not have; the curve is skipped"}));
}

TEST(AnimatorDocuments, ControllerAndInlineStatesFromContent) {
    TestSupport::TempFolder root;
    const auto write = [&](const char* name, const char* text) { std::ofstream(root / name) << text; };
    write("Open.anim", R"({"curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}]})");
    write("Door.controller", R"({"default": "Shut", "states": [
        {"name": "Shut"}, {"name": "Opening", "clip": "Open", "loop": false}],
        "transitions": [{"from": "Shut", "to": "Opening", "trigger": "Open"}]})");
    write("Inline.prefab", R"({"version": 1, "root": {"name": "Box", "components": [{"type": "Engine.Animator",
        "fields": {"States": [{"Name": "Rise", "Clip": {"$asset": "Open"}, "Loop": true}], "speed": 0.5}}]}})");
    write("Broken.controller", R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "trigger": "Go"}]})");
    EngineSettings settings;
    settings.contentRoot = root.Path().string();
    Engine::Engine engine(settings);
    Node* door = Node::Create("Door");
    // Given after the animator woke, the controller takes over.
    auto* animator = door->AddComponent<Animator>();
    EXPECT_EQ(animator->CurrentStateName(), "");
    animator->Controller = engine.GetResources().Load<AnimatorController>("Door");
    engine.Step(0.0f);
    EXPECT_EQ(animator->CurrentStateName(), "Shut");
    animator->SetTrigger("Open");
    for (int i = 0; i < 5; ++i) engine.Step(0.1f);
    // The trigger is taken on the first frame, which starts Opening at 0; four more frames follow.
    EXPECT_TRUE(Near(door->LocalPosition(), {0, 0.8f, 0}, 1e-4f));

    auto prefab = engine.GetResources().Load<Prefab>("Inline");
    ASSERT_TRUE(prefab);
    Node* box = Instantiate(*prefab);
    for (int i = 0; i < 5; ++i) engine.Step(0.1f);
    EXPECT_TRUE(Near(box->LocalPosition(), {0, 0.5f, 0}, 1e-4f)) << "half speed";

    LogCapture log;
    EXPECT_EQ(engine.GetResources().Load<AnimatorController>("Broken"), nullptr);
    ASSERT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.Lines(LogLevel::Warning)[0].find("Animator controller 'Broken' at /transitions/0/to: no state is named 'B'"),
              std::string::npos);
}

TEST(AnimatorDocuments, ModelAnimationsPlayOnTheInstantiatedModel) {
    EngineSettings settings;
    settings.contentRoot = std::string(TAMARISK_CONTENT) + "/Resources";
    Engine::Engine engine(settings);
    LogCapture log;
    const auto controller = AnimatorController::Parse(R"({"states": [{"name": "Shut"},
        {"name": "Opening", "clip": "Models/Door#Open", "loop": false}, {"name": "Ajar", "clip": "Models/Door#Wobble"}],
        "transitions": [{"from": "Shut", "to": "Opening", "trigger": "Open"}]})",
                                                      "DoorTest");
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{"Animator controller 'DoorTest' at /states/2/clip: the model 'Models/Door' has no "
                                        "animation 'Wobble'; the state has no clip"}));
    const auto model = engine.GetResources().Load<Model>("Models/Door");
    ASSERT_TRUE(model);
    const ModelClip* open = model->FindClip("Open");
    ASSERT_TRUE(open && !open->channels.empty());
    Node* root = model->Instantiate(nullptr, nullptr, "Door");
    root->SetActive(false);
    auto* animator = root->AddComponent<Animator>();
    animator->Controller = controller;
    root->SetActive(true);
    animator->SetTrigger("Open");
    for (int i = 0; i < 200 && animator->NormalizedTime() < 1.0f; ++i) engine.Step(0.05f);
    engine.Step(0.05f);
    Node* panel = root->Find("Door/Panel");
    ASSERT_TRUE(panel);
    const Vector4 last = open->channels[0].values.back();
    EXPECT_TRUE(Math::Approximately(panel->LocalRotation(), Math::Quat(last.x, last.y, last.z, last.w), 1e-4f));

    // The showcase's door controller plays that animation both ways.
    const auto shipped = engine.GetResources().Load<AnimatorController>("Showcase/Door");
    ASSERT_TRUE(shipped);
    for (const AnimatorState& state : shipped->States) {
        if (state.Name == "Opening" || state.Name == "Closing") {
            EXPECT_TRUE(state.Clip) << state.Name;
        }
    }
}

TEST(AnimatorDocuments, ColourCurvesTintTheRenderersOwnMaterial) {
    Engine::Engine engine;
    auto shared = std::make_shared<Material>();
    Node* lamp = Node::Create("Lamp");
    lamp->SetActive(false);
    lamp->AddComponent<MeshRenderer>()->Materials = {shared};
    Node* twin = Node::Create("Twin");
    twin->AddComponent<MeshRenderer>()->Materials = {shared};
    auto clip = std::make_shared<AnimationClip>();
    clip->curves.push_back(Curve("", eCurveProperty::Color, {{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 1}}}));
    clip->Normalise("Tint");
    lamp->AddComponent<Animator>()->States = {{"Tint", clip, false, 1}};
    lamp->SetActive(true);
    for (int i = 0; i < 5; ++i) engine.Step(0.1f);
    const Color own = lamp->GetComponent<MeshRenderer>()->GetMaterial()->MainColor;
    EXPECT_NEAR(own.g, 0.5f, 1e-4f);
    EXPECT_EQ(shared->MainColor, Color::White()) << "the shared material is left alone";
}

}  // namespace

TAMARISK_REFLECT_CLASS(AnimProbe, "Tests.AnimProbe") {
    using T = AnimProbe;
    type.Base<Engine::Behaviour>().Field("Intensity", &T::Intensity).Field("Color", &T::Color).Field("Count", &T::Count);
}
