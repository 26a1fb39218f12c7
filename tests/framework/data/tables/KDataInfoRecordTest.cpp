// A record class as the sheet loader sees it: column and skipped-row declarations,
// cells converted by each field's type, fields left alone where a cell gives none.
#include "framework/base/KFormat.h"
#include "framework/data/tables/KDataInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DataInfoTest {

enum class eTaste : std::int32_t { Plain = 0, Sweet = 1, Sour = 2, Salty = 4 };

class TasteRecord : public Kvo::KDataInfo {
public:
    bool Flag = false;
    std::int32_t Key = -1;
    std::int64_t Big = 0;
    float Weight = 0;
    double Precise = 0;
    std::string Name = "unnamed";
    eTaste Taste = eTaste::Sour;  // a constructor value that a bad cell must leave alone
    Engine::Vector3 Position{9, 9, 9};
    Kvo::KDataInfoArray<float> Params;
    Kvo::KDataInfoArray<eTaste> TasteArray;
    Kvo::KDataInfoArray<double> Doubles;  // no array conversion for this element type
    std::vector<float> ParamList;
    std::vector<eTaste> TasteList;
    std::vector<bool> Flags;             // no list conversion for bool ...
    std::vector<double> DoubleList;      // ... nor for 64-bit floats
    std::map<std::int32_t, std::int32_t> Counts;
    std::int16_t Small = 5;              // a type with no conversion at all
    std::int32_t Unmapped = 42;          // no column: the loader leaves it alone

    bool IsValid() const override { return Key != 0; }
};

// Declares no rows of its own and so skips those of its base.
class SweetRecord : public TasteRecord {
public:
    std::string Note;
};

}  // namespace DataInfoTest

TAMARISK_REFLECT_ENUM(DataInfoTest::eTaste, "Tests.DataInfo.eTaste", Plain, Sweet, Sour, Salty);

namespace DataInfoTest {

TAMARISK_REFLECT_CLASS(TasteRecord, "Tests.DataInfo.TasteRecord") {
    using T = TasteRecord;
    constexpr std::string_view column = Kvo::KDataInfo::ColumnAttribute;
    type.Base<Kvo::KDataInfo>()
        .ClassAttr(Kvo::KDataInfo::SkipRowAttribute, 0)
        .ClassAttr(Kvo::KDataInfo::SkipRowAttribute, 2)
        .Field("Flag", &T::Flag).Attr(column, 0)
        .Field("Key", &T::Key).Attr(column, 1)
        .Field("Big", &T::Big).Attr(column, 2)
        .Field("Weight", &T::Weight).Attr(column, 3)
        .Field("Precise", &T::Precise).Attr(column, 4)
        .Field("Name", &T::Name).Attr(column, 5)
        .Field("Taste", &T::Taste).Attr(column, 6)
        .Field("Position", &T::Position).Attr(column, 7)
        .Field("Params", &T::Params).Attr(column, 8)
        .Field("TasteArray", &T::TasteArray).Attr(column, 9)
        .Field("Doubles", &T::Doubles).Attr(column, 10)
        .Field("ParamList", &T::ParamList).Attr(column, 11)
        .Field("TasteList", &T::TasteList).Attr(column, 12)
        .Field("Flags", &T::Flags).Attr(column, 13)
        .Field("DoubleList", &T::DoubleList).Attr(column, 14)
        .Field("Counts", &T::Counts).Attr(column, 15)
        .Field("Small", &T::Small).Attr(column, 16)
        .Field("Unmapped", &T::Unmapped);
}

TAMARISK_REFLECT_CLASS(SweetRecord, "Tests.DataInfo.SweetRecord") {
    type.Base<TasteRecord>().Field("Note", &SweetRecord::Note).Attr(Kvo::KDataInfo::ColumnAttribute, 17);
}

namespace {

using Engine::TypeOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// What the sheet loader does with one row: each field with a column takes its cell,
// converted, unless the conversion gives none; a failing field is noted and skipped.
std::vector<std::string> Fill(Kvo::KDataInfo& record, const Engine::TypeInfo& type, const std::vector<std::string>& row) {
    std::vector<std::string> failures;
    for (const Engine::FieldInfo& field : type.Fields()) {
        const auto column = Kvo::KDataInfo::ColumnOf(field);
        if (!column) continue;
        const std::string cell = *column < static_cast<std::int64_t>(row.size()) ? row[*column] : std::string();
        try {
            const Engine::Value value = record.AutoConvert(field, cell);
            if (!value.IsEmpty()) field.Set(&record, value);
        } catch (const std::exception& error) {
            failures.push_back(std::string(field.Name()) + ": " + error.what());
        }
    }
    return failures;
}

TEST(KDataInfoRecord, DeclaresColumnsAndSkippedRowsThroughTheRegistry) {
    const Engine::TypeInfo& type = TypeOf<TasteRecord>();
    EXPECT_EQ(Kvo::KDataInfo::ColumnOf(*type.FindField("Taste")), 6);
    EXPECT_EQ(Kvo::KDataInfo::ColumnOf(*type.FindField("Unmapped")), std::nullopt);
    EXPECT_THAT(Kvo::KDataInfo::SkippedRowsOf(type), ElementsAre(0, 2));
    EXPECT_THAT(Kvo::KDataInfo::SkippedRowsOf(TypeOf<SweetRecord>()), ElementsAre(0, 2));
    EXPECT_THAT(Kvo::KDataInfo::SkippedRowsOf(TypeOf<Kvo::KDataInfo>()), IsEmpty());
    EXPECT_EQ(Kvo::KDataInfo::ColumnOf(*TypeOf<SweetRecord>().FindField("Key")), 1);  // inherited with its column
    EXPECT_TRUE(type.IsA(*Engine::TypeRegistry::Find("Kvo.KDataInfo")));
    EXPECT_TRUE(type.IsA(*Engine::TypeRegistry::Find("Kvo.KNetData")));
}

TEST(KDataInfoRecord, EveryFieldTakesItsCellByItsType) {
    TasteRecord record;
    const std::vector<std::string> failures = Fill(
        record, TypeOf<TasteRecord>(),
        {"TRUE", "12", "5000000000", " 12.5 ", "0.1", "사과", "Sweet", "\"1,2,3\"", "1,x,3", "Sweet#bitter#Salty",
         "1#2", "1,x,3", "Sweet#bitter#Salty", "true", "1.5", "1,10#2,20#3", "7"});
    EXPECT_THAT(failures, IsEmpty());
    EXPECT_TRUE(record.Flag);
    EXPECT_EQ(record.Key, 12);
    EXPECT_EQ(record.Big, 5000000000LL);
    EXPECT_EQ(record.Weight, 12.5f);
    EXPECT_EQ(record.Precise, 0.1);
    EXPECT_EQ(record.Name, "사과");
    EXPECT_EQ(record.Taste, eTaste::Sweet);
    EXPECT_EQ(record.Position, Engine::Vector3(1, 2, 3));
    EXPECT_THAT(record.Params, ElementsAre(1.0f, 0.0f, 3.0f));
    EXPECT_THAT(record.TasteArray, ElementsAre(eTaste::Sweet, eTaste::Plain, eTaste::Salty));
    EXPECT_THAT(record.ParamList, ElementsAre(1.0f, 3.0f));
    EXPECT_THAT(record.TasteList, ElementsAre(eTaste::Sweet, eTaste::Salty));
    EXPECT_THAT(record.Counts, ElementsAre(Pair(1, 10), Pair(2, 20)));
    // Types without a conversion keep what the constructor gave them.
    EXPECT_THAT(record.Doubles, IsEmpty());
    EXPECT_THAT(record.Flags, IsEmpty());
    EXPECT_THAT(record.DoubleList, IsEmpty());
    EXPECT_EQ(record.Small, 5);
    EXPECT_EQ(record.Unmapped, 42);
}

TEST(KDataInfoRecord, BadCellsGiveZerosOrLeaveTheFieldOrFailAlone) {
    TasteRecord record;
    record.Params = {7};
    record.ParamList = {7};
    const std::vector<std::string> failures =
        Fill(record, TypeOf<TasteRecord>(),
             {"1", "12.5", "1e3", "x", "", "", "sweet", "1,x,3", "", "", "", "", "", "", "", "1,10#1,11", ""});
    EXPECT_FALSE(record.Flag);        // "1" is no boolean
    EXPECT_EQ(record.Key, 0);         // no decimal point in an integer
    EXPECT_EQ(record.Big, 0);
    EXPECT_EQ(record.Weight, 0.0f);
    EXPECT_EQ(record.Name, "");
    EXPECT_EQ(record.Taste, eTaste::Sour);  // letter case counts: no member, no change
    EXPECT_EQ(record.Position, Engine::Vector3(9, 9, 9));
    EXPECT_THAT(record.Params, IsEmpty());           // an empty cell is an empty array ...
    EXPECT_THAT(record.ParamList, ElementsAre(7.0f));  // ... but no list: the field keeps its own
    EXPECT_TRUE(record.Counts.empty());
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_THAT(failures[0], ::testing::StartsWith("Position: "));
    EXPECT_THAT(failures[1], ::testing::StartsWith("Counts: "));
    EXPECT_THAT(failures[1], ::testing::HasSubstr("\"1\""));
    EXPECT_FALSE(record.IsValid());
}

TEST(KDataInfoRecord, AutoConvertByTypeAlone) {
    TasteRecord record;
    struct Case {
        const Engine::TypeInfo* type;
        const char* text;
    };
    // Every one of these gives none.
    const Case none[] = {
        {&TypeOf<eTaste>(), "1"},
        {&TypeOf<eTaste>(), "Sweet "},
        {&TypeOf<std::int16_t>(), "1"},
        {&TypeOf<std::uint32_t>(), "1"},
        {&TypeOf<char16_t>(), "a"},
        {&TypeOf<Engine::Vector2>(), "1,2"},
        {&TypeOf<std::vector<float>>(), ""},
        {&TypeOf<std::vector<bool>>(), "true"},
        {&TypeOf<Kvo::KDataInfoArray<double>>(), "1"},
        {&TypeOf<TasteRecord>(), "x"},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(std::string(c.type->FullName()) + " from \"" + c.text + "\"");
        EXPECT_TRUE(record.AutoConvert(*c.type, c.text).IsEmpty());
    }
    EXPECT_EQ(record.AutoConvert(TypeOf<std::int32_t>(), "12.5").As<std::int32_t>(), 0);
    EXPECT_EQ(record.AutoConvert(TypeOf<float>(), " 12.5 ").As<float>(), 12.5f);
    EXPECT_TRUE(record.AutoConvert(TypeOf<bool>(), "TRUE").As<bool>());
    EXPECT_FALSE(record.AutoConvert(TypeOf<bool>(), "1").As<bool>());
    EXPECT_EQ(record.AutoConvert(TypeOf<std::string>(), " as is ").As<std::string>(), " as is ");
    EXPECT_THAT((record.AutoConvert(TypeOf<Kvo::KDataInfoArray<bool>>(), "true#1").As<Kvo::KDataInfoArray<bool>>()),
                ElementsAre(true, false));
    EXPECT_THAT((record.AutoConvert(TypeOf<Kvo::KDataInfoArray<std::string>>(), "a,,b")
                     .As<Kvo::KDataInfoArray<std::string>>()),
                ElementsAre("a", "", "b"));
    EXPECT_THAT((record.AutoConvert(TypeOf<std::vector<std::string>>(), "a,,b").As<std::vector<std::string>>()),
                ElementsAre("a", "b"));
    EXPECT_THAT((record.AutoConvert(TypeOf<std::vector<std::int64_t>>(), "1 x 3").As<std::vector<std::int64_t>>()),
                ElementsAre(1, 3));
    EXPECT_THAT((record.AutoConvert(TypeOf<Kvo::KDataInfoArray<std::int64_t>>(), "1 x 3")
                     .As<Kvo::KDataInfoArray<std::int64_t>>()),
                ElementsAre(1, 0, 3));
    EXPECT_THAT((record.AutoConvert(TypeOf<std::map<std::string, float>>(), "a,1.5#b,2")
                     .As<std::map<std::string, float>>()),
                ElementsAre(Pair("a", 1.5f), Pair("b", 2.0f)));
    EXPECT_THROW(record.AutoConvert(TypeOf<std::map<eTaste, std::int32_t>>(), "Sweet,1"), Kvo::FormatError);
    EXPECT_TRUE((record.AutoConvert(TypeOf<std::map<eTaste, std::int32_t>>(), "").As<std::map<eTaste, std::int32_t>>())
                    .empty());
}

TEST(KDataInfoRecord, ArrayTypesCarryDotNetArrayNames) {
    EXPECT_EQ(TypeOf<Kvo::KDataInfoArray<float>>().FullName(), "System.Single[]");
    EXPECT_EQ(TypeOf<Kvo::KDataInfoArray<eTaste>>().FullName(), "Tests.DataInfo.eTaste[]");
    EXPECT_EQ(TypeOf<Kvo::KDataInfoArray<float>>().Kind(), Engine::eTypeKind::Array);
    EXPECT_EQ(TypeOf<std::vector<float>>().Kind(), Engine::eTypeKind::List);
}

TEST(KDataInfoRecord, CloneCopiesTheWholeRecordOfItsOwnClass) {
    SweetRecord original;
    original.SetGuid(77);
    original.Key = 3;
    original.Params = {1.5f, 2.5f};
    original.Note = "달콤";
    const Kvo::KNetData& asBase = original;
    const std::shared_ptr<SweetRecord> copy = asBase.CloneAs<SweetRecord>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &original);
    EXPECT_EQ(copy->Guid(), 77);
    EXPECT_EQ(copy->Key, 3);
    EXPECT_THAT(copy->Params, ElementsAre(1.5f, 2.5f));
    EXPECT_EQ(copy->Note, "달콤");
    copy->Params.push_back(9);
    EXPECT_EQ(original.Params.size(), 2u);
}

}  // namespace
}  // namespace DataInfoTest
