// KUtil's wrappers: binary files, the 1 MiB serializable stream, XML and JSON.
#include "tests/support/BinderMirror.h"

#include "framework/data/serialization/KUtilSerialization.h"
#include "framework/util/KUtil.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>


namespace Kvo::BinderTest {
namespace {

struct Settings {
    std::int32_t Count = 0;
    bool On = false;
    std::string Title;
    std::vector<float> Values;
    eKind Kind = eKind::Fruit;
    std::unordered_map<std::int32_t, std::int32_t> Lookup;
};

struct Record {
    std::int32_t Count = 0;
    bool On = false;
    std::string Title;
    std::vector<float> Values;
    eKind Kind = eKind::Fruit;
    std::shared_ptr<Record> Child;
};

TAMARISK_REFLECT_CLASS(Record, "Kvo.BinderTest.Record") {
    type.Field("Count", &Record::Count)
        .Field("On", &Record::On)
        .Field("Title", &Record::Title)
        .Field("Values", &Record::Values)
        .Field("Kind", &Record::Kind)
        .Field("Child", &Record::Child);
}

TAMARISK_REFLECT_CLASS(Settings, "Kvo.BinderTest.Settings") {
    type.Field("Count", &Settings::Count)
        .Field("On", &Settings::On)
        .Field("Title", &Settings::Title)
        .Field("Values", &Settings::Values)
        .Field("Kind", &Settings::Kind)
        .Field("Lookup", &Settings::Lookup);
}

class KUtilSerializationTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return _folder / name; }
    TestSupport::TempFolder _folder{"kutil-serialization"};
    const std::filesystem::path& _dir = _folder.Path();
};

TEST_F(KUtilSerializationTest, BinaryFilesRoundTripAndAMissingFileGivesNone) {
    const Table table = MakeTable(3);
    ASSERT_TRUE(KUtil::SerializeBinary(PathOf("table.bin"), table));
    auto back = KUtil::DeserializeBinary<Table>(PathOf("table.bin"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Items.at(1002)->Name, "아이템 2");
    EXPECT_EQ(KUtil::DeserializeBinary<Table>(PathOf("missing.bin")), nullptr);
    EXPECT_THROW(KUtil::DeserializeBinary<Node>(PathOf("table.bin")), InvalidCastError);
    // The file layer reports a file that cannot be made as an error of its own.
    EXPECT_THROW(KUtil::SerializeBinary((_dir / "no-such-folder" / "x.bin").string(), table), std::runtime_error);
}

TEST_F(KUtilSerializationTest, SerializableStreamIsItsWholeZeroPaddedBuffer) {
    const Table table = MakeTable(2);
    const auto buffer = KUtil::MakeSerializableWriter([&table](KBinaryWriter& writer) { KSerialization::Serialize(writer, table); });
    EXPECT_EQ(buffer.size(), KUtil::SerializableStreamCapacity);
    const auto exact = KSerialization::GetBinaryFormatter().Serialize(table);
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), buffer.begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(exact.size()), buffer.end(),
                            [](std::uint8_t b) { return b == 0; }));
    // The padding after the graph does not disturb reading it back.
    std::shared_ptr<Table> back;
    KUtil::MakeDeserializableReader(buffer, [&back](KBinaryReader& reader) { back = KSerialization::Deserialize<Table>(reader); });
    EXPECT_EQ(back->Items.size(), 2u);

    // Past the capacity the buffer doubles.
    const auto grown = KUtil::MakeSerializableStream([](std::ostream& out) {
        const std::string block(KUtil::SerializableStreamCapacity + 1, 'x');
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    });
    EXPECT_EQ(grown.size(), 2 * KUtil::SerializableStreamCapacity);
}

TEST_F(KUtilSerializationTest, XmlTakesTheSerializersShapeAndRoundTrips) {
    Record record;
    record.Count = 3;
    record.On = true;
    record.Title = "제목 <&>";
    record.Values = {0.5f, 2};
    record.Kind = eKind::Meat;
    record.Child = std::make_shared<Record>();
    record.Child->Count = 4;
    KUtil::SerializeXML(PathOf("r.xml"), record);
    const std::string xml = KUtil::ToXml(Engine::TypeOf<Record>(), &record);
    for (const char* fragment : {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<Record xmlns:xsi=", "<Count>3</Count>",
                                 "<On>true</On>", "<Title>제목 &lt;&amp;&gt;</Title>", "<float>0.5</float>",
                                 "<float>2</float>", "<Kind>Meat</Kind>", "<Child>"})
        EXPECT_NE(xml.find(fragment), std::string::npos) << fragment << "\n" << xml;
    auto back = KUtil::DeserializeXML<Record>(PathOf("r.xml"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Title, record.Title);
    EXPECT_EQ(back->Values, record.Values);
    EXPECT_EQ(back->Kind, eKind::Meat);
    ASSERT_TRUE(back->Child);
    EXPECT_EQ(back->Child->Count, 4);
    EXPECT_EQ(KUtil::DeserializeXML<Record>(PathOf("missing.xml")), nullptr);

    Settings settings;  // a map has no XML form
    EXPECT_THROW(KUtil::SerializeXML(PathOf("s.xml"), settings), SerializationError);
    record.Child->Child = record.Child;  // nor has a cycle
    EXPECT_THROW(KUtil::ToXml(Engine::TypeOf<Record>(), &record), SerializationError);
    record.Child->Child.reset();
    Record target;
    EXPECT_THROW(KUtil::FromXml("<Record><Count>x</Count></Record>", Engine::TypeOf<Record>(), &target), SerializationError);
    EXPECT_THROW(KUtil::FromXml("<Other/>", Engine::TypeOf<Record>(), &target), InvalidCastError);
    EXPECT_THROW(KUtil::FromXml("<Record>", Engine::TypeOf<Record>(), &target), SerializationError);
}

TEST_F(KUtilSerializationTest, JsonUsesPublicFieldsEnumNumbersAndNoMaps) {
    Settings settings;
    settings.Count = 3;
    settings.Title = "t";
    settings.Values = {1.5f};
    settings.Kind = eKind::Vegetable;
    settings.Lookup = {{1, 2}};
    const std::string json = KUtil::ToJson(settings);
    EXPECT_EQ(json, R"({"Count":3,"On":false,"Title":"t","Values":[1.5],"Kind":1})");
    auto back = KUtil::FromJson<Settings>(R"({"Count":9,"Kind":2,"Values":[1,2],"Extra":true})");
    EXPECT_EQ(back->Count, 9);
    EXPECT_EQ(back->Kind, eKind::Meat);
    EXPECT_EQ(back->Values, (std::vector<float>{1, 2}));
}

}  // namespace
}  // namespace Kvo::BinderTest
