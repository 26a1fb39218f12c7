// KReflection: members by name, the method cache, and the record form's bytes.
#include "framework/data/serialization/KReflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kvo::ReflectionTest {
namespace {

struct Record {
    std::int32_t b = 2;
    bool _a = true;
    std::string A = "x";
};

struct WithList {
    std::int32_t a = 5;
    std::vector<std::int32_t> b;
    std::int32_t c = 9;
};

struct LongText {
    std::string Text = std::string(200, 'q');
};

class Calc {
public:
    int Add(int x, int y) { return x + y; }
    int Twice(int x) { return 2 * x; }
    int Twice(float x) { return static_cast<int>(2 * x); }
    static int Zero() { return 0; }
    std::string Here() { return KReflection::GetCurrentMethodName(); }
    int Value() const { return _value; }
    void SetValue(int value) { _value = value; }
    int _value = 1;
};

struct Props {
    std::int32_t Get() const { return _b; }
    void Set(std::int32_t v) { _b = v; }
    std::int32_t Only() const { return 42; }
    std::int32_t _b = 7;
};

TAMARISK_REFLECT_CLASS(Record, "Kvo.ReflectionTest.Record") {
    type.Field("b", &Record::b).Field("_a", &Record::_a, Engine::eAccess::NonPublic).Field("A", &Record::A);
}
TAMARISK_REFLECT_CLASS(WithList, "Kvo.ReflectionTest.WithList") {
    type.Field("a", &WithList::a).Field("b", &WithList::b).Field("c", &WithList::c);
}
TAMARISK_REFLECT_CLASS(LongText, "Kvo.ReflectionTest.LongText") { type.Field("Text", &LongText::Text); }
TAMARISK_REFLECT_CLASS(Calc, "Kvo.ReflectionTest.Calc") {
    type.Method("Add", &Calc::Add, {"x", "y"})
        .Method("Twice", static_cast<int (Calc::*)(int)>(&Calc::Twice))
        .Method("Twice", static_cast<int (Calc::*)(float)>(&Calc::Twice))
        .Method("Zero", &Calc::Zero, {}, Engine::eAccess::NonPublic)
        .Field("_value", &Calc::_value, Engine::eAccess::NonPublic)
        .Property("Value", &Calc::Value, &Calc::SetValue);
}
TAMARISK_REFLECT_CLASS(Props, "Kvo.ReflectionTest.Props") {
    type.Property("B", &Props::Get, &Props::Set).Property("A", &Props::Only);
}

std::vector<std::uint8_t> WriteFields(const auto& object) {
    std::vector<std::uint8_t> bytes;
    KBinaryWriter writer(bytes);
    KReflection::WriteAllFields(writer, &object);
    return bytes;
}

TEST(KReflectionTest, RecordFormIsTheFieldValuesInLinguisticNameOrder) {
    EXPECT_EQ(WriteFields(Record{}), (std::vector<std::uint8_t>{0x01, 0x01, 0x78, 0x02, 0x00, 0x00, 0x00}));
    const auto bytes = WriteFields(Record{5, false, "hello"});
    Record back{0, true, ""};
    KBinaryReader reader(bytes);
    KReflection::ReadAllFields(reader, &back);
    EXPECT_EQ(back.b, 5);
    EXPECT_FALSE(back._a);
    EXPECT_EQ(back.A, "hello");
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(KReflectionTest, AStringOf200CharactersHasATwoBytePrefix) {
    const auto bytes = WriteFields(LongText{});
    ASSERT_EQ(bytes.size(), 202u);
    EXPECT_EQ(bytes[0], 0xC8);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[201], 'q');
}

TEST(KReflectionTest, AListFieldFailsTheWriteAfterTheBytesBeforeIt) {
    std::vector<std::uint8_t> bytes;
    KBinaryWriter writer(bytes);
    WithList object;
    try {
        KReflection::WriteAllFields(writer, &object);
        FAIL() << "no error";
    } catch (const Engine::ReflectionError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Failed to find write method for type System.Collections.Generic.List`1[[System.Int32, mscorlib, "
                  "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
    }
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{5, 0, 0, 0}));
}

TEST(KReflectionTest, ReadingIntoNoTargetNamesTheArgumentAndAShortStreamEndsIt) {
    std::vector<std::uint8_t> none;
    KBinaryReader empty(none);
    try {
        KReflection::ReadAllFields(empty, static_cast<Record*>(nullptr));
        FAIL() << "no error";
    } catch (const ArgumentNullError& error) {
        EXPECT_EQ(error.ParamName(), "target");
    }
    Record record;
    const std::vector<std::uint8_t> cut{0x01, 0x01};
    KBinaryReader reader(cut);
    EXPECT_THROW(KReflection::ReadAllFields(reader, &record), EndOfStreamError);
    // Writing none writes nothing.
    std::vector<std::uint8_t> bytes;
    KBinaryWriter writer(bytes);
    KReflection::WriteAllFields(writer, static_cast<const Record*>(nullptr));
    EXPECT_TRUE(bytes.empty());
}

TEST(KReflectionTest, SortIsLinguisticWithLowerCaseFirst) {
    struct Case {
        std::vector<std::string> in, out;
    };
    const std::vector<Case> cases = {
        {{"b", "_a", "A", "a"}, {"_a", "a", "A", "b"}},
        {{"x2", "x10", "X1", "x_"}, {"x_", "X1", "x10", "x2"}},
        {{"Key", "key", "_key", "keys", "Kez"}, {"_key", "key", "Key", "keys", "Kez"}},
        {{}, {}},
        {{"z", "y", "x", "w", "v", "u", "t", "s", "r", "q", "p", "o", "n", "m", "l"},
         {"l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"}},
    };
    for (auto c : cases) {
        KReflection::SortMembersList(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(KReflectionTest, FindMethodCachesHitsOnlyAndRefusesOverloads) {
    const auto& type = Engine::TypeOf<Calc>();
    EXPECT_EQ(KReflection::FindMethod(type, "Missing"), nullptr);
    EXPECT_EQ(KReflection::FindMethod(type, "Missing"), nullptr);
    EXPECT_FALSE(KReflection::MethodInfos().at(&type).contains("Missing"));

    const Engine::MethodInfo* add = KReflection::FindMethod(type, "Add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(KReflection::MethodInfos().at(&type).at("Add"), add);
    EXPECT_EQ(KReflection::FindMethod(type, "Add"), add);

    EXPECT_THROW(KReflection::FindMethod(type, "Twice"), AmbiguousMatchError);
    EXPECT_EQ(KReflection::FindMethod(type, "Zero"), nullptr);  // class-wide
    EXPECT_NE(KReflection::FindStaticMethod(type, "Zero"), nullptr);
    EXPECT_TRUE(KReflection::HasStaticMethod(type, "Zero"));
}

TEST(KReflectionTest, ParametersCallsAndCallerNames) {
    const auto& type = Engine::TypeOf<Calc>();
    const Engine::MethodInfo* add = KReflection::FindMethod(type, "Add");
    EXPECT_EQ(KReflection::GetParamName(add, 1), "y");
    EXPECT_EQ(KReflection::GetParamName(add, 5), "");
    EXPECT_EQ(KReflection::GetParamName(nullptr, 0), "");
    const auto types = KReflection::GetMethodParameterTypes(type, "Add");
    ASSERT_TRUE(types);
    EXPECT_EQ(*types, (std::vector<const Engine::TypeInfo*>{&Engine::TypeOf<int>(), &Engine::TypeOf<int>()}));
    EXPECT_FALSE(KReflection::GetMethodParameterTypes(type, "Nope"));

    Calc calc;
    EXPECT_EQ(KReflection::InvokeMethod(calc, "Add", {Engine::Value(2), Engine::Value(3)}).Get<int>(), 5);
    EXPECT_TRUE(KReflection::InvokeMethod(calc, "Nope").IsEmpty());
    EXPECT_TRUE(KReflection::HasMethod(calc, "Add"));
    EXPECT_EQ(calc.Here(), "Here");
}

TEST(KReflectionTest, FieldAndPropertyAccessByName) {
    Calc calc;
    const Engine::ObjectView view = Engine::TypeRegistry::Resolve(&calc);
    EXPECT_EQ(KReflection::GetFieldValue<int>(view, "_value", -1), 1);
    EXPECT_EQ(KReflection::GetFieldValue<int>(view, "missing", -1), -1);
    EXPECT_EQ(KReflection::GetFieldValue<int>(Engine::ObjectView{}, "_value", -1), -1);
    KReflection::SetFieldValue(view, "_value", Engine::Value(8));
    EXPECT_EQ(KReflection::GetPropertyValue<int>(view, "Value", 0), 8);
    KReflection::SetPropertyValue(view, "Value", Engine::Value(11));
    KReflection::SetPropertyValue(view, "Nothing", Engine::Value(11));
    EXPECT_EQ(calc._value, 11);
}

TEST(KReflectionTest, PropertyRecordFormSkipsWhatCannotBeReadOrWritten) {
    Props props;
    std::vector<std::uint8_t> bytes;
    KBinaryWriter writer(bytes);
    KReflection::WriteAllProperties(writer, &props);
    // A (getter only, 42) then B (7), by name.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{42, 0, 0, 0, 7, 0, 0, 0}));
    const std::vector<std::uint8_t> input{1, 0, 0, 0, 9, 0, 0, 0};
    KBinaryReader reader(input);
    KReflection::ReadAllProperties(reader, &props);
    EXPECT_EQ(props._b, 9);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(KReflectionTest, TypeTablesHoldTheFourteenTypes) {
    for (const Engine::TypeInfo* type :
         {&Engine::TypeOf<bool>(), &Engine::TypeOf<std::uint8_t>(), &Engine::TypeOf<std::int8_t>(),
          &Engine::TypeOf<char16_t>(), &Engine::TypeOf<std::int16_t>(), &Engine::TypeOf<std::uint16_t>(),
          &Engine::TypeOf<std::int32_t>(), &Engine::TypeOf<std::uint32_t>(), &Engine::TypeOf<std::int64_t>(),
          &Engine::TypeOf<std::uint64_t>(), &Engine::TypeOf<float>(), &Engine::TypeOf<double>(),
          &Engine::TypeOf<Decimal>(), &Engine::TypeOf<std::string>()}) {
        EXPECT_TRUE(KReflection::HasReadMethod(*type)) << type->FullName();
        EXPECT_TRUE(KReflection::HasWriteMethod(*type)) << type->FullName();
    }
    EXPECT_EQ(KReflection::ReadMethods().size(), 14u);
    EXPECT_FALSE(KReflection::HasReadMethod(Engine::TypeOf<std::vector<int>>()));
    std::vector<std::uint8_t> bytes;
    KBinaryWriter writer(bytes);
    EXPECT_FALSE(KReflection::Write(writer, Engine::TypeOf<std::vector<int>>(), Engine::Value(std::vector<int>{})));
    EXPECT_TRUE(KReflection::Write(writer, Engine::TypeOf<char16_t>(), Engine::Value(u'가')));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xEA, 0xB0, 0x80}));
    KBinaryReader reader(bytes);
    EXPECT_EQ(KReflection::Read(reader, Engine::TypeOf<char16_t>()).As<char16_t>(), u'가');
}

}  // namespace
}  // namespace Kvo::ReflectionTest
