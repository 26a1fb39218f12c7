// Graphs built in code, the way a binder will build them: the encoder gives them
// the platform's ids and record forms.
#include "NrbfTestSupport.h"

#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/Encoder.h"
#include "framework/data/nrbf/JsonDump.h"
#include "framework/data/serialization/KSerializationError.h"

#include <gtest/gtest.h>

using namespace Kvo::Nrbf;

namespace {

std::shared_ptr<const ClassLayout> ItemLayout(std::int32_t library) {
    auto layout = std::make_shared<ClassLayout>();
    layout->name = "Game.Item";
    layout->libraryId = library;
    layout->memberNames = {"Key", "Name", "Next"};
    layout->memberTypes = {MemberType::Primitive(ePrimitiveType::Int32), MemberType::Of(eBinaryType::String),
                           MemberType::Class("Game.Item", library)};
    return layout;
}

std::size_t CountRecord(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& pattern) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
        if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i))) ++count;
    return count;
}

TEST(NrbfEncoderTest, AssignsIdsInWritingOrderAndReusesLayouts) {
    Stream stream;
    const std::int32_t library = stream.AddLibrary("Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    const auto layout = ItemLayout(library);
    // Ids in the model are arbitrary; the encoder numbers objects as it meets them.
    const auto second = stream.Add(Object{77, false, ClassObject{layout, {2, stream.AddString("둘"), {}}}});
    const auto first = stream.Add(Object{55, false, ClassObject{layout, {1, stream.AddString("하나"), second}}});
    stream.root = first;
    const auto bytes = Encode(stream);

    // Header root id 1; the library declared (id 2) before the class record that uses it.
    EXPECT_EQ(bytes[1], 1);
    ASSERT_EQ(bytes[17], 12);
    EXPECT_EQ(bytes[18], 2);
    // The second instance is a ClassWithId pointing at the first record's metadata.
    EXPECT_EQ(CountRecord(bytes, {0x01, 4, 0, 0, 0, 1, 0, 0, 0}), 1u);
    const auto back = Decode(bytes);
    EXPECT_EQ(back.Root().id, 1);
    const auto json = ToJson(back);
    EXPECT_EQ(json["Name"], "하나");
    EXPECT_EQ(json["Next"]["Key"], 2);
    EXPECT_EQ(json["Next"]["Next"], nullptr);
    EXPECT_EQ(json["Next"]["$id"], 4);
    // Same graph, same bytes.
    EXPECT_EQ(Encode(back), bytes);
}

TEST(NrbfEncoderTest, EveryLibraryAMemberTypeNamesComesBeforeTheClassRecord) {
    // A member declared as a class of one library holding an object of another: what a
    // stream from elsewhere may carry. Both libraries must be declared before the record
    // whose member types name them, or the output does not read back.
    Stream stream;
    const std::int32_t game = stream.AddLibrary("Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    const std::int32_t tools = stream.AddLibrary("Tools, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    auto holder = std::make_shared<ClassLayout>();
    holder->name = "Game.Holder";
    holder->libraryId = game;
    holder->memberNames = {"Held"};
    holder->memberTypes = {MemberType::Class("Tools.Thing", tools)};
    auto other = std::make_shared<ClassLayout>();
    other->name = "Game.Other";
    other->libraryId = game;
    const auto held = stream.Add(Object{2, false, ClassObject{other, {}}});
    stream.root = stream.Add(Object{1, false, ClassObject{holder, {held}}});

    const auto back = Decode(Encode(stream));
    const ClassLayout& layout = *back.Root().AsClass()->layout;
    ASSERT_EQ(layout.memberTypes.size(), 1u);
    EXPECT_EQ(back.FindLibrary(layout.memberTypes[0].libraryId)->name,
              "Tools, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
}

TEST(NrbfEncoderTest, NullRunsUseTheShortestRecord) {
    struct Case {
        std::size_t nulls;
        std::vector<std::uint8_t> record;
    };
    const Case cases[] = {{1, {10}}, {2, {13, 2}}, {255, {13, 255}}, {256, {14, 0, 1, 0, 0}}, {300, {14, 44, 1, 0, 0}}};
    for (const auto& c : cases) {
        Stream stream;
        ArrayObject array;
        array.record = eRecordType::ArraySingleString;
        array.elementType = MemberType::Of(eBinaryType::String);
        array.lengths = {static_cast<std::int32_t>(c.nulls + 1)};
        array.items.assign(c.nulls + 1, std::monostate{});
        array.items.back() = stream.AddString("end");
        stream.root = stream.Add(Object{1, false, array});
        const auto bytes = Encode(stream);
        // Header (17), ArraySingleString record (9), then the run.
        ASSERT_GT(bytes.size(), 26 + c.record.size());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 26, bytes.begin() + 26 + static_cast<std::ptrdiff_t>(c.record.size())),
                  c.record)
            << c.nulls;
        EXPECT_EQ(Decode(bytes).Root().AsArray()->items.size(), c.nulls + 1);
    }
}

TEST(NrbfEncoderTest, RefusesGraphsThatCannotBeWritten) {
    auto withValue = [](Value value) {
        Stream stream;
        const std::int32_t library = stream.AddLibrary("Game");
        stream.root = stream.Add(Object{1, false, ClassObject{ItemLayout(library), {std::move(value), std::monostate{}, std::monostate{}}}});
        return stream;
    };
    EXPECT_THROW(Encode(withValue(std::int64_t{1})), Kvo::SerializationError);   // Int64 for an Int32 member
    EXPECT_THROW(Encode(withValue(std::monostate{})), Kvo::SerializationError);  // null for a primitive
    EXPECT_THROW(Encode(withValue(ObjectRef{9})), Kvo::SerializationError);      // no such object

    Stream wrongCount = withValue(1);
    wrongCount.objects[0].AsClass()->values.pop_back();
    EXPECT_THROW(Encode(wrongCount), Kvo::SerializationError);

    // A nested (value-type) object that contains itself would never end.
    Stream loop;
    auto layout = std::make_shared<ClassLayout>();
    layout->name = "V";
    layout->memberNames = {"self"};
    layout->memberTypes = {MemberType::Of(eBinaryType::Object)};
    loop.Add(Object{1, false, ClassObject{layout, {ObjectRef{1}}}});
    loop.Add(Object{-2, true, ClassObject{layout, {ObjectRef{1}}}});
    loop.root = ObjectRef{0};
    EXPECT_THROW(Encode(loop), Kvo::SerializationError);

    // A lone surrogate in a char array has no UTF-8 form.
    Stream chars;
    ArrayObject array;
    array.record = eRecordType::ArraySinglePrimitive;
    array.elementType = MemberType::Primitive(ePrimitiveType::Char);
    array.lengths = {1};
    array.items = {char16_t(0xD800)};
    chars.root = chars.Add(Object{1, false, array});
    EXPECT_THROW(Encode(chars), Kvo::SerializationError);
}

TEST(NrbfEncoderTest, SurrogatePairsInCharArraysRoundTrip) {
    Stream stream;
    ArrayObject array;
    array.record = eRecordType::ArraySinglePrimitive;
    array.elementType = MemberType::Primitive(ePrimitiveType::Char);
    array.items = {u'a', char16_t(0xD83C), char16_t(0xDF4E), u'\uAC00'};
    array.lengths = {4};
    stream.root = stream.Add(Object{1, false, array});
    const auto bytes = Encode(stream);
    EXPECT_EQ(CountRecord(bytes, {'a', 0xF0, 0x9F, 0x8D, 0x8E, 0xEA, 0xB0, 0x80}), 1u);
    EXPECT_EQ(Decode(bytes).Root().AsArray()->items, array.items);
}

}  // namespace
