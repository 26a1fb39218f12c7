// Enumerations by member name and the type-erased operations of lists and maps.
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace ReflectTest {
// Values run from 0 to 4, and Max is registered as an ordinary member.
enum class eMode { Normal, Interactive, Patrol, ColorPalette, Max };
// Huge has only the top bit of 64 set, which is beyond the positive range of the int64_t that
// reflection uses for enum values.
enum eFlags : std::uint64_t { None = 0, Small = 1, Huge = 0x8000000000000000ull };
// A negative value in a one-byte type checks sign handling on reads.
enum class eCell : std::int8_t { Minus = -2, Zero = 0 };
enum class eLabel { FirstOne, SecondOne };
}  // namespace ReflectTest

// The macro is used at global scope, so the enum is written with its namespace while the members
// are listed bare.
TAMARISK_REFLECT_ENUM(ReflectTest::eMode, "Tests.Reflect.eMode", Normal, Interactive, Patrol, ColorPalette, Max);
TAMARISK_REFLECT_ENUM(ReflectTest::eFlags, "Tests.Reflect.eFlags", None, Small, Huge);
TAMARISK_REFLECT_ENUM(ReflectTest::eCell, "Tests.Reflect.eCell", Minus, Zero);
TAMARISK_REFLECT_ENUM_WITH(ReflectTest::eLabel, "Tests.Reflect.eLabel") {
    // Names are given by hand because "first-one" is not a valid C++ identifier.
    type.Member("first-one", ReflectTest::eLabel::FirstOne).Member("second-one", ReflectTest::eLabel::SecondOne);
}

namespace ReflectTest {
namespace {

using Engine::TypeOf;

TEST(EnumReflection, MembersByExactNameAndValue) {
    const Engine::TypeInfo& mode = TypeOf<eMode>();
    EXPECT_EQ(mode.Kind(), Engine::eTypeKind::Enum);
    EXPECT_EQ(mode.FullName(), "Tests.Reflect.eMode");
    EXPECT_EQ(mode.Name(), "eMode");
    // A scoped enum without a stated base uses int. Type descriptions are unique objects, so
    // comparing addresses is enough.
    EXPECT_EQ(&mode.Underlying(), &TypeOf<int>());
    ASSERT_EQ(mode.EnumMembers().size(), 5u);
    EXPECT_EQ(mode.EnumMembers()[3].name, "ColorPalette");
    EXPECT_EQ(mode.EnumMembers()[3].value, 3);
    EXPECT_EQ(mode.EnumValue("Patrol"), 2);
    EXPECT_EQ(mode.EnumValue("patrol"), std::nullopt);  // letter case counts
    EXPECT_EQ(mode.EnumValue(" Patrol"), std::nullopt);
    EXPECT_EQ(mode.EnumName(4), "Max");
    // A number without a member has no name; 4 is the last one.
    EXPECT_EQ(mode.EnumName(5), std::nullopt);
    EXPECT_EQ(Engine::TypeRegistry::Find("Tests.Reflect.eMode"), &mode);

    const Engine::TypeInfo& label = TypeOf<eLabel>();
    EXPECT_EQ(label.EnumValue("second-one"), 1);
    // Only the registered spelling is known, not the C++ enumerator.
    EXPECT_EQ(label.EnumValue("SecondOne"), std::nullopt);
    EXPECT_THROW(TypeOf<int>().Underlying(), Engine::ReflectionError);
}

TEST(EnumReflection, ReadsAndWritesThroughTheUnderlyingType) {
    eCell cell = eCell::Zero;
    const Engine::TypeInfo& cellType = TypeOf<eCell>();
    EXPECT_EQ(cellType.EnumValue("Minus"), -2);
    // The write must touch just the one byte of the enum, and the read must extend the sign: -2
    // has to come back as -2, not 254.
    cellType.WriteEnum(&cell, -2);
    EXPECT_EQ(cell, eCell::Minus);
    EXPECT_EQ(cellType.ReadEnum(&cell), -2);

    eFlags flags = None;
    const Engine::TypeInfo& flagType = TypeOf<eFlags>();
    EXPECT_EQ(flagType.Underlying().Kind(), Engine::eTypeKind::UInt64);
    // As int64_t the top bit makes this the most negative value. Reads, writes and name lookup all
    // agree on that signed form, so the bits survive the round trip.
    const std::int64_t huge = *flagType.EnumValue("Huge");
    flagType.WriteEnum(&flags, huge);
    EXPECT_EQ(flags, Huge);
    EXPECT_EQ(flagType.ReadEnum(&flags), huge);
    EXPECT_EQ(flagType.EnumName(huge), "Huge");
}

// Has one container for each case under test, including packed booleans, a nested list, and both
// sorted and hashed maps.
struct Holder {
    std::vector<int> numbers;
    std::vector<bool> switches;
    std::vector<Engine::Vector3> points;
    std::vector<std::vector<int>> grid;
    std::map<int, std::string> names;
    std::unordered_map<std::string, float> weights;
};

TEST(ContainerReflection, ListsOfValuesThroughTheirOperations) {
    Holder holder;
    const Engine::TypeInfo& list = TypeOf<std::vector<int>>();
    EXPECT_EQ(list.Kind(), Engine::eTypeKind::List);
    EXPECT_EQ(list.FullName(), "System.Collections.Generic.List`1[[System.Int32]]");
    EXPECT_EQ(list.Name(), "List`1");
    EXPECT_EQ(&list.Element(), &TypeOf<int>());
    const Engine::ListOps& ops = list.List();
    // The operations take untyped pointers, so the container passed must match the type. Resizing
    // to 3 gives zeros, index 2 becomes 9, and pushDefault appends another zero: 0, 0, 9, 0.
    ops.resize(&holder.numbers, 3);
    *static_cast<int*>(ops.element(&holder.numbers, 2)) = 9;
    ops.pushDefault(&holder.numbers);
    EXPECT_EQ(holder.numbers, (std::vector<int>{0, 0, 9, 0}));
    EXPECT_EQ(ops.size(&holder.numbers), 4u);
    int read = 0;
    // Copies the element into the caller's variable, which must be of the element type.
    ops.read(&holder.numbers, 2, &read);
    EXPECT_EQ(read, 9);
    ops.clear(&holder.numbers);
    EXPECT_TRUE(holder.numbers.empty());

    // Packed booleans have no element addresses; read and write still work.
    const Engine::ListOps& bits = TypeOf<std::vector<bool>>().List();
    // Generic code has to check element for null before calling it and fall back to read and
    // write.
    EXPECT_EQ(bits.element, nullptr);
    bits.resize(&holder.switches, 2);
    const bool on = true;
    bits.write(&holder.switches, 1, &on);
    bool got = false;
    bits.read(&holder.switches, 1, &got);
    EXPECT_TRUE(got);
    EXPECT_EQ(holder.switches, (std::vector<bool>{false, true}));

    const Engine::TypeInfo& points = TypeOf<std::vector<Engine::Vector3>>();
    EXPECT_EQ(points.FullName(), "System.Collections.Generic.List`1[[Engine.Vector3]]");
    points.List().pushDefault(&holder.points);
    // The address points into the vector's storage and stays valid only until the list reallocates
    // or is cleared.
    auto* point = static_cast<Engine::Vector3*>(points.List().element(&holder.points, 0));
    points.Element().FindField("y")->Set(point, Engine::Value(4.0f));
    EXPECT_EQ(holder.points[0].y, 4.0f);

    const Engine::TypeInfo& grid = TypeOf<std::vector<std::vector<int>>>();
    // The inner list type is the same object as the one looked up directly, so nested types can be
    // compared by address.
    EXPECT_EQ(&grid.Element(), &list);
    EXPECT_EQ(grid.FullName(), "System.Collections.Generic.List`1[[System.Collections.Generic.List`1[[System.Int32]]]]");

    EXPECT_THROW(TypeOf<int>().List(), Engine::ReflectionError);
    EXPECT_THROW(list.Key(), Engine::ReflectionError);
}

TEST(ContainerReflection, MapsInsertFindAndVisitInTheirOwnOrder) {
    Holder holder;
    const Engine::TypeInfo& map = TypeOf<std::map<int, std::string>>();
    EXPECT_EQ(map.Kind(), Engine::eTypeKind::Map);
    EXPECT_EQ(map.FullName(), "System.Collections.Generic.SortedDictionary`2[[System.Int32],[System.String]]");
    EXPECT_EQ(&map.Key(), &TypeOf<int>());
    EXPECT_EQ(&map.Mapped(), &TypeOf<std::string>());
    const Engine::MapOps& ops = map.Map();
    // Keys go in unsorted so that the later visit can prove the ordering. insert returns the
    // address of the mapped value, which is then filled with "30", "10" and "20".
    for (int key : {3, 1, 2}) {
        bool inserted = false;
        *static_cast<std::string*>(ops.insert(&holder.names, &key, inserted)) = std::to_string(key * 10);
        EXPECT_TRUE(inserted);
    }
    const int again = 1;
    // Preset to true, so the check below passes only if insert really writes false. The existing
    // "10" is kept, not reset.
    bool inserted = true;
    EXPECT_EQ(*static_cast<std::string*>(ops.insert(&holder.names, &again, inserted)), "10");
    EXPECT_FALSE(inserted);  // a loader that refuses repeated keys can tell
    const int missing = 7;
    // A failed lookup returns null and adds nothing; the size is still 3 further down.
    EXPECT_EQ(ops.find(&holder.names, &missing), nullptr);
    EXPECT_EQ(*static_cast<std::string*>(ops.find(&holder.names, &again)), "10");

    std::vector<int> order;
    // The callback receives key and mapped value as untyped pointers, and the key is const because
    // changing it would break the map's order.
    ops.forEach(&holder.names, [&](const void* key, void*) { order.push_back(*static_cast<const int*>(key)); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ops.size(&holder.names), 3u);
    ops.clear(&holder.names);
    EXPECT_TRUE(holder.names.empty());

    const Engine::TypeInfo& hashed = TypeOf<std::unordered_map<std::string, float>>();
    // A hashed map is named Dictionary, a sorted one SortedDictionary, so the type name tells them
    // apart.
    EXPECT_EQ(hashed.FullName(), "System.Collections.Generic.Dictionary`2[[System.String],[System.Single]]");
    const std::string key = "rex";
    // The returned address is ignored here; the key is present all the same, with a default value.
    hashed.Map().insert(&holder.weights, &key, inserted);
    EXPECT_EQ(holder.weights.count("rex"), 1u);
    EXPECT_THROW(TypeOf<std::vector<int>>().Map(), Engine::ReflectionError);
}

}  // namespace
}  // namespace ReflectTest
