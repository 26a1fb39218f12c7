// The platform's own streams (written by tools/nrbf-peer): our decoder reads every
// one, its dump matches the verified JSON beside it, and our encoder writes the
// same graph back byte for byte.
#include "NrbfTestSupport.h"

#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/Encoder.h"
#include "framework/data/nrbf/JsonDump.h"
#include "framework/data/serialization/KSerializationError.h"

#include <gtest/gtest.h>

using namespace Kvo::Nrbf;
using NrbfTest::FixtureDir;
using NrbfTest::ReadFile;

namespace {

class NrbfFixtureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(NrbfFixtureTest, DumpMatchesTheVerifiedJson) {
    const auto bytes = ReadFile(FixtureDir() / (GetParam() + ".bin"));
    const auto expected = ReadFile(FixtureDir() / (GetParam() + ".json"));
    ASSERT_FALSE(bytes.empty());
    const auto json = nlohmann::ordered_json::parse(expected.begin(), expected.end());
    EXPECT_EQ(ToJson(Decode(bytes)), json);
}

TEST_P(NrbfFixtureTest, EncodeWritesThePlatformsBytes) {
    const auto bytes = ReadFile(FixtureDir() / (GetParam() + ".bin"));
    const auto encoded = Encode(Decode(bytes));
    EXPECT_EQ(encoded, bytes);
    // And the re-encoded stream decodes to the same graph.
    EXPECT_EQ(ToJson(Decode(encoded)), ToJson(Decode(bytes)));
}

// Every prefix of a real stream is a truncated stream: it must fail cleanly, at
// an offset inside the input.
TEST_P(NrbfFixtureTest, EveryTruncationFailsWithAnOffset) {
    const auto bytes = ReadFile(FixtureDir() / (GetParam() + ".bin"));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::span<const std::uint8_t> prefix(bytes.data(), cut);
        try {
            Decode(prefix);
            ADD_FAILURE() << "prefix of " << cut << " bytes decoded";
        } catch (const Kvo::SerializationError& e) {
            ASSERT_TRUE(e.Offset().has_value()) << e.what();
            EXPECT_LE(*e.Offset(), cut) << e.what();
            EXPECT_NE(std::string(e.what()).find("at byte offset"), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NrbfFixtureTest, ::testing::ValuesIn(NrbfTest::FixtureNames()),
                         [](const auto& info) { return info.param; });

TEST(NrbfFixtureShapeTest, RecordsKeepTheirTypeInformation) {
    const auto stream = Decode(ReadFile(FixtureDir() / "primitives.bin"));
    const auto& root = *stream.Root().AsClass();
    const auto& layout = *root.layout;
    ASSERT_TRUE(layout.libraryId.has_value());
    EXPECT_EQ(stream.FindLibrary(*layout.libraryId)->name,
              "nrbf-peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    auto member = [&](const std::string& name) -> std::size_t {
        for (std::size_t i = 0; i < layout.memberNames.size(); ++i)
            if (layout.memberNames[i] == name) return i;
        ADD_FAILURE() << name;
        return 0;
    };
    EXPECT_EQ(layout.memberTypes[member("U64")], MemberType::Primitive(ePrimitiveType::UInt64));
    EXPECT_EQ(std::get<std::uint64_t>(root.values[member("U64")]), 18446744073709551615ull);
    EXPECT_EQ(std::get<char16_t>(root.values[member("Hangul")]), u'\uAC00');
    EXPECT_EQ(std::get<Kvo::Decimal>(root.values[member("Money")]).ToString(), "12.345");
    EXPECT_EQ(std::get<DateTime>(root.values[member("When")]).Kind(), 1);
    // A primitive in an Object member is a boxed value (MemberPrimitiveTyped).
    EXPECT_EQ(layout.memberTypes[member("BoxedInt")].binaryType, eBinaryType::Object);
    EXPECT_EQ(std::get<std::int32_t>(root.values[member("BoxedInt")]), 42);

    // Value-type members are nested records with negative ids; a boxed one is not.
    const auto structs = Decode(ReadFile(FixtureDir() / "structs.bin"));
    const auto& where = structs.At(std::get<ObjectRef>(structs.Root().AsClass()->values[0]));
    EXPECT_TRUE(where.nested);
    EXPECT_LT(where.id, 0);
    EXPECT_FALSE(structs.At(std::get<ObjectRef>(structs.Root().AsClass()->values[2])).nested);

    // A base class's private field is qualified with the base's name.
    const auto derived = Decode(ReadFile(FixtureDir() / "derived.bin"));
    const auto& names = derived.Root().AsClass()->layout->memberNames;
    EXPECT_NE(std::find(names.begin(), names.end(), "Animal+_legs"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "_legs"), names.end());
}

TEST(NrbfFixtureShapeTest, SharedObjectsAndCyclesAreOneObject) {
    const auto stream = Decode(ReadFile(FixtureDir() / "cycle.bin"));
    // a.Next = b, b.Next = c, c.Next = a, a.Shared = b.Shared = c.
    const auto& a = *stream.Root().AsClass();
    const auto b = std::get<ObjectRef>(a.values[1]);
    const auto c = std::get<ObjectRef>(stream.At(b).AsClass()->values[1]);
    EXPECT_EQ(std::get<ObjectRef>(stream.At(c).AsClass()->values[1]), stream.root);
    EXPECT_EQ(std::get<ObjectRef>(a.values[2]), c);
    EXPECT_EQ(std::get<ObjectRef>(stream.At(b).AsClass()->values[2]), c);
}

}  // namespace
