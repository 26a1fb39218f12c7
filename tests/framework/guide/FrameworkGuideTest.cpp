// The snippets of docs/framework-guide.md, each compiled and checked here so that the
// guide cannot drift from the code. One test per section of the guide, in its order;
// keep a snippet here and its copy in the guide in step when either changes.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/RefReflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/base/KFormat.h"
#include "framework/base/KLogger.h"
#include "framework/core/KEventHandler.h"
#include "framework/core/KEvents.h"
#include "framework/core/KScheduler.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/data/files/KBitMask.h"
#include "framework/data/files/KFile.h"
#include "framework/data/files/SimpleDictionary.h"
#include "framework/data/nrbf/Binder.h"
#include "framework/data/serialization/KSerialization.h"
#include "framework/data/tables/KDataInfo.h"
#include "framework/data/tables/KDataInfoManager.h"
#include "framework/data/workbook/KWorkbook.h"
#include "framework/presentation/KHeadUpDisplay.h"
#include "framework/presentation/KHeadUpDisplayManager.h"
#include "framework/presentation/KInputSystem.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_Loading.h"
#include "framework/presentation/KWindow_MessageBox.h"
#include "tests/framework/data/tables/TableBooks.h"
#include "tests/support/StepFrames.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace Guide {

// --- 1. The engine in one page ------------------------------------------------------

class GuideLamp : public Engine::Behaviour {
public:
    explicit GuideLamp(std::vector<std::string>& log) : _log(log) {}

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { _log.push_back(std::string(hook) + " " + GetNode()->Name()); }
    // Owned by the test, which outlives every node it makes.
    std::vector<std::string>& _log;
};

// --- 2. Routines and tasks ------------------------------------------------------------

class GuideBlinker : public Engine::Behaviour {
public:
    std::vector<int> frames;  // the frame of each step of Blink
    bool ready = false;
    int total = 0;
    bool resumedOnMain = false;

    Engine::Routine Blink() {
        frames.push_back(Engine::Time::FrameCount());
        co_await Engine::WaitForSeconds{0.25f};  // scaled clock
        frames.push_back(Engine::Time::FrameCount());
        co_await Engine::NextFrame{};
        frames.push_back(Engine::Time::FrameCount());
        co_await Engine::WaitUntil{[this] { return ready; }};
        frames.push_back(Engine::Time::FrameCount());
    }

    Engine::Routine Sum(Engine::Task<int> work) {
        total = co_await work;  // resumes in the routine step, on the main thread
        resumedOnMain = Engine::Engine::Current()->Dispatcher().IsMainThread();
    }
};

// --- 3. Reflection --------------------------------------------------------------------

enum class eGuideSize { Small, Medium, Large, Max };
TAMARISK_REFLECT_ENUM(eGuideSize, "Guide.eGuideSize", Small, Medium, Large, Max);

struct GuideCrate {
    std::string Label = "crate";
    std::int32_t Count = 0;
    eGuideSize Size = eGuideSize::Small;
};

TAMARISK_REFLECT_CLASS(GuideCrate, "Guide.GuideCrate") {
    type.ClassAttr("Note", "a box on the shelf")
        .Field("Label", &GuideCrate::Label).Attr("Column", 0)
        .Field("Count", &GuideCrate::Count).Attr("Column", 1)
        .Field("Size", &GuideCrate::Size);
}

// --- 4. Prefabs -----------------------------------------------------------------------

class GuideSign : public Engine::Behaviour {
public:
    std::string Text;
    eGuideSize Size = eGuideSize::Small;
    Engine::Ref<GuideSign> Next;
    std::string seenInAwake;

protected:
    // References between the document's objects are resolved before anything wakes.
    void Awake() override { seenInAwake = Next ? Next->Text : "none"; }
};

TAMARISK_REFLECT_CLASS(GuideSign, "Guide.GuideSign") {
    type.Base<Engine::Behaviour>()
        .Field("Text", &GuideSign::Text)
        .Field("Size", &GuideSign::Size)
        .Field("Next", &GuideSign::Next);
}

// --- 8. Data tables -------------------------------------------------------------------

enum class eGuideTaste { Sweet, Sour, Bitter, Max };
TAMARISK_REFLECT_ENUM(eGuideTaste, "Guide.eGuideTaste", Sweet, Sour, Bitter, Max);

// One row of the sheet "Fruit": row 0 is the header, a key of 0 ends the sheet.
class GuideFruit : public Kvo::KDataInfo {
public:
    std::int32_t Key = 0;
    std::string Name;
    eGuideTaste Taste = eGuideTaste::Sweet;
    Kvo::KDataInfoArray<float> Params;

    bool IsValid() const override { return Key != 0; }
};

TAMARISK_REFLECT_CLASS(GuideFruit, "Guide.GuideFruit") {
    using T = GuideFruit;
    constexpr std::string_view column = Kvo::KDataInfo::ColumnAttribute;
    type.Base<Kvo::KDataInfo>()
        .ClassAttr(Kvo::KDataInfo::SkipRowAttribute, 0)
        .Field("Key", &T::Key).Attr(column, 0)
        .Field("Name", &T::Name).Attr(column, 1)
        .Field("Taste", &T::Taste).Attr(column, 2)
        .Field("Params", &T::Params).Attr(column, 3);
}

class GuideTables : public Kvo::KDataInfoManager {
public:
    std::map<std::int32_t, std::shared_ptr<GuideFruit>> Fruits;
    std::vector<std::int32_t> Order;

    void ImportExcelDatas(const Kvo::KWorkbook& book) override {
        for (const std::shared_ptr<GuideFruit>& fruit : LoadExcelSheet<GuideFruit>(book, "Fruit")) {
            Fruits[fruit->Key] = fruit;
            Order.push_back(fruit->Key);
        }
    }
    // A read builds a new manager; the current one takes its tables over here.
    void CloneDataInfos(Kvo::KDataInfoManager& src) override {
        auto& other = dynamic_cast<GuideTables&>(src);
        Fruits = other.Fruits;
        Order = other.Order;
    }
};

TAMARISK_REFLECT_CLASS(GuideTables, "Guide.GuideTables") {
    type.Base<Kvo::KDataInfoManager>().Field("Fruits", &GuideTables::Fruits).Field("Order", &GuideTables::Order);
}

// --- 9. The serializer ----------------------------------------------------------------

struct GuideSave {
    std::int32_t Stage = 0;
    std::string Player;
    std::vector<std::int32_t> Stars;
};

TAMARISK_REFLECT_CLASS(GuideSave, "Guide.GuideSave") {
    type.Field("Stage", &GuideSave::Stage).Field("Player", &GuideSave::Player).Field("Stars", &GuideSave::Stars);
}

struct GuideUnregistered {
    int x = 0;
};

// --- 10. Files ------------------------------------------------------------------------

Engine::Task<std::string> SaveAndReadBack(std::string path) {
    co_await Kvo::KFile::WriteAllTextAsync(path, "사과=apple", true);
    std::optional<std::string> text = co_await Kvo::KFile::ReadAllTextAsync(path, true);
    co_return text.value_or("(missing)");
}

std::string Colored(Kvo::eLogColor color, const std::string& text) {
    return std::string(Kvo::KLogger::ColorTag(color)) + text + "</color>";
}

}  // namespace Guide

using namespace Guide;

TEST(FrameworkGuideTest, EngineInOnePage) {
    std::vector<std::string> log;  // before the engine: the last OnDestroy lines land here
    Engine::Engine engine(Engine::EngineSettings{.fixedDeltaTime = 0.1f});

    Engine::Node* room = Engine::Node::Create("Room");
    room->SetActive(false);  // build the subtree asleep...
    room->AddComponent<GuideLamp>(log);
    Engine::Node* shelf = Engine::Node::Create("Shelf", room);
    shelf->AddComponent<GuideLamp>(log);
    room->SetActive(true);  // ...then wake it: every Awake first, then every OnEnable
    EXPECT_THAT(log, ElementsAre("Awake Room", "Awake Shelf", "OnEnable Room", "OnEnable Shelf"));

    log.clear();
    engine.Step();  // Start runs before a component's first Update
    EXPECT_THAT(log, ElementsAre("Start Room", "Start Shelf", "Update Room", "Update Shelf"));

    Engine::Ref<GuideLamp> lamp = shelf->GetComponent<GuideLamp>();
    log.clear();
    Engine::Object::Destroy(shelf);  // marked now, destroyed at the end of the next frame
    EXPECT_TRUE(lamp);
    EXPECT_TRUE(shelf->IsDestroying());
    engine.Step();
    EXPECT_FALSE(lamp);  // a Ref reads null once its target is gone
    EXPECT_EQ(lamp.Get(), nullptr);
    EXPECT_TRUE(lamp.WasSet());
    EXPECT_THAT(log, ElementsAre("Update Room", "Update Shelf", "OnDisable Shelf", "OnDestroy Shelf"));
    EXPECT_EQ(room->ChildCount(), 0u);
}

TEST(FrameworkGuideTest, RoutinesAndTasks) {
    Engine::Engine engine(Engine::EngineSettings{.fixedDeltaTime = 0.1f});
    auto* blinker = Engine::Node::Create("Blinker")->AddComponent<GuideBlinker>();

    Engine::RoutineHandle blink = blinker->StartRoutine(blinker->Blink());
    EXPECT_THAT(blinker->frames, ElementsAre(0));  // ran up to its first wait, in the call
    engine.RunFrames(3);                           // t = 0.1, 0.2, 0.3: the 0.25 s wait ends in frame 3
    EXPECT_THAT(blinker->frames, ElementsAre(0, 3));
    engine.RunFrames(3);
    EXPECT_THAT(blinker->frames, ElementsAre(0, 3, 4));  // NextFrame, then waiting on `ready`
    blinker->ready = true;
    engine.Step();
    EXPECT_THAT(blinker->frames, ElementsAre(0, 3, 4, 7));
    EXPECT_FALSE(blink.IsRunning());

    // Deactivating the node ends its routines for good.
    blinker->ready = false;
    blinker->frames.clear();
    blink = blinker->StartRoutine(blinker->Blink());
    blinker->GetNode()->SetActive(false);
    EXPECT_FALSE(blink.IsRunning());
    blinker->GetNode()->SetActive(true);
    engine.RunFrames(5);
    EXPECT_THAT(blinker->frames, ElementsAre(7));

    // Work on the pool; its Task completes on the main thread.
    std::atomic<bool> ranOnWorker{false};
    Engine::Task<int> work = engine.Workers().Run([&] {
        ranOnWorker = !engine.Dispatcher().IsMainThread();
        int sum = 0;
        for (int i = 1; i <= 100; ++i) sum += i;
        return sum;
    });
    blinker->StartRoutine(blinker->Sum(work));
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return blinker->total != 0; }));
    EXPECT_TRUE(ranOnWorker);
    EXPECT_EQ(blinker->total, 5050);
    EXPECT_TRUE(blinker->resumedOnMain);
    EXPECT_EQ(work.Result(), 5050);

    // A failure travels in the task; Forget writes it to the error log.
    Engine::Task<int> broken = engine.Workers().Run([]() -> int { throw std::runtime_error("no such sheet"); });
    Engine::LogCapture capture;
    broken.Forget("Loading the fruit");
    ASSERT_TRUE(TestSupport::StepUntilDone(engine, broken));
    EXPECT_THROW(broken.Result(), std::runtime_error);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "Loading the fruit failed: no such sheet"));
}

TEST(FrameworkGuideTest, Reflection) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Find("Guide.GuideCrate");
    ASSERT_EQ(type, &Engine::TypeOf<GuideCrate>());
    EXPECT_EQ(type->Name(), "GuideCrate");
    EXPECT_EQ(type->Attrs().String("Note"), "a box on the shelf");

    GuideCrate crate;
    const Engine::FieldInfo* count = type->FindField("Count");
    ASSERT_NE(count, nullptr);
    count->Set(&crate, Engine::Value(7));
    EXPECT_EQ(crate.Count, 7);
    EXPECT_EQ(count->Get(&crate).Get<std::int32_t>(), 7);
    EXPECT_EQ(count->Attrs().Int("Column"), 1);
    EXPECT_EQ(type->FindField("Size")->Attrs().Int("Column"), std::nullopt);
    EXPECT_EQ(type->FindField("Missing"), nullptr);
    // Numbers convert only where nothing is lost.
    count->Set(&crate, Engine::Value(std::int16_t{9}));
    EXPECT_EQ(crate.Count, 9);
    EXPECT_THROW(count->Set(&crate, Engine::Value(2.5)), Engine::ValueCastError);

    const Engine::TypeInfo& size = Engine::TypeOf<eGuideSize>();
    EXPECT_EQ(size.EnumName(2), "Large");
    EXPECT_EQ(size.EnumValue("Medium"), 1);
    EXPECT_EQ(size.EnumValue("medium"), std::nullopt);  // letter case counts

    std::vector<std::string> names;
    for (const Engine::FieldInfo& field : type->Fields()) names.emplace_back(field.Name());
    EXPECT_THAT(names, ElementsAre("Label", "Count", "Size"));  // declaration order
}

TEST(FrameworkGuideTest, Prefabs) {
    Engine::Engine engine;
    auto prefab = Engine::Prefab::Parse(R"({"root": {"name": "Signs",
        "components": [{"type": "Guide.GuideSign", "id": "first",
                        "fields": {"Text": "사과", "Size": "Large", "Next": {"$ref": "second"}}}],
        "children": [{"name": "Pear", "components": [{"type": "Guide.GuideSign", "id": "second",
                                                       "fields": {"Text": "배"}}]}]}})",
                                        "guide/signs");
    Engine::Node* signs = Engine::Instantiate(*prefab);

    ASSERT_NE(signs, nullptr);
    auto* first = signs->GetComponent<GuideSign>();
    auto* second = signs->Find("Pear")->GetComponent<GuideSign>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Text, "사과");
    EXPECT_EQ(first->Size, eGuideSize::Large);
    EXPECT_EQ(first->Next, second);
    EXPECT_EQ(first->seenInAwake, "배");
    EXPECT_EQ(prefab->NodeCount(), 2u);

    // A broken document fails as a whole, naming the file and the place in it.
    try {
        Engine::Prefab::Parse(R"({"root": {"components": [{"type": "Guide.GuideSign", "fields": {"Size": "Huge"}}]}})",
                              "guide/broken");
        ADD_FAILURE() << "a broken prefab was accepted";
    } catch (const Engine::ResourceError& error) {
        EXPECT_THAT(error.what(), HasSubstr("guide/broken"));
        EXPECT_THAT(error.what(), HasSubstr("/root/components/0/fields/Size"));
    }
    EXPECT_EQ(engine.GetWorld().RootNodes().size(), 1u);
}

TEST(FrameworkGuideTest, Scheduler) {
    std::vector<std::string> calls;
    Engine::Engine engine;
    Kvo::KScheduler* scheduler = Kvo::KScheduler::Instance();

    auto once = scheduler->Schedule(0.5f, [&] { calls.push_back("once"); });
    auto tick = scheduler->Repeat(0.25f, [&](const std::string& what) { calls.push_back(what); }, std::string("tick"));
    engine.Step(0.25f);
    engine.Step(0.25f);  // both are due: the newer event fires first
    EXPECT_THAT(calls, ElementsAre("tick", "tick", "once"));

    calls.clear();
    tick->Pause();
    engine.Step(0.25f);
    EXPECT_TRUE(calls.empty());
    tick->Resume();
    engine.Step(0.25f);
    EXPECT_THAT(calls, ElementsAre("tick"));

    Kvo::KScheduler::Cancel(tick);  // leaves the list at the next tick
    EXPECT_EQ(tick, nullptr);       // and clears the caller's handle
    calls.clear();
    engine.RunFrames(3);
    engine.Step(0.25f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(once->IsPause());  // a fired one-shot is paused, ready to Play again
}

TEST(FrameworkGuideTest, Events) {
    std::vector<std::string> calls;
    Engine::Engine engine;
    Kvo::KEventHandler::Reset();

    Kvo::KEventHandler::RegisterEvent<int>("OnGuideFound", [&](int key) { calls.push_back(Kvo::Format("found {0}", key)); });
    Kvo::KEventHandler::ExecuteEvent("OnGuideFound", 101);
    Kvo::KEventHandler::ExecuteEvent("OnGuideFound", 101L);  // long is not int: no handler runs
    EXPECT_THAT(calls, ElementsAre("found 101"));

    Engine::Node* apple = Engine::Node::Create("Apple");
    Engine::Node* pear = Engine::Node::Create("Pear");
    Kvo::KEventHandler::RegisterEvent<std::string>(apple, "OnTouched", [&](const std::string& by) {
        calls.push_back("apple touched by " + by);
    });
    Kvo::KEventHandler::ExecuteEvent(pear, "OnTouched", "pupil");  // another target: nothing
    Kvo::KEventHandler::ExecuteEvent(apple, "OnTouched", "pupil");
    EXPECT_THAT(calls, ElementsAre("found 101", "apple touched by pupil"));

    calls.clear();
    Kvo::KEventHandler::ExecuteDelayedEvent("OnGuideFound", 102);  // on the next scheduler tick
    EXPECT_TRUE(calls.empty());
    engine.Step();
    EXPECT_THAT(calls, ElementsAre("found 102"));

    // A raise calls the list it looked up: changes made by a handler count from the next raise.
    calls.clear();
    Kvo::KEventHandler::RegisterEvent("OnGuideClear", Kvo::KEventDelegate::Make([&] {
        calls.push_back("first");
        Kvo::KEventHandler::RegisterEvent("OnGuideClear", Kvo::KEventDelegate::Make([&] { calls.push_back("late"); }));
    }));
    Kvo::KEventHandler::ExecuteEvent("OnGuideClear");
    EXPECT_THAT(calls, ElementsAre("first"));
    Kvo::KEventHandler::ExecuteEvent("OnGuideClear");
    EXPECT_THAT(calls, ElementsAre("first", "first", "late"));
    Kvo::KEventHandler::Reset();
}

TEST(FrameworkGuideTest, LoggingAndFormatting) {
    Engine::LogCapture capture;
    Kvo::KLogger::Write("[Guide] found {0} of {1}", 3, 5);
    Kvo::KLogger::ColorWrite(Kvo::eLogColor::GREEN, "[Guide] cleared in {0:0.0} s", 9.81f);
    Kvo::KLogger::WriteWarning("[Guide] {0} has no picture", "apple");
    Kvo::KLogger::Write(false, "[Guide] only with the flag");
    EXPECT_THAT(capture.Lines(Engine::LogLevel::Info),
                ElementsAre("[Guide] found 3 of 5", "<color=green>[Guide] cleared in 9.8 s</color>"));
    EXPECT_THAT(capture.Lines(Engine::LogLevel::Warning), ElementsAre("[Guide] apple has no picture"));

    // A bad pattern never takes the caller down: the line goes out as written, with a warning.
    capture.Clear();
    Kvo::KLogger::Write("[Guide] {1}", 1);
    EXPECT_THAT(capture.Lines(Engine::LogLevel::Info), ElementsAre("[Guide] {1}"));
    EXPECT_EQ(capture.Lines(Engine::LogLevel::Warning).size(), 1u);

    EXPECT_EQ(Kvo::Format("02. Levels/GameLevel{0:00}-{1:00}", 3, 12), "02. Levels/GameLevel03-12");
    EXPECT_EQ(Kvo::Format("{0:0.0} kcal", 52.04), "52.0 kcal");
    EXPECT_EQ(Kvo::Format("{0}/{1} {2}", 1, 2.5f, true), "1/2.5 True");
    EXPECT_THROW(Kvo::Format("{1}", 1), Kvo::FormatError);
}

TEST(FrameworkGuideTest, DataTables) {
    const Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(TableTest::Workbook(
        "Fruit", {{"Key", "Name", "Taste", "Params"},
                  {"101", "사과", "Sweet", "52#0.5"},
                  {"102", "레몬", "Sour", "29"},
                  {"0", "(end of the table)", "Sweet", "0"},
                  {"103", "never read", "Bitter", ""}}));

    Engine::LogCapture capture;
    std::vector<std::uint8_t> block;
    {
        GuideTables baker;  // what the table tool does: workbook in, binary block out
        baker.ImportExcelDatas(book);
        block = baker.ToBinaryDataInfos();
    }
    EXPECT_THAT(capture.AllLines(), ElementsAre(Colored(Kvo::eLogColor::BLUE, "[Excel]Load [Fruit]-2Rows")));

    GuideTables tables;  // the newest manager is the current one
    ASSERT_EQ(Kvo::KDataInfoManager::Instance(), &tables);
    tables.ReadAllBinaryDataInfos(block);
    ASSERT_EQ(tables.Fruits.size(), 2u);
    const GuideFruit& apple = *tables.Fruits.at(101);
    EXPECT_EQ(apple.Name, "사과");
    EXPECT_EQ(apple.Taste, eGuideTaste::Sweet);
    EXPECT_THAT(apple.Params, ElementsAre(52.0f, 0.5f));
    EXPECT_EQ(tables.Fruits.at(102)->Taste, eGuideTaste::Sour);
    EXPECT_THAT(tables.Order, ElementsAre(101, 102));

    // A damaged block fails and leaves the tables as they were.
    const std::vector<std::uint8_t> cut(block.begin(), block.begin() + static_cast<long>(block.size() / 2));
    EXPECT_THROW(tables.ReadAllBinaryDataInfos(cut), Kvo::SerializationError);
    EXPECT_EQ(tables.Fruits.size(), 2u);

    // The JSON form has public lists and values, but no maps.
    TestSupport::TempFolder folder;
    tables.WriteAllJsonFile(folder / "tables.json");
    const nlohmann::json json = nlohmann::json::parse(Kvo::KFile::ReadAllText(folder / "tables.json"));
    EXPECT_EQ(json.at("Order"), nlohmann::json::parse("[101, 102]"));
    EXPECT_FALSE(json.contains("Fruits"));
}

TEST(FrameworkGuideTest, Serializer) {
    GuideSave save;
    save.Stage = 3;
    save.Player = "민지";
    save.Stars = {3, 2, 0};

    const std::vector<std::uint8_t> bytes = Kvo::KSerialization::SerializeToBytes(Engine::TypeOf<GuideSave>(), &save);
    std::shared_ptr<GuideSave> back = Kvo::KSerialization::Deserialize<GuideSave>(std::span<const std::uint8_t>(bytes));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Stage, 3);
    EXPECT_EQ(back->Player, "민지");
    EXPECT_THAT(back->Stars, ElementsAre(3, 2, 0));
    EXPECT_EQ(Kvo::Nrbf::Binder::TypeName(Engine::TypeOf<GuideSave>()), "Guide.GuideSave");
    EXPECT_EQ(Kvo::Nrbf::Binder::LibraryName(Engine::TypeOf<GuideSave>()), Kvo::Nrbf::Binder::DefaultLibrary);

    // Only registered classes are ever made: a stream that names another class is refused.
    std::vector<std::uint8_t> renamed = bytes;
    const std::string name = "Guide.GuideSave";
    auto at = std::search(renamed.begin(), renamed.end(), name.begin(), name.end());
    ASSERT_NE(at, renamed.end());
    std::copy_n(std::string("Guide.GuideEvil").begin(), name.size(), at);
    try {
        Kvo::KSerialization::Deserialize(std::span<const std::uint8_t>(renamed));
        ADD_FAILURE() << "an unknown class was made";
    } catch (const Kvo::SerializationError& error) {
        EXPECT_THAT(error.what(), HasSubstr("the class 'Guide.GuideEvil' is not known to this program"));
    }

    // Cut input fails with the offset where the stream broke.
    try {
        Kvo::KSerialization::Deserialize<GuideSave>(std::span<const std::uint8_t>(bytes.data(), bytes.size() - 3));
        ADD_FAILURE() << "a cut stream was read";
    } catch (const Kvo::SerializationError& error) {
        ASSERT_TRUE(error.Offset().has_value());
        EXPECT_THAT(error.what(), HasSubstr("at byte offset " + std::to_string(*error.Offset())));
        EXPECT_LE(*error.Offset(), bytes.size());
    }

    // A type without a binary form is refused on writing.
    GuideUnregistered loose;
    EXPECT_THROW(Kvo::KSerialization::SerializeToBytes(Engine::TypeOf<GuideUnregistered>(), &loose),
                 Kvo::SerializationError);
}

TEST(FrameworkGuideTest, Files) {
    Engine::Engine engine;
    TestSupport::TempFolder folder;

    Kvo::KFile::WriteAllText(folder / "note.txt", "안녕\n");
    EXPECT_EQ(Kvo::KFile::ReadAllText(folder / "note.txt"), "안녕\n");
    EXPECT_TRUE(Kvo::KFile::Exists(folder / "note.txt"));
    EXPECT_FALSE(Kvo::KFile::Exists(folder / "missing.txt"));

    Engine::Task<std::string> task = SaveAndReadBack(folder / "async.txt");
    EXPECT_FALSE(task.IsDone());  // the file work runs on a worker...
    ASSERT_TRUE(TestSupport::StepUntilDone(engine, task));
    EXPECT_EQ(task.Result(), "사과=apple");  // ...and comes back in a later frame, on the main thread

    const std::string oldDataPath = Kvo::KFile::DataPath();
    Kvo::KFile::SetDataPath(folder.Path().string());
    Kvo::SimpleDictionary options;
    options.Set("Volume", "0.5");
    options.Set("Stage", "3");
    options.Set("Volume", "0.75");  // replaces, keeps its place
    options.Save("options.txt");    // under KFile::DataPath()
    Kvo::KFile::SetDataPath(oldDataPath);
    EXPECT_EQ(Kvo::KFile::ReadAllText(folder / "options.txt"), "Volume=0.75\nStage=3\n");

    Kvo::SimpleDictionary loaded;
    loaded.Load(folder / "options.txt");  // the path as given
    EXPECT_EQ(loaded.GetFloat("Volume"), 0.75f);
    EXPECT_EQ(loaded.GetInt("Stage"), 3);
    EXPECT_EQ(loaded.GetInt("Missing"), 0);  // zero values, never a failure
    EXPECT_EQ(loaded.Count(), 2);

    std::int32_t flags = 0;
    Kvo::KBitMask::SetMask(flags, 0b0101);
    Kvo::KBitMask::UnsetMask(flags, 0b0001);
    EXPECT_EQ(flags, 0b0100);
    EXPECT_TRUE(Kvo::KBitMask::IsMaskSet(flags, 0b0100));
    EXPECT_FALSE(Kvo::KBitMask::IsMaskSet(flags, 0b0110));
    EXPECT_FALSE(Kvo::KBitMask::IsMaskSet(flags, 0));  // 0 names no bit
}

// Section 11: the snippets as written, on the framework's own templates.
Engine::Task<> GuideWindows(Engine::Node* apple, std::string& progressText, std::vector<std::string>& seen) {
    auto* windows = Kvo::KWindowManager::Instance();
    windows->OpenWindow<Kvo::KWindow_Loading>();
    Kvo::KWindow_Loading* loading = co_await windows->OpenWindowAsync<Kvo::KWindow_Loading>();
    loading->SetProgress(0.456f);
    progressText = loading->LoadingPercent ? loading->LoadingPercent->GetText() : "";
    windows->ShowMessageBox(Kvo::eMessageBoxType::YESNO, "다시 할까요?", [](Kvo::eMessageBoxButton) {});
    windows->FadeOutIn(1.0f, [&seen] { seen.push_back("black"); });
    windows->CloseWindow<Kvo::KWindow_Loading>();

    auto* huds = Kvo::KHeadUpDisplayManager::Instance();
    huds->SetTemplatePrefix("01. Gui/03. HeadUpDisplay/");
    Kvo::KHeadUpDisplay* found = co_await huds->MakeHud(Kvo::eHudType::Overlay2D, "Hud_O", apple);
    found->Timer = 1.0f;
    seen.push_back("marker");
}

TEST(FrameworkGuideTest, WindowsAndHeadUpDisplays) {
    Engine::Engine engine(Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"},
                          std::make_unique<Engine::NullPlatform>(Engine::Vector2{1920, 1080}));
    Engine::UI::UISystem::SetScreenSize({1920, 1080});
    Kvo::KAssetManager::Reset();
    Kvo::KAssetManager::SetDefaultAssetType(Kvo::eAssetType::EngineResources);
    Kvo::KWindow_base::SetGuiPath("01. Gui/Prefabs/");
    Engine::Node* camera = Engine::Node::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Engine::Camera>();
    Engine::Node* canvas = Engine::Node::Create("Canvas");
    canvas->AddComponent<Engine::UI::RectTransform>();
    canvas->AddComponent<Engine::UI::Canvas>();
    canvas->AddComponent<Engine::UI::CanvasScaler>();
    canvas->AddComponent<Kvo::KWindowManager>();
    canvas->AddComponent<Kvo::KHeadUpDisplayManager>();
    Engine::Node* apple = Engine::Node::Create("Apple");
    apple->SetPosition({0, 0, 5});
    engine.Step();

    std::string progress;
    std::vector<std::string> seen;
    auto task = GuideWindows(apple, progress, seen);
    ASSERT_TRUE(TestSupport::StepUntilDone(engine, task));
    task.Result();
    EXPECT_EQ(progress, "46 %");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "marker"), seen.end());
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return std::find(seen.begin(), seen.end(), "black") != seen.end(); }));
    // The message box loads on its own: the test ends once it is there, not with its load
    // still in flight (a load the engine's end cuts off leaves its frame behind).
    ASSERT_TRUE(TestSupport::StepUntil(engine, [] { return Kvo::KWindowManager::Instance()->FindWindow<Kvo::KWindow_MessageBox>() != nullptr; }));
    Kvo::KWindow_base::SetGuiPath("");
    Kvo::KAssetManager::Reset();
    Engine::UI::UISystem::Shutdown();
}

namespace Guide {

// Section 12: what the scene sees of a tap on a button and of one beside it.
class GuidePoller : public Engine::Behaviour {
public:
    int presses = 0;

protected:
    void Update() override {
        if (Engine::Input::GetSceneButtonDown()) presses += 1;  // not a press on a button
    }
};

}  // namespace Guide

TEST(FrameworkGuideTest, InputOnePath) {
    Kvo::KEventHandler::Reset();
    Engine::Engine engine(Engine::EngineSettings{}, std::make_unique<Engine::NullPlatform>(Engine::Vector2{1920, 1080}));
    Engine::UI::UISystem::SetScreenSize({1920, 1080});
    Engine::Node* canvas = Engine::Node::Create("Canvas");
    canvas->AddComponent<Engine::UI::Canvas>();
    Engine::Node::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
    Engine::Node* buttonNode = Engine::Node::Create("Button", canvas);
    auto* rect = buttonNode->AddComponent<Engine::UI::RectTransform>();
    rect->SetSizeDelta({400, 200});  // centred: 760-1160 by 440-640
    buttonNode->AddComponent<Engine::UI::Image>();
    int clicks = 0;
    buttonNode->AddComponent<Engine::UI::Button>()->onClick.AddListener([&] { ++clicks; });
    Engine::Node::Create("Input")->AddComponent<Kvo::KInputSystem>();
    auto* poller = Engine::Node::Create("Poller")->AddComponent<Guide::GuidePoller>();
    std::vector<Engine::Vector3> picks;
    int& presses = poller->presses;

    Kvo::KEventHandler::RegisterEvent<>(Kvo::KEvents::OnTouchClick, [&] {
        const Engine::Vector3 at = Kvo::KInputSystem::MousePosition();
        picks.push_back(at);  // cast a ray through `at` here
    });
    engine.Step();

    auto tap = [&](Engine::Vector2 at) {
        Engine::Input::QueuePointerDown(at);
        engine.Step();
        Engine::Input::QueuePointerUp(at);
        engine.Step();
    };
    tap({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(picks.empty()) << "the button took the tap";
    EXPECT_EQ(presses, 0);
    tap({300, 300});
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], Engine::Vector3(300, 300, 0));
    EXPECT_EQ(presses, 1);
    Kvo::KEventHandler::Reset();
    Engine::UI::UISystem::Shutdown();
}
