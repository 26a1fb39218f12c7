// KUtil's type lookup over the class registry and the small extension families.
#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/reflect/ClassBuilder.h"
#include "framework/util/CollectionExtensions.h"
#include "framework/util/KUtilType.h"

#include <gtest/gtest.h>

namespace Kvo::Tests::Types {
struct Animal {
    virtual ~Animal() = default;
};
struct Dinosaur : Animal {};
struct Rock {};
enum class eDiet { Plants, Meat, Max };
}  // namespace Kvo::Tests::Types

using namespace Kvo::Tests::Types;
TAMARISK_REFLECT_CLASS(Animal, "Kvo.Tests.Types.Animal") {}
TAMARISK_REFLECT_CLASS(Dinosaur, "Kvo.Tests.Types.Dinosaur") { type.Base<Animal>(); }
TAMARISK_REFLECT_CLASS(Rock, "Kvo.Tests.Types.Rock") {}
TAMARISK_REFLECT_ENUM(eDiet, "Kvo.Tests.Types.eDiet", Plants, Meat, Max);

namespace KU = Kvo::KUtil;
using Engine::TypeOf;

TEST(KUtilTypeTest, LookupsByFullModuleAndSimpleName) {
    struct Case {
        std::string name;
        const Engine::TypeInfo* (*lookup)(std::string_view);
        const Engine::TypeInfo* expected;
    };
    const Case cases[] = {
        {"Kvo.Tests.Types.Dinosaur", &KU::GetType, &TypeOf<Dinosaur>()},
        {"Kvo.Tests.Types.Dinosaur, Tamarisk", &KU::GetType, &TypeOf<Dinosaur>()},
        {"Kvo.Tests.Types.Dinosaur, OtherModule", &KU::GetType, nullptr},
        {"Dinosaur", &KU::GetType, nullptr},
        {"Dinosaur", &KU::NameToType, &TypeOf<Dinosaur>()},
        {"Kvo.Tests.Types.Rock", &KU::NameToType, &TypeOf<Rock>()},
        {"Nothing", &KU::NameToType, nullptr},
        {"Rock", &KU::FindTypeByName, &TypeOf<Rock>()},
        {"Kvo.Tests.Types.eDiet", &KU::FindType, &TypeOf<eDiet>()},
        {"Kvo.Tests.Types.Animal", &KU::GetGlobalType, &TypeOf<Animal>()},
        {"Kvo.Tests.Types.Missing", &KU::GetGlobalType, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lookup(c.name), c.expected) << c.name;

    Engine::LogCapture log;
    EXPECT_EQ(KU::GetType(""), nullptr);
    EXPECT_EQ(KU::OldGetType(""), nullptr);
    EXPECT_EQ(log.Lines(Engine::LogLevel::Error), std::vector<std::string>{"[ERROR] type_name is null."});

    const std::size_t cached = KU::TypeLookupCount();
    EXPECT_EQ(KU::GetGlobalType("Kvo.Tests.Types.Rock"), &TypeOf<Rock>());
    EXPECT_EQ(KU::GetGlobalType("Kvo.Tests.Types.Missing"), nullptr);  // failures are not kept
    EXPECT_EQ(KU::TypeLookupCount(), cached + 1);
    EXPECT_EQ(KU::MakeGenericTypeName(TypeOf<Dinosaur>()), &TypeOf<Dinosaur>());
    EXPECT_EQ(KU::GetCollectionType(TypeOf<std::vector<Rock>>()), &TypeOf<Rock>());
    EXPECT_EQ(KU::GetCollectionType(TypeOf<Rock>()), nullptr);
    EXPECT_EQ(KU::TypeToString(TypeOf<Dinosaur>()), "Kvo.Tests.Types.Dinosaur");
}

TEST(KUtilTypeTest, RelationsAndEnumerationNames) {
    const Dinosaur rex;
    const Animal animal;
    const Rock rock;
    EXPECT_TRUE(KU::IsSameType(animal, rex));
    EXPECT_TRUE(KU::IsSameType(rex, animal));
    EXPECT_FALSE(KU::IsSameType(rock, rex));
    EXPECT_TRUE(KU::IsSubclassOf<Animal>(rex));
    EXPECT_FALSE(KU::IsSubclassOf<Dinosaur>(animal));
    const Animal& seenAsAnimal = rex;
    EXPECT_TRUE((KU::IsSameType<Dinosaur>(seenAsAnimal, true)));
    EXPECT_FALSE((KU::IsSameType<Animal>(seenAsAnimal, true)));
    EXPECT_TRUE((KU::IsSameType<Animal>(seenAsAnimal, false)));

    struct Case {
        std::string text;
        eDiet result;
    };
    const Case cases[] = {{"Meat", eDiet::Meat}, {"meat", eDiet::Max}, {"", eDiet::Max}, {"Fish", eDiet::Max}, {"Plants", eDiet::Plants}};
    for (const auto& c : cases) EXPECT_EQ(KU::ParseEnum<eDiet>(c.text, eDiet::Max), c.result) << c.text;
    EXPECT_FALSE(KU::ParseEnum(TypeOf<Rock>(), "Meat").has_value());
}

TEST(CollectionExtensionsTest, StringsListsMapsAndSequences) {
    using namespace Kvo;
    const std::pair<int, std::string> tokens[] = {{0, "a"}, {1, "b"}, {2, "c"}, {3, ""}, {5, ""}};
    for (const auto& [token, piece] : tokens) EXPECT_EQ(StringExtensions::GetToken("a,b/c", token), piece) << token;
    EXPECT_EQ(StringExtensions::GetToken("a  b", 2), "b");
    EXPECT_TRUE(StringExtensions::IsEmpty(std::optional<std::string>{}));

    std::vector<int> list{1, 2};
    EXPECT_FALSE(ListExtensions::AddUnique(list, 2));
    EXPECT_TRUE(ListExtensions::AddUnique(list, 3));
    ListExtensions::Resize(list, 5, 9);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 9, 9}));
    ListExtensions::Resize(list, 2, 0);
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty<int>(nullptr));

    std::map<std::string, int> map{{"a", 1}, {"b", 2}, {"c", 3}};
    EXPECT_TRUE(DictionaryExtensions::TryRemove(map, std::string("a")));
    EXPECT_FALSE(DictionaryExtensions::TryRemove(map, std::string("a")));
    EXPECT_FALSE(DictionaryExtensions::TryAdd(map, std::string("b"), 7));
    EXPECT_EQ(DictionaryExtensions::GetValue(map, std::string("z"), -1), -1);
    DictionaryExtensions::SetValue(map, std::string("b"), 7);
    DictionaryExtensions::RemoveAll(map, [](int v) { return v > 5; });
    EXPECT_EQ(map, (std::map<std::string, int>{{"c", 3}}));

    const std::vector<std::pair<int, char>> items{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}};
    EXPECT_EQ(LinqExtensions::MinBy(items, [](const auto& p) { return p.first; }).second, 'b');
    EXPECT_EQ(LinqExtensions::MaxBy(items, [](const auto& p) { return p.first; }).second, 'c');
    const std::function<bool(const int&, const int&)> sameParity = [](const int& x, const int& y) { return x % 2 == y % 2; };
    EXPECT_EQ(LinqExtensions::Except<int>({1, 2, 3, 4}, {2}, sameParity), (std::vector<int>{1}));
    EXPECT_EQ(LinqExtensions::Intersect<int>({1, 2, 3, 4}, {2}, sameParity), (std::vector<int>{2}));
    const std::vector<int> numbers{5, 6, 7};
    EXPECT_EQ(LinqExtensions::FindIndex<int>(&numbers, [](const int& v) { return v > 5; }), 1);
    EXPECT_EQ(LinqExtensions::FindIndex<int>(&numbers, [](const int& v) { return v > 9; }), -1);
    try {
        LinqExtensions::FindIndex<int>(nullptr, [](const int&) { return true; });
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "items");
    }
    EXPECT_THROW(LinqExtensions::FindIndex<int>(&numbers, {}), std::invalid_argument);

    MultiKeyDictionary<std::string, int, double> twoKeys;
    EXPECT_FALSE(twoKeys.ContainsKey("a", 1));
    EXPECT_TRUE(twoKeys.empty());
    twoKeys["a"][1] = 0.5;
    EXPECT_TRUE(twoKeys.ContainsKey("a", 1));
    EXPECT_TRUE(twoKeys["b"].empty());
    EXPECT_EQ(twoKeys.size(), 2u);
}
