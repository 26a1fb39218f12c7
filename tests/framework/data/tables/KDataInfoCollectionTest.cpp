// Arrays, lists, enumeration names and masks, vectors and maps from cell texts.
#include "framework/base/KFormat.h"
#include "framework/data/tables/KDataInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace DataInfoTest {
enum class eFood : std::int32_t { None = 0, Grain = 1, Fruit = 2, Meat = 4, Max = 7 };
enum class eColour : std::int32_t { Red = 3, Blue = 5 };  // no member is zero
}  // namespace DataInfoTest

TAMARISK_REFLECT_ENUM(DataInfoTest::eFood, "Tests.DataInfo.eFood", None, Grain, Fruit, Meat, Max);
TAMARISK_REFLECT_ENUM(DataInfoTest::eColour, "Tests.DataInfo.eColour", Red, Blue);

namespace DataInfoTest {
namespace {

using Engine::TypeOf;
using Kvo::KDataInfo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

template <class T>
std::vector<T> ListOf(const Engine::Value& value) {
    return value.As<std::vector<T>>();
}

TEST(KDataInfoArrays, OneElementPerPieceWithZerosForBadPieces) {
    EXPECT_THAT(KDataInfo::ParseIntArray("1#2,3 4"), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(KDataInfo::ParseIntArray("1, 2"), ElementsAre(1, 0, 2));  // ", " leaves an empty piece
    EXPECT_THAT(KDataInfo::ParseIntArray("1,x,3"), ElementsAre(1, 0, 3));
    EXPECT_THAT(KDataInfo::ParseIntArray("1.5#-2#"), ElementsAre(0, -2, 0));
    EXPECT_THAT(KDataInfo::ParseIntArray("7;8,9", ";"), ElementsAre(7, 0));
    EXPECT_THAT(KDataInfo::ParseIntArray(""), IsEmpty());
    EXPECT_THAT(KDataInfo::ParseLongArray("9223372036854775807#x"), ElementsAre(INT64_MAX, 0));
    EXPECT_THAT(KDataInfo::ParseFloatArray("0.3#13.8#4.6#0.2"), ElementsAre(0.3f, 13.8f, 4.6f, 0.2f));
    EXPECT_THAT(KDataInfo::ParseFloatArray("1.5#abc#"), ElementsAre(1.5f, 0.0f, 0.0f));
    EXPECT_THAT(KDataInfo::ParseFloatArray(""), IsEmpty());
    EXPECT_THAT(KDataInfo::ParseBoolArray("true,1#FALSE#TRUE"), ElementsAre(true, false, false, true));
    EXPECT_THAT(KDataInfo::ParseStringArray("a,,b"), ElementsAre("a", "", "b"));
    EXPECT_THAT(KDataInfo::ParseStringArray(""), IsEmpty());
}

TEST(KDataInfoLists, OnlyPiecesThatConvertAndNoneForNoPieces) {
    const auto& ints = TypeOf<std::vector<std::int32_t>>();
    EXPECT_THAT(ListOf<std::int32_t>(KDataInfo::ParseIntList(ints, "1,x,3")), ElementsAre(1, 3));
    EXPECT_THAT(ListOf<std::int32_t>(KDataInfo::ParseIntList(ints, "1, 2")), ElementsAre(1, 2));
    EXPECT_THAT(ListOf<std::int32_t>(KDataInfo::ParseIntList(ints, "x#y")), IsEmpty());  // a list, but empty
    EXPECT_TRUE(KDataInfo::ParseIntList(ints, "").IsEmpty());

    const auto& longs = TypeOf<std::vector<std::int64_t>>();
    EXPECT_THAT(ListOf<std::int64_t>(KDataInfo::ParseLongList(longs, "5000000000 x 2147483648")),
                ElementsAre(5000000000LL, 2147483648LL));

    const auto& floats = TypeOf<std::vector<float>>();
    EXPECT_THAT(ListOf<float>(KDataInfo::ParseFloatList(floats, "1.5#abc#2")), ElementsAre(1.5f, 2.0f));
    EXPECT_TRUE(KDataInfo::ParseFloatList(floats, "").IsEmpty());

    const auto& strings = TypeOf<std::vector<std::string>>();
    EXPECT_THAT(ListOf<std::string>(KDataInfo::ParseStringList(strings, "a,,b")), ElementsAre("a", "b"));
    EXPECT_THAT(ListOf<std::string>(KDataInfo::ParseStringList(strings, "a|b c", "|")), ElementsAre("a", "b c"));

    const auto& foods = TypeOf<std::vector<eFood>>();
    EXPECT_THAT(ListOf<eFood>(KDataInfo::ParseEnumList(foods, "Fruit,fruit,Meat,7,")),
                ElementsAre(eFood::Fruit, eFood::Meat));
    EXPECT_TRUE(KDataInfo::ParseEnumList(foods, "").IsEmpty());
}

TEST(KDataInfoLists, RefuseAListTypeOfAnotherElement) {
    EXPECT_THROW(KDataInfo::ParseIntList(TypeOf<std::vector<std::int64_t>>(), "1"), Engine::ReflectionError);
    EXPECT_THROW(KDataInfo::ParseStringList(TypeOf<Kvo::KDataInfoArray<std::string>>(), "a"), Engine::ReflectionError);
    EXPECT_THROW(KDataInfo::ParseEnumList(TypeOf<std::vector<std::int32_t>>(), "a"), Engine::ReflectionError);
}

TEST(KDataInfoEnums, MembersByExactNameOnly) {
    EXPECT_EQ(KDataInfo::ParseEnum<eFood>("Fruit"), eFood::Fruit);
    EXPECT_EQ(KDataInfo::ParseEnum<eFood>("Max"), eFood::Max);
    for (const char* text : {"fruit", "FRUIT", " Fruit", "Fruit ", "2", "", "Fruit,Meat"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(KDataInfo::ParseEnum<eFood>(text), std::nullopt);
        EXPECT_TRUE(KDataInfo::ParseEnum(TypeOf<eFood>(), text).IsEmpty());
    }
    const Engine::Value meat = KDataInfo::ParseEnum(TypeOf<eFood>(), "Meat");
    EXPECT_EQ(meat.As<eFood>(), eFood::Meat);
}

TEST(KDataInfoEnums, ArraysPutZeroWhereNoMemberIsNamed) {
    EXPECT_THAT(KDataInfo::ParseEnumArray<eFood>("Grain#nope,Meat"), ElementsAre(eFood::Grain, eFood::None, eFood::Meat));
    // The zero value, even where the enumeration has no such member.
    EXPECT_THAT(KDataInfo::ParseEnumArray<eColour>("Blue,red"), ElementsAre(eColour::Blue, static_cast<eColour>(0)));
    EXPECT_THAT(KDataInfo::ParseEnumArray<eFood>(""), IsEmpty());
    EXPECT_THAT(KDataInfo::ParseEnumArray(TypeOf<eColour>(), "Red Blue"), ElementsAre(3, 5));
}

TEST(KDataInfoEnums, MasksCombineTheNamedMembers) {
    struct MaskCase {
        const char* text;
        std::int32_t mask;
    };
    const MaskCase cases[] = {
        {"Grain#Meat", 5}, {"Grain,Unknown", 1}, {"Fruit Fruit", 2}, {"Max,Grain", 7},
        {"", 0},           {"grain", 0},         {"1,2", 0},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<std::int32_t>(KDataInfo::ParseEnumMask<eFood>(c.text)), c.mask);
        EXPECT_EQ(static_cast<std::int32_t>(KDataInfo::ParseEnumMask(TypeOf<eFood>(), c.text).As<eFood>()), c.mask);
    }
    EXPECT_EQ(KDataInfo::ParseEnumMask<eFood>("Grain|Fruit", "|"), static_cast<eFood>(3));
    EXPECT_EQ(KDataInfo::ParseEnumMask<eColour>("Red#Blue"), static_cast<eColour>(7));
}

TEST(KDataInfoVector3, ThreeComponentsOrZeroOrAFormatError) {
    struct VectorCase {
        const char* text;
        Engine::Vector3 value;
    };
    const VectorCase cases[] = {
        {"\"1,2,3\"", {1, 2, 3}},
        {"1,2,3", {1, 2, 3}},
        {"\"\"1,2,3\"", {1, 2, 3}},
        {" 1 , -2.5 ,3e1", {1, -2.5f, 30}},
        {"1,2,3,4", {1, 2, 3}},      // further components are ignored
        {"1,2,3,x", {1, 2, 3}},
        {"1,2", {0, 0, 0}},          // fewer than three
        {"", {0, 0, 0}},
        {"\"\"", {0, 0, 0}},
        {"1#2#3", {0, 0, 0}},        // only commas cut
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KDataInfo::ParseVector3(c.text), c.value);
    }
    for (const char* text : {"1,x,3", "1,,3", "1,2,3e", "a,b,c", "1,2,1e39"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(KDataInfo::ParseVector3(text), Kvo::FormatError);
    }
}

TEST(KDataInfoMaps, AssignmentKeepsTheLastValueOfARepeatedKey) {
    EXPECT_THAT((KDataInfo::ParseDictionary<std::int32_t, std::int32_t>("1,10#2,20#3", '#', ',')),
                UnorderedElementsAre(Pair(1, 10), Pair(2, 20)));
    EXPECT_THAT((KDataInfo::ParseDictionary<std::int32_t, std::int32_t>("1,10#1,11", '#', ',')),
                UnorderedElementsAre(Pair(1, 11)));
    EXPECT_THAT((KDataInfo::ParseDictionary<std::string, float>("a:1.5;b: -2;c:3:4;;", ';', ':')),
                UnorderedElementsAre(Pair("a", 1.5f), Pair("b", -2.0f)));
    EXPECT_THAT((KDataInfo::ParseDictionary<std::int32_t, std::int32_t>("", '#', ',')), IsEmpty());
    EXPECT_THROW((KDataInfo::ParseDictionary<std::int32_t, std::int32_t>("1,10#x,2", '#', ',')), Kvo::FormatError);
}

TEST(KDataInfoMaps, FillingAGivenMapRefusesARepeatedKey) {
    const auto& intType = TypeOf<std::int32_t>();
    std::map<std::int32_t, std::int32_t> map;
    KDataInfo::ParseDictionary("1,10#2,20#3#4,5,6", map, intType, intType, '#', ',');
    EXPECT_THAT(map, ElementsAre(Pair(1, 10), Pair(2, 20)));

    std::map<std::int32_t, std::int32_t> repeated;
    EXPECT_THROW(KDataInfo::ParseDictionary("1,10#1,11", repeated, intType, intType, '#', ','), Kvo::FormatError);
    EXPECT_THAT(repeated, ElementsAre(Pair(1, 10)));  // the first value stays, as added before the failure

    std::map<std::int32_t, std::int32_t> held{{2, 7}};
    EXPECT_THROW(KDataInfo::ParseDictionary("2,20", held, intType, intType, '#', ','), Kvo::FormatError);
    EXPECT_THAT(held, ElementsAre(Pair(2, 7)));

    std::unordered_map<std::string, bool> flags;
    KDataInfo::ParseDictionary("a,true#b, False", flags, TypeOf<std::string>(), TypeOf<bool>(), '#', ',');
    EXPECT_THAT(flags, UnorderedElementsAre(Pair("a", true), Pair("b", false)));

    EXPECT_THROW(KDataInfo::ParseDictionary("1,2", map, TypeOf<std::int64_t>(), intType, '#', ','),
                 Engine::ReflectionError);
}

TEST(KDataInfoMaps, PartsConvertAsTheTargetTypeParsesOrFail) {
    struct ConvertCase {
        const Engine::TypeInfo* type;
        const char* text;
        bool converts;
    };
    const ConvertCase cases[] = {
        {&TypeOf<std::int32_t>(), " 12 ", true},  {&TypeOf<std::int32_t>(), "12.5", false},
        {&TypeOf<std::int32_t>(), "", false},     {&TypeOf<std::uint8_t>(), "256", false},
        {&TypeOf<std::uint32_t>(), "-1", false},  {&TypeOf<std::int64_t>(), "-9000000000", true},
        {&TypeOf<float>(), "1,000.5", true},      {&TypeOf<float>(), "x", false},
        {&TypeOf<float>(), "1e39", false},        {&TypeOf<double>(), "1e39", true},
        {&TypeOf<bool>(), "TRUE", true},          {&TypeOf<bool>(), "1", false},
        {&TypeOf<char16_t>(), "가", true},        {&TypeOf<char16_t>(), "ab", false},
        {&TypeOf<char16_t>(), "", false},         {&TypeOf<char16_t>(), "\xF0\x9F\xA6\x95", false},
        {&TypeOf<std::string>(), "", true},       {&TypeOf<eFood>(), "Fruit", false},  // enumerations do not convert
        {&TypeOf<Engine::Vector3>(), "1,2,3", false},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(std::string(c.type->FullName()) + " from \"" + c.text + "\"");
        if (c.converts) {
            const Engine::Value value = KDataInfo::ConvertText(*c.type, c.text);
            EXPECT_EQ(&value.Type(), c.type);
        } else {
            EXPECT_THROW(KDataInfo::ConvertText(*c.type, c.text), Kvo::FormatError);
        }
    }
    EXPECT_EQ(KDataInfo::ConvertText(TypeOf<char16_t>(), "가").As<char16_t>(), u'가');
    EXPECT_EQ(KDataInfo::ConvertText(TypeOf<float>(), "1,000.5").As<float>(), 1000.5f);
}

}  // namespace
}  // namespace DataInfoTest
