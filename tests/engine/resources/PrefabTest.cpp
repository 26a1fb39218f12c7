// Prefabs and scenes: fields through reflection, references by id, assets by path,
// nested prefabs with overrides, two-phase waking, and broken documents.
#include "engine/Engine.h"
#include "engine/core/Layers.h"
#include "engine/base/Log.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "tests/support/PrefabProbe.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

using namespace Engine;

using Tests::Prefab::Probe;
using Tests::Prefab::g_log;

namespace {

class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    Engine::Engine engine{EngineSettings{.contentRoot = TAMARISK_FIXTURES "/resources"}};
    Resources& resources = engine.GetResources();
};

}  // namespace

TEST_F(PrefabTest, InstantiateSetsFieldsResolvesReferencesAndWakesInTwoPhases) {
    auto room = resources.Load<Prefab>("Prefabs/Room");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->NodeCount(), 4u);
    EXPECT_TRUE(g_log.empty()) << "the trial build at load wakes nothing";

    Node* root = Instantiate(*room, Vector3{0, 0, 10}, Math::Identity());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Room");
    EXPECT_EQ(root->Position(), (Vector3{0, 0, 10}));

    auto* main = root->GetComponent<Probe>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->count, 7);
    EXPECT_EQ(main->mode, Tests::Prefab::eMode::Patrol);
    EXPECT_EQ(main->offset, (Vector3{1, 2, 3}));
    EXPECT_NEAR(main->tint.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(main->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(main->weights, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(main->Setting.speed, 2.5f);
    EXPECT_EQ(main->Setting.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(main->Setting.bonus.at("x"), 10);
    ASSERT_TRUE(main->note);
    EXPECT_EQ(main->note->Text(), "hello");

    Node* shelf = root->FindChild("Shelf");
    Node* box = root->FindChild("Box");
    ASSERT_TRUE(shelf && box);
    EXPECT_EQ(main->target.Get(), shelf);
    EXPECT_FALSE(shelf->ActiveSelf());
    EXPECT_TRUE(Math::Approximately(shelf->LocalRotation(), Math::Euler(0, 90, 0)));
    EXPECT_EQ(box->Layer(), Layers::NameToLayer("FindObject"));
    EXPECT_EQ(box->LocalPosition(), (Vector3{5, 0, 0}));

    // The nested instance: its own reference inside it, the outer one into it, the override.
    Node* lid = box->FindChild("Lid");
    auto* lidProbe = lid->GetComponent<Probe>();
    EXPECT_EQ(lidProbe->partner.Get(), box->GetComponent<Probe>());
    EXPECT_EQ(main->partner.Get(), lidProbe);
    EXPECT_EQ(lidProbe->count, 9);
    EXPECT_FALSE(lid->ActiveSelf());

    // Creation for every awake component first, in hierarchy order, then activation.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Awake room partner=lid", "Awake crate", "OnEnable room", "OnEnable crate"}));

    // Each copy is its own tree with its own references.
    Node* second = Instantiate(*room);
    EXPECT_NE(second->GetComponent<Probe>()->partner.Get(), lidProbe);
}

// "static" marks the node it is written on (a plain node, an instance's root, a node reached
// by an override) and no other: children keep their own flag.
TEST_F(PrefabTest, StaticKeyMarksTheNodesItIsWrittenOn) {
    auto level = Prefab::Parse(R"({"root": {"name": "Level", "children": [
        {"name": "Shelf", "static": true, "children": [{"name": "Jar"}]},
        {"name": "Apple", "static": false},
        {"prefab": "Prefabs/Crate", "name": "Box", "static": true},
        {"prefab": "Prefabs/Crate", "name": "Open", "overrides": [{"path": "Lid", "static": true}]}]}})",
                               "level", &resources);
    ASSERT_TRUE(level);
    Node* root = Instantiate(*level);
    ASSERT_NE(root, nullptr);
    struct Expect {
        const char* path;
        bool isStatic;
    };
    for (const Expect& e : {Expect{"Shelf", true}, Expect{"Shelf/Jar", false}, Expect{"Apple", false}, Expect{"Box", true},
                            Expect{"Box/Lid", false}, Expect{"Open", false}, Expect{"Open/Lid", true}}) {
        Node* n = root->Find(e.path);
        ASSERT_NE(n, nullptr) << e.path;
        EXPECT_EQ(n->IsStatic(), e.isStatic) << e.path;
    }
    EXPECT_FALSE(root->IsStatic());
}

TEST_F(PrefabTest, ScenesWakeAllTheirTopNodesAsOneAndKeepPersistentNodes) {
    Node* kept = Node::Create("Kept");
    engine.GetWorld().DontDestroyOnLoad(kept);
    Node::Create("Old");
    ASSERT_TRUE(LoadScene("Prefabs/Level"));
    auto roots = engine.GetWorld().RootNodes();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->Name(), "First");
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->partner.Get(), roots[1]->GetComponent<Probe>());
    EXPECT_EQ(g_log, (std::vector<std::string>{"Awake first partner=second", "Awake second", "OnEnable first", "OnEnable second"}));
    EXPECT_TRUE(kept->IsAlive());

    LogCapture log;
    EXPECT_FALSE(LoadScene("Prefabs/Crate"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "is a prefab, not a scene"));
    EXPECT_EQ(engine.GetWorld().RootNodes().size(), 2u) << "a failed load keeps the old scene";
}

TEST_F(PrefabTest, AsynchronousLoadCompletesOnTheMainThread) {
    auto task = resources.LoadAsync<Prefab>("Prefabs/Crate");
    ASSERT_TRUE(TestSupport::StepUntilDone(engine, task));
    ASSERT_TRUE(task.Result());
    EXPECT_EQ(Instantiate(*task.Result())->Name(), "Crate");
}

TEST_F(PrefabTest, BrokenDocumentsNameTheFileAndThePlaceAndLeaveNothingBehind) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"root": {"name": "x",})", "Prefab 'bad' at line 1, column 23: "},
        {R"({"root": {}, "nodes": []})", "Prefab 'bad' at /: a document holds either"},
        {"{\"root\": {\"position\":\n [1e999, 0, 0]}}", "Prefab 'bad' at line 2, column 3: number overflow parsing '1e999'"},
        {R"({"root": {"components": [{"type": "Nope.Thing"}]}})", "Prefab 'bad' at /root/components/0/type: unknown component type 'Nope.Thing'"},
        {R"({"root": {"components": [{"type": "Engine.Node"}]}})", "'Engine.Node' is not a component type"},
        {R"({"root": {"components": [{"type": "Tests.Prefab.Probe", "fields": {"colour": 1}}]}})",
         "Prefab 'bad' at /root/components/0/fields/colour: Tests.Prefab.Probe has no field 'colour'"},
        {R"({"root": {"components": [{"type": "Tests.Prefab.Probe", "fields": {"mode": "Fly"}}]}})",
         "at /root/components/0/fields/mode: 'Fly' is not a member of Tests.Prefab.eMode"},
        {R"({"root": {"components": [{"type": "Tests.Prefab.Probe", "fields": {"count": "3"}}]}})",
         "at /root/components/0/fields/count: expected a whole number for System.Int32"},
        {R"({"root": {"components": [{"type": "Tests.Prefab.Probe", "fields": {"partner": {"$ref": "ghost"}}}]}})",
         "Prefab 'bad' at /root/components/0/fields/partner: Tests.Prefab.Probe on 'Node', field partner: no node or "
         "component has the id 'ghost'"},
        {R"({"root": {"id": "n", "children": [{"id": "n"}]}})", "Prefab 'bad' at /root/children/0/id: the id 'n' is used twice"},
        {R"({"root": {"layer": "Sky"}})", "Prefab 'bad' at /root/layer: unknown layer \"Sky\""},
        {R"({"root": {"static": "yes"}})", "Prefab 'bad' at /root/static: expected true or false"},
        {R"({"root": {"children": [{"prefab": "Prefabs/Crate", "overrides": [{"path": "Lid", "components": "probe"}]}]}})",
         "Prefab 'bad' at /root/children/0/overrides/0/components: expected an array"},
        {R"({"root": {"children": [{"prefab": "Prefabs/Crate", "overrides": [{"add": {"type": "Tests.Prefab.Probe"}}]}]}})",
         "Prefab 'bad' at /root/children/0/overrides/0/add: expected an array"},
        {R"({"root": {"children": [{"prefab": "Prefabs/Crate", "overrides": [{"path": 3, "active": false}]}]}})",
         "Prefab 'bad' at /root/children/0/overrides/0/path: expected a path to a node of the instance"},
        {R"({"root": {"colour": 1}})", "Prefab 'bad' at /root/colour: unknown key 'colour'"},
        {R"({"root": {"children": [{"prefab": "Prefabs/Missing"}]}})", "Resource 'Prefabs/Missing' was not found"},
        {R"({"root": {"components": [{"type": "Tests.Prefab.Probe", "fields": {"note": {"$asset": "Texts/none"}}}]}})",
         "Prefab 'bad' at /root/components/0/fields/note: Resource 'Texts/none' was not found"},
    };
    for (const auto& c : cases) {
        try {
            Prefab::Parse(c.text, "bad", &resources);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\n  wanted: " << c.message;
        }
    }
    // A tree nested without end (here 20,000 levels in 300 KB), or a value nested a million
    // levels deep, fails at a fixed depth of JSON before it is parsed, instead of running
    // the builder or the field readers off the end of the stack.
    std::string deep = R"({"root": )";
    for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    deep += "}";
    const std::string layer = R"({"root": {"layer": )";
    const std::string field = R"({"root": {"components": [{"type": "Tests.Prefab.Probe", "fields": {"weights": )";
    const std::string million(1'000'000, '[');
    // The bracket that goes past 64 levels, counted from its column (one-based).
    const std::pair<std::string, std::string> deepCases[] = {
        {deep, "line 1, column 457"},
        {layer + million, "line 1, column " + std::to_string(layer.size() + 62 + 1)},
        {field + million, "line 1, column " + std::to_string(field.size() + 59 + 1)},
    };
    for (const auto& [text, place] : deepCases) {
        try {
            Prefab::Parse(text, "deep", &resources);
            ADD_FAILURE() << "no error for a document nested without end";
        } catch (const ResourceError& e) {
            EXPECT_EQ(std::string(e.what()), "Prefab 'deep' at " + place + ": arrays and objects are nested more than 64 levels deep");
        }
    }
    // The parser's message quotes the token it stopped in; a string left open runs to the
    // end of the file, and only an excerpt of it is quoted.
    try {
        Prefab::Parse(R"({"root": {"name": ")" + std::string(2'000'000, 'x'), "open", &resources);
        ADD_FAILURE() << "no error for a string left open";
    } catch (const ResourceError& e) {
        EXPECT_LT(std::string(e.what()).size(), 500u);
        EXPECT_NE(std::string(e.what()).find("bytes in all)"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(engine.GetWorld().RootNodes().empty());
    EXPECT_TRUE(g_log.empty()) << "nothing of a broken document ever woke";

    LogCapture log;
    EXPECT_EQ(resources.Load<Prefab>("Prefabs/Loop"), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Prefab 'Prefabs/Loop' nests itself"));
}
