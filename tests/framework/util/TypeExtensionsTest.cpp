// Reflection helpers: members read as fields or properties, and annotations found on a
// type or up its base chain.
#include "engine/reflect/ClassBuilder.h"
#include "framework/util/TypeExtensions.h"

#include <gtest/gtest.h>

#include <string_view>

namespace Kvo::Tests::TypeExtensions {
struct Fossil {
    virtual ~Fossil() = default;
    int age = 0;
    int Age() const { return age; }
    void SetAge(int value) { age = value; }
    void Polish() {}
};
struct Egg : Fossil {
    float weight = 0;
};
struct Stone {};
}  // namespace Kvo::Tests::TypeExtensions

using namespace Kvo::Tests::TypeExtensions;
TAMARISK_REFLECT_CLASS(Fossil, "Kvo.Tests.TypeExtensions.Fossil") {
    type.ClassAttr("Shelf", std::int64_t{3})
        .Field("age", &Fossil::age)
        .Property("Age", &Fossil::Age, &Fossil::SetAge)
        .Method("Polish", &Fossil::Polish);
}
TAMARISK_REFLECT_CLASS(Egg, "Kvo.Tests.TypeExtensions.Egg") {
    type.Base<Fossil>().ClassAttr("Fragile").Field("weight", &Egg::weight);
}
TAMARISK_REFLECT_CLASS(Stone, "Kvo.Tests.TypeExtensions.Stone") {}

namespace {

namespace TX = Kvo::TypeExtensions;
using Engine::TypeOf;

struct ShelfKind {
    static constexpr std::string_view Key = "Shelf";
};
struct FragileKind {
    static constexpr std::string_view Key = "Fragile";
};

TEST(TypeExtensionsTest, FieldsAndPropertiesGiveTheirValueAndType) {
    Egg egg;
    egg.age = 65;
    egg.weight = 1.5f;
    const Engine::TypeInfo& type = TypeOf<Egg>();
    const Engine::MemberInfo* age = type.FindField("age");  // inherited from Fossil
    const Engine::MemberInfo* weight = type.FindField("weight");
    const Engine::MemberInfo* property = type.FindProperty("Age");
    const Engine::MemberInfo* method = type.FindMethods("Polish").front();

    EXPECT_EQ(TX::GetValue(age, &egg).Get<int>(), 65);
    EXPECT_FLOAT_EQ(TX::GetValue(weight, &egg).Get<float>(), 1.5f);
    EXPECT_EQ(TX::GetValue(property, &egg).Get<int>(), 65);
    EXPECT_TRUE(TX::GetValue(method, &egg).IsEmpty()) << "a method has no value";
    EXPECT_TRUE(TX::GetValue(nullptr, &egg).IsEmpty());
    EXPECT_TRUE(TX::GetValue(age, nullptr).IsEmpty());

    EXPECT_EQ(TX::GetMemberType(age), &TypeOf<int>());
    EXPECT_EQ(TX::GetMemberType(weight), &TypeOf<float>());
    EXPECT_EQ(TX::GetMemberType(property), &TypeOf<int>());
    EXPECT_EQ(TX::GetMemberType(method), nullptr);
    EXPECT_EQ(TX::GetMemberType(nullptr), nullptr);
    EXPECT_EQ(TX::AsField(property), nullptr);
    EXPECT_EQ(TX::AsProperty(age), nullptr);
}

TEST(TypeExtensionsTest, AnnotationsAreFoundOnTheTypeAndItsBases) {
    struct Case {
        const Engine::TypeInfo* type;
        bool shelf, fragile;
    };
    const Case cases[] = {
        {&TypeOf<Fossil>(), true, false},
        {&TypeOf<Egg>(), true, true},  // Shelf inherited from Fossil
        {&TypeOf<Stone>(), false, false},
        {nullptr, false, false},
    };
    for (const auto& c : cases) {
        const std::string name = c.type ? std::string(c.type->FullName()) : "null";
        EXPECT_EQ(TX::HasAttribute<ShelfKind>(c.type), c.shelf) << name;
        EXPECT_EQ(TX::HasAttribute<FragileKind>(c.type), c.fragile) << name;
        EXPECT_EQ(TX::GetAttribute<ShelfKind>(c.type) != nullptr, c.shelf) << name;
    }
    const Engine::Attribute* shelf = TX::GetAttribute(&TypeOf<Egg>(), "Shelf");
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(std::get<std::int64_t>(shelf->value), 3);
}

}  // namespace
