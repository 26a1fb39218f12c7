// Hand-made damaged and hostile streams: each fails with SerializationError
// naming the offset of the fault, and never allocates what the input cannot hold.
#include "NrbfTestSupport.h"

#include "framework/data/nrbf/Binder.h"
#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/Encoder.h"
#include "framework/data/nrbf/JsonDump.h"
#include "framework/data/serialization/KSerializationError.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace Kvo::Nrbf;
using NrbfTest::Bytes;

namespace {

struct HostileCase {
    const char* name;
    Bytes bytes;
    std::size_t offset;
    const char* fragment;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::vector<HostileCase> Cases() {
    std::vector<HostileCase> cases;
    const std::size_t h = 17;  // header size
    cases.push_back({"NoHeader", Bytes().U8(12).I32(1).Str("x"), 0, "Expected a SerializedStreamHeader"});
    cases.push_back({"BadVersion", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End(), 9, "Unsupported format version"});
    cases.push_back({"NoMessageEnd", Bytes().Header().U8(6).I32(1).Str("a"), h + 7, "truncated"});
    cases.push_back({"UnknownRecord", Bytes().Header().U8(0x42), h, "Unknown record type 66"});
    cases.push_back({"MethodCall", Bytes().Header().U8(21).I32(0), h, "MethodCall records"});
    cases.push_back({"MethodReturn", Bytes().Header().U8(22).I32(0), h, "MethodReturn records"});
    cases.push_back({"NullAtTopLevel", Bytes().Header().U8(10).End(), h, "Unexpected ObjectNull"});
    cases.push_back({"RootNeverDefined", Bytes().Header(7).U8(6).I32(1).Str("a").End(), 1, "Root object id 7"});
    cases.push_back({"DuplicateId", Bytes().Header().U8(6).I32(1).Str("a").U8(6).I32(1).Str("b").End(), h + 7,
                     "Duplicate object id 1"});
    // Ids far above the input size live apart from the small ones; they are checked the same.
    cases.push_back({"DuplicateLargeId",
                     Bytes().Header().U8(6).I32(0x7FFFFFF0).Str("a").U8(6).I32(0x7FFFFFF0).Str("b").End(), h + 7,
                     "Duplicate object id 2147483632"});
    cases.push_back({"DuplicateLibrary", Bytes().Header().Library(2).Library(2).End(), h + 10, "Duplicate library id 2"});
    cases.push_back({"UndeclaredLibrary", Bytes().Header().ObjectClass(1, "C", {}, 9).End(), h + 1 + 4 + 2 + 4,
                     "Library id 9 is not declared"});
    // Object 1 refers to id 5, which no record defines.
    cases.push_back({"DanglingReference",
                     Bytes().Header().Library(2).ObjectClass(1, "C", {"a"}, 2).U8(9).I32(5).End(), h + 9 + 18, "never defines"});
    cases.push_back({"ClassWithIdUnknownMetadata", Bytes().Header().U8(1).I32(1).I32(3).End(), h + 5, "metadata id 3"});
    cases.push_back({"ReferenceToNegativeId",
                     Bytes().Header().Library(2).ObjectClass(1, "C", {"a"}, 2).U8(9).I32(-4).End(), h + 9 + 18, "invalid id -4"});
    // An array that claims two billion ints in a few bytes.
    cases.push_back({"HugePrimitiveArray", Bytes().Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).End(), h + 5,
                     "exceeds the bytes left"});
    cases.push_back({"NegativeArrayLength", Bytes().Header().U8(16).I32(1).I32(-1).End(), h + 5, "Negative array length"});
    cases.push_back({"HugeMemberCount", Bytes().Header().U8(4).I32(1).Str("C").I32(0x7FFFFFFF).End(), h + 7,
                     "Member count 2147483647"});
    // Two billion nulls fit in ten bytes and cost nothing at the end of an array (see
    // NullRunsAtTheEndTakeNoMemory); an item after them would need their slots.
    cases.push_back({"HugeNullRunBeforeAnItem",
                     Bytes().Header().U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFE).U8(6).I32(2).Str("x").End(),
                     h + 14, "memory limit"});
    cases.push_back({"NullRunOverflowsArray", Bytes().Header().U8(16).I32(1).I32(3).U8(13).U8(4).End(), h + 9,
                     "Run of 4 nulls"});
    cases.push_back({"ZeroNullRun", Bytes().Header().U8(16).I32(1).I32(3).U8(13).U8(0).End(), h + 9, "Run of 0 nulls"});
    cases.push_back({"RectangularOverflow",
                     Bytes().Header().U8(7).I32(1).U8(2).I32(2).I32(0x10000).I32(0x10000).U8(2).End(), h + 10,
                     "more than 2^31 items"});
    cases.push_back({"BadRankForSingle", Bytes().Header().U8(7).I32(1).U8(0).I32(2).I32(1).I32(1).U8(2).End(), h + 6,
                     "Invalid rank 2"});
    cases.push_back({"BadBinaryType", Bytes().Header().U8(7).I32(1).U8(0).I32(1).I32(1).U8(9).End(), h + 14,
                     "Invalid binary type 9"});
    cases.push_back({"BadPrimitiveType", Bytes().Header().U8(15).I32(1).I32(1).U8(4).End(), h + 9, "Invalid primitive type 4"});
    cases.push_back({"StringPrimitiveArray", Bytes().Header().U8(15).I32(1).I32(1).U8(18).End(), h + 9,
                     "Invalid primitive type 18"});
    cases.push_back({"BooleanNotZeroOrOne", Bytes().Header().U8(15).I32(1).I32(1).U8(1).U8(2).End(), h + 10, "Boolean byte 2"});
    cases.push_back({"BadDecimalText", Bytes().Header().U8(15).I32(1).I32(1).U8(5).Str("1e3").End(), h + 10,
                     "'1e3' is not a decimal"});
    cases.push_back({"InvalidUtf8", Bytes().Header().U8(6).I32(1).U8(2).U8(0xC3).U8(0x28).End(), h + 6, "Invalid UTF-8"});
    // A String[] whose item is a class instance.
    cases.push_back({"TypeMismatchInStringArray",
                     Bytes().Header().Library(2).U8(17).I32(1).I32(1).ObjectClass(3, "C", {}, 2).End(), h + 9 + 9,
                     "does not match the declared member type"});
    // A String[] whose item is a reference to an Int32[].
    cases.push_back({"TypeMismatchThroughReference",
                     Bytes().Header().U8(17).I32(1).I32(1).U8(9).I32(2).U8(15).I32(2).I32(0).U8(8).End(), h + 9,
                     "does not match"});
    cases.push_back({"PrimitiveTypedInStringSlot", Bytes().Header().U8(17).I32(1).I32(1).U8(8).U8(8).I32(5).End(), h + 9,
                     "primitive value where"});
    cases.push_back({"MessageEndInsideObject", Bytes().Header().U8(16).I32(1).I32(1).End(), h + 9, "Unexpected MessageEnd"});
    cases.push_back({"HeaderInsideObject", Bytes().Header().U8(16).I32(1).I32(1).Header(), h + 9,
                     "Unexpected SerializedStreamHeader"});
    cases.push_back({"SevenBitLengthTooLong", Bytes().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F),
                     h + 5, "does not fit 32 bits"});
    // A class written without member types, whose member reads as a decimal holding a NUL:
    // the message quoting it keeps its whole length (the fuzzer found a cut that underflowed).
    cases.push_back({"NulInTextQuotedForAnUntypedClass",
                     Bytes().Header().U8(2).I32(1).Str("C").I32(1).Str("a").U8(8).U8(5).Str(std::string("1\0x", 3)).End(),
                     h + 15, "'1\\x00x' is not a decimal number (the stream writes class 'C' without member types"});
    return cases;
}

class NrbfHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(NrbfHostileTest, FailsWithTheOffsetOfTheFault) {
    const auto& c = GetParam();
    try {
        Decode(c.bytes.data);
        FAIL() << "decoded";
    } catch (const Kvo::SerializationError& e) {
        EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        EXPECT_EQ(e.Offset(), c.offset) << e.what();
        EXPECT_NE(std::string(e.what()).find("at byte offset " + std::to_string(c.offset)), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, NrbfHostileTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Nested value-type records inside one another: refused past the depth limit,
// without recursion in the decoder, so a far deeper input is no risk either.
TEST(NrbfLimitsTest, NestingDepthIsBounded) {
    auto nested = [](int depth) {
        Bytes b;
        b.Header().Library(2).ObjectClass(1, "N", {"inner"}, 2);
        for (int i = 0; i < depth; ++i) b.ObjectClass(-(i + 10), "N", {"inner"}, 2);
        b.U8(10).End();
        return b.data;
    };
    EXPECT_NO_THROW(Decode(nested(60)));
    EXPECT_THROW(Decode(nested(64)), Kvo::SerializationError);
    DecodeLimits limits;
    limits.maxDepth = 100000;
    const auto deep = nested(50000);
    const auto stream = Decode(deep, limits);
    EXPECT_EQ(stream.objects.size(), 50001u);
}

TEST(NrbfLimitsTest, ObjectCountAndMemoryAreBounded) {
    Bytes b;
    b.Header().U8(16).I32(1).I32(100);
    for (int i = 0; i < 100; ++i) b.U8(6).I32(i + 2).Str("s");
    b.End();
    DecodeLimits few;
    few.maxObjects = 50;
    EXPECT_THROW(Decode(b.data, few), Kvo::SerializationError);
    DecodeLimits small;
    small.maxTotalBytes = 2048;
    EXPECT_THROW(Decode(b.data, small), Kvo::SerializationError);
    EXPECT_EQ(Decode(b.data).objects.size(), 101u);
}

TEST(NrbfLimitsTest, ForwardReferencesAndTrailingBytesAreAccepted) {
    // The root refers to object 3 before its record; bytes after MessageEnd (a
    // padded buffer) are not read.
    Bytes b;
    b.Header().U8(16).I32(1).I32(1).U8(9).I32(3).U8(6).I32(3).Str("later").End().U8(0).U8(0).U8(0);
    const auto stream = Decode(b.data);
    const auto& items = stream.Root().AsArray()->items;
    EXPECT_EQ(stream.At(std::get<ObjectRef>(items[0])).AsString()->text, "later");

    // The same with an id far beyond the input size, for the root and the reference.
    Bytes large;
    large.Header(0x7FFFFFF0).U8(16).I32(0x7FFFFFF0).I32(1).U8(9).I32(0x40000000).U8(6).I32(0x40000000).Str("far").End();
    const auto far = Decode(large.data);
    EXPECT_EQ(far.At(std::get<ObjectRef>(far.Root().AsArray()->items[0])).AsString()->text, "far");
}

// A stream of a few bytes that declares an array of millions of nulls in one run.
std::vector<std::uint8_t> NullRun(std::int32_t count) {
    return Bytes().Header().U8(16).I32(1).I32(count).U8(14).I32(count).End().data;
}

TEST(NrbfLimitsTest, NullRunsAtTheEndTakeNoMemory) {
    const std::vector<std::uint8_t> bytes = NullRun(22'000'000);
    ASSERT_EQ(bytes.size(), 32u);
    DecodeLimits tight;
    tight.maxTotalBytes = 64 << 10;
    const Stream stream = Decode(bytes, tight);
    const ArrayObject& array = *stream.Root().AsArray();
    EXPECT_EQ(array.Count(), 22'000'000u);
    EXPECT_TRUE(array.items.empty());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(array.Item(21'999'999)));
    EXPECT_EQ(Encode(stream), bytes) << "the run is written back as one run";

    // A reader that needs an element per null is held to the same allowance.
    Binder binder;
    try {
        binder.Deserialize(bytes, &Engine::TypeOf<std::vector<std::string>>());
        ADD_FAILURE() << "22 million strings were made from 32 bytes";
    } catch (const Kvo::SerializationError& e) {
        EXPECT_NE(std::string(e.what()).find("22000000 trailing null items would exceed the memory limit"),
                  std::string::npos)
            << e.what();
    }
    // A run a list's spare capacity could hold is read.
    const auto small = binder.Deserialize(NullRun(1000), &Engine::TypeOf<std::vector<std::string>>());
    EXPECT_EQ(small.As<std::vector<std::string>>()->size(), 1000u);
}

TEST(NrbfLimitsTest, TheDefaultAllowanceScalesWithTheInput) {
    const DecodeLimits automatic;
    EXPECT_EQ(automatic.MemoryFor(0), DecodeLimits::kBaseMemory);
    EXPECT_EQ(automatic.MemoryFor(1000), DecodeLimits::kBaseMemory + 1000 * DecodeLimits::kMemoryPerInputByte);
    DecodeLimits set;
    set.maxTotalBytes = 123;
    EXPECT_EQ(set.MemoryFor(1 << 20), 123u);
    // A short stream asking for a large array of raw items is refused within the base.
    Bytes raw;
    raw.Header().U8(15).I32(1).I32(1 << 20).U8(2);
    raw.data.resize(raw.data.size() + (1 << 20));
    raw.End();
    DecodeLimits tight;
    tight.maxTotalBytes = 1 << 20;
    EXPECT_THROW(Decode(raw.data, tight), Kvo::SerializationError);
    EXPECT_EQ(Decode(raw.data).Root().AsArray()->Count(), std::size_t(1) << 20);
}

TEST(NrbfLimitsTest, TheDumpOfANullRunIsWrittenAsItIsWalked) {
    const Stream stream = Decode(NullRun(300));
    std::ostringstream text;
    WriteJson(stream, text);
    const auto json = nlohmann::ordered_json::parse(text.str());
    EXPECT_EQ(json, ToJson(stream));
    ASSERT_EQ(json["items"].size(), 300u);
    EXPECT_TRUE(json["items"][299].is_null());
    EXPECT_EQ(text.str(), ToJson(stream).dump(2)) << "the same text as a JSON value's pretty print";
}

}  // namespace
