// The object-graph binder and KSerialization: byte identity with the platform's own
// streams, round trips of a table owner, shared references and cycles, surrogates,
// and hostile or wrong-class streams.
#include "tests/support/BinderMirror.h"
#include "tests/support/FileBytes.h"

#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/Encoder.h"
#include "framework/data/serialization/KSerialization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace Kvo::BinderTest {
namespace {

std::vector<std::uint8_t> Fixture(const std::string& name) {
    return TestSupport::ReadBytes(std::filesystem::path(TAMARISK_FIXTURES) / "nrbf" / "binder" / name);
}

struct Plain {
    std::int32_t A = 0;
    std::vector<std::int32_t> Numbers;
    std::map<std::string, std::int32_t> Counts;
};
struct Point {
    std::int32_t X = 0, Y = 0;
};
struct Holder {
    Point At;
    std::vector<Point> Path;
};
struct Loop {
    std::vector<Loop> Children;
};
struct Unregistered {
    int x = 0;
};
struct HasHandle {
    Unregistered* Raw = nullptr;
};

TAMARISK_REFLECT_CLASS(Plain, "Kvo.BinderTest.Plain") {
    type.Field("A", &Plain::A).Field("Numbers", &Plain::Numbers).Field("Counts", &Plain::Counts);
}
TAMARISK_REFLECT_CLASS(Point, "Kvo.BinderTest.Point") {
    type.ClassAttr(Nrbf::Binder::ValueTypeAttribute).Field("X", &Point::X).Field("Y", &Point::Y);
}
TAMARISK_REFLECT_CLASS(Holder, "Kvo.BinderTest.Holder") { type.Field("At", &Holder::At).Field("Path", &Holder::Path); }
TAMARISK_REFLECT_CLASS(Loop, "Kvo.BinderTest.Loop") { type.Field("Children", &Loop::Children); }

void ExpectSameItem(const Item& a, const Item& b) {
    EXPECT_EQ(a._guid, b._guid);
    EXPECT_EQ(a.Key, b.Key);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(std::vector<float>(a.Weights), std::vector<float>(b.Weights));
    EXPECT_EQ(a.Ratios, b.Ratios);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.Offset, b.Offset);
    EXPECT_EQ(a.Turn, b.Turn);
    EXPECT_EQ(a.Tint, b.Tint);
    EXPECT_EQ(a.Mark, b.Mark);
}

TEST(BinderTest, WritesTheTableOwnerByteForByteAsThePlatformDoes) {
    const Table table = MakeTable(5);
    EXPECT_EQ(KSerialization::GetBinaryFormatter().Serialize(table), Fixture("table.bin"));
}

TEST(BinderTest, ReadsThePlatformsTableIntoCxxObjects) {
    auto table = KSerialization::Deserialize<Table>(std::span<const std::uint8_t>(Fixture("table.bin")));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->Items.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(table->Items.at(1000 + i));
        ExpectSameItem(*table->Items.at(1000 + i), *MakeItem(i));
    }
}

// The platform's formatter set to write member types only where its own reader could
// not tell them (TypesWhenNeeded) leaves primitive members as bare bytes; the binder
// takes their types from the registered classes.
TEST(BinderTest, ReadsATableWrittenWithoutMemberTypesWhereTheClassTellsThem) {
    const std::vector<std::uint8_t> bytes = Fixture("table_types_when_needed.bin");
    auto table = KSerialization::Deserialize<Table>(std::span<const std::uint8_t>(bytes));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->Items.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(table->Items.at(1000 + i));
        ExpectSameItem(*table->Items.at(1000 + i), *MakeItem(i));
    }

    // A reader that does not know the classes says what the stream is.
    try {
        Nrbf::Decode(bytes);
        ADD_FAILURE() << "bare primitive members were read as records";
    } catch (const SerializationError& e) {
        EXPECT_NE(std::string(e.what()).find("without member types, as the formatter's TypesWhenNeeded form does"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("System.Collections.Generic.KeyValuePair`2"), std::string::npos)
            << e.what();
        EXPECT_TRUE(e.Offset().has_value());
    }
}

TEST(BinderTest, TableRoundTripsThroughStreamsAndWriters) {
    const Table table = MakeTable(40);
    std::stringstream stream;
    KSerialization::Serialize(stream, table);
    auto back = KSerialization::Deserialize<Table>(stream);
    ASSERT_EQ(back->Items.size(), 40u);
    for (const auto& [key, item] : table.Items) ExpectSameItem(*back->Items.at(key), *item);

    std::vector<std::uint8_t> buffer;
    KBinaryWriter writer(buffer);
    KSerialization::Serialize(writer, table);
    KBinaryReader reader(buffer);
    EXPECT_EQ(KSerialization::Deserialize<Table>(reader)->Items.size(), 40u);
}

TEST(BinderTest, SharedReferencesAndCyclesComeBackAsOneObjectEach) {
    auto a = std::make_shared<Node>(), b = std::make_shared<Node>(), c = std::make_shared<Node>();
    a->Name = "a", b->Name = "b", c->Name = "c";
    a->Next = b, b->Next = c, c->Next = a, a->Other = c, b->Other = c;
    const auto bytes = KSerialization::GetBinaryFormatter().Serialize(*a);
    EXPECT_EQ(bytes, Fixture("ring.bin"));
    a->Next.reset();  // break our own ring so that it is freed
    b->Next.reset();
    c->Next.reset();

    auto back = KSerialization::Deserialize<Node>(std::span<const std::uint8_t>(bytes));
    ASSERT_TRUE(back && back->Next && back->Next->Next);
    EXPECT_EQ(back->Name + back->Next->Name + back->Next->Next->Name, "abc");
    EXPECT_EQ(back->Next->Next->Next.get(), back.get());
    EXPECT_EQ(back->Other, back->Next->Next);
    EXPECT_EQ(back->Next->Other, back->Other);
    back->Next->Next->Next.reset();
}

TEST(BinderTest, Vector3SurrogateWritesMembersXYZAndReadsThemBack) {
    const Engine::Vector3 v{1.5f, -2.25f, 1e-3f};
    const auto bytes = KSerialization::GetBinaryFormatter().Serialize(v);
    const Nrbf::Stream stream = Nrbf::Decode(bytes);
    const auto* root = stream.Root().AsClass();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->layout->name, "Engine.Vector3");
    EXPECT_EQ(root->layout->memberNames, (std::vector<std::string>{"x", "y", "z"}));
    for (const auto& type : root->layout->memberTypes) EXPECT_EQ(type, Nrbf::MemberType::Primitive(Nrbf::ePrimitiveType::Single));
    EXPECT_EQ(*KSerialization::Deserialize<Engine::Vector3>(std::span<const std::uint8_t>(bytes)), v);
}

TEST(BinderTest, SurrogateMemberNamesOfAllFiveValueTypes) {
    Item item = *MakeItem(3);
    const Nrbf::Stream stream = Nrbf::Decode(KSerialization::GetBinaryFormatter().Serialize(item));
    std::map<std::string, std::vector<std::string>> seen;
    for (const auto& object : stream.objects)
        if (const auto* c = object.AsClass(); c && c->layout->name.rfind("Engine.", 0) == 0)
            seen[c->layout->name] = c->layout->memberNames;
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Engine.Vector2", {"x", "y"}},       {"Engine.Vector3", {"x", "y", "z"}}, {"Engine.Quaternion", {"x", "y", "z", "w"}},
        {"Engine.Color", {"r", "g", "b", "a"}}, {"Engine.Color32", {"r", "g", "b", "a"}}};
    EXPECT_EQ(seen, expected);
}

TEST(BinderTest, MemberNamesFollowThePlatformForBaseFields) {
    std::vector<std::string> names;
    for (const auto& field : Nrbf::Binder::SerializedFields(Engine::TypeOf<Item>())) names.push_back(field.name);
    EXPECT_EQ(names.back(), "RecordBase+<Guid>k__BackingField");
    EXPECT_EQ(names.front(), "Key");
}

TEST(BinderTest, ListsMapsAndValueTypesRoundTrip) {
    Plain plain;
    plain.A = 7;
    plain.Numbers = {3, 1, 4, 1, 5};
    plain.Counts = {{"apple", 3}, {"배", 5}};
    auto back = KSerialization::Deserialize<Plain>(std::span<const std::uint8_t>(KSerialization::GetBinaryFormatter().Serialize(plain)));
    EXPECT_EQ(back->A, 7);
    EXPECT_EQ(back->Numbers, plain.Numbers);
    EXPECT_EQ(back->Counts, plain.Counts);

    Holder holder;
    holder.At = {1, 2};
    holder.Path = {{3, 4}, {5, 6}, {7, 8}};
    const auto bytes = KSerialization::GetBinaryFormatter().Serialize(holder);
    auto again = KSerialization::Deserialize<Holder>(std::span<const std::uint8_t>(bytes));
    EXPECT_EQ(again->At.Y, 2);
    ASSERT_EQ(again->Path.size(), 3u);
    EXPECT_EQ(again->Path[2].X, 7);
    // A struct is written in place: its record has a negative id.
    const Nrbf::Stream stream = Nrbf::Decode(bytes);
    const auto& at = stream.At(std::get<Nrbf::ObjectRef>(stream.Root().AsClass()->values[0]));
    EXPECT_TRUE(at.nested);
}

TEST(BinderTest, EmptyCollectionsTakeThePlatformsShape) {
    Plain plain;
    const Nrbf::Stream stream = Nrbf::Decode(KSerialization::GetBinaryFormatter().Serialize(plain));
    const auto& counts = stream.At(std::get<Nrbf::ObjectRef>(stream.Root().AsClass()->values[2]));
    // An empty Dictionary has no KeyValuePairs member and no buckets.
    EXPECT_EQ(counts.AsClass()->layout->memberNames, (std::vector<std::string>{"Version", "Comparer", "HashSize"}));
    EXPECT_EQ(std::get<std::int32_t>(counts.AsClass()->values[2]), 0);
    auto back = KSerialization::Deserialize<Plain>(std::span<const std::uint8_t>(Nrbf::Encode(stream)));
    EXPECT_TRUE(back->Numbers.empty());
    EXPECT_TRUE(back->Counts.empty());
}

TEST(BinderTest, AnotherClassThanAskedForIsAnInvalidCast) {
    const auto bytes = KSerialization::GetBinaryFormatter().Serialize(MakeTable(1));
    EXPECT_THROW(KSerialization::Deserialize<Node>(std::span<const std::uint8_t>(bytes)), InvalidCastError);
    // The untyped form gives the object with its own class.
    const KSerializedObject object = KSerialization::Deserialize(std::span<const std::uint8_t>(bytes));
    EXPECT_EQ(object.type, &Engine::TypeOf<Table>());
    EXPECT_THROW(object.As<Item>(), InvalidCastError);
    EXPECT_EQ(object.As<Table>()->Items.size(), 1u);
}

// Streams that must fail with a SerializationError naming where, never crash.
Nrbf::Stream TableStream() { return Nrbf::Decode(KSerialization::GetBinaryFormatter().Serialize(MakeTable(2))); }

Nrbf::ClassObject& ClassNamed(Nrbf::Stream& stream, std::string_view name) {
    for (auto& object : stream.objects)
        if (auto* c = object.AsClass(); c && c->layout->name == name) return *c;
    throw std::logic_error("no such class in the stream");
}

TEST(BinderTest, HostileStreamsFailWithTheObjectOrOffset) {
    struct Case {
        const char* what;
        std::function<void(Nrbf::Stream&)> damage;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"unknown root class",
         [](Nrbf::Stream& s) {
             auto layout = std::make_shared<Nrbf::ClassLayout>(*s.Root().AsClass()->layout);
             layout->name = "System.Diagnostics.Process";
             s.At(s.root).AsClass()->layout = layout;
         },
         "is not known to this program"},
        {"wrong class in a shared field",
         [](Nrbf::Stream& s) {
             auto& item = ClassNamed(s, "Kvo.BinderTest.Item");
             auto layout = std::make_shared<Nrbf::ClassLayout>(*item.layout);
             layout->name = "Kvo.BinderTest.Node";
             item.layout = layout;
         },
         "Kvo.BinderTest.Node"},
        {"primitive of another type",
         [](Nrbf::Stream& s) {
             auto& item = ClassNamed(s, "Kvo.BinderTest.Item");
             item.values[0] = 1.5f;
         },
         "member 'Key': expected Int32, found Single"},
        {"missing member",
         [](Nrbf::Stream& s) {
             auto& item = ClassNamed(s, "Kvo.BinderTest.Item");
             auto layout = std::make_shared<Nrbf::ClassLayout>(*item.layout);
             layout->memberNames[1] = "Nom";
             item.layout = layout;
         },
         "member 'Name' was not found"},
        {"list size beyond its items",
         [](Nrbf::Stream& s) {
             for (auto& object : s.objects)
                 if (auto* c = object.AsClass(); c && c->layout->name.rfind("System.Collections.Generic.List`1", 0) == 0)
                     c->values[1] = std::int32_t{1000};
         },
         "member '_size' is 1000"},
        {"duplicate dictionary key",
         [](Nrbf::Stream& s) {
             for (auto& object : s.objects)
                 if (auto* c = object.AsClass(); c && c->layout->name.rfind("System.Collections.Generic.KeyValuePair", 0) == 0)
                     c->values[0] = std::int32_t{1};
         },
         "an item with the same key has already been added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Nrbf::Stream stream = TableStream();
        c.damage(stream);
        try {
            KSerialization::GetBinaryFormatter().FromStream(stream, &Engine::TypeOf<Table>());
            ADD_FAILURE() << "no error";
        } catch (const SerializationError& error) {
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("Object #"), std::string::npos) << error.what();
        }
    }
}

TEST(BinderTest, CutAndGarbledBytesFailWithAnOffset) {
    const auto bytes = KSerialization::GetBinaryFormatter().Serialize(MakeTable(3));
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{17}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        try {
            KSerialization::Deserialize<Table>(std::span<const std::uint8_t>(bytes.data(), cut));
            ADD_FAILURE() << "no error";
        } catch (const SerializationError& error) {
            EXPECT_TRUE(error.Offset().has_value()) << error.what();
        }
    }
    // Flipping any one byte gives an error or some table, never a crash.
    for (std::size_t i = 0; i < bytes.size(); i += 7) {
        auto damaged = bytes;
        damaged[i] ^= 0x5A;
        try {
            KSerialization::Deserialize<Table>(std::span<const std::uint8_t>(damaged));
        } catch (const SerializationError&) {
        } catch (const InvalidCastError&) {
        }
    }
}

TEST(BinderTest, AValueHeldInPlaceThatContainsItselfIsRefused) {
    // Loop.Children refers back to the list that holds it.
    Loop loop;
    loop.Children.resize(1);
    Nrbf::Stream stream = Nrbf::Decode(KSerialization::GetBinaryFormatter().Serialize(loop));
    const auto rootList = std::get<Nrbf::ObjectRef>(stream.Root().AsClass()->values[0]);
    for (auto& object : stream.objects)
        if (auto* c = object.AsClass(); c && c->layout->name == "Kvo.BinderTest.Loop" && &object != &stream.Root())
            c->values[0] = rootList;
    EXPECT_THROW(KSerialization::GetBinaryFormatter().FromStream(stream, &Engine::TypeOf<Loop>()), SerializationError);
}

TEST(BinderTest, TypesWithoutABinaryFormAreRefusedWhenWriting) {
    Unregistered raw;
    HasHandle handle{&raw};
    EXPECT_THROW(KSerialization::GetBinaryFormatter().Serialize(raw), SerializationError);
    EXPECT_THROW(KSerialization::GetBinaryFormatter().Serialize(handle), SerializationError);
}

}  // namespace
}  // namespace Kvo::BinderTest
