// KUtil's copies over the class registry: clones of values, lists, maps and object handles
// (own Clone first, fields unchanged otherwise), copies into existing objects, and new
// instances of a property's type found up the base chain.
#include "engine/reflect/ClassBuilder.h"
#include "framework/util/KUtilCopy.h"

#include <gtest/gtest.h>

namespace Kvo::Tests::Copies {
struct Egg {
    int size = 0;
};
struct Nest {
    int count = 0;
    std::string name;
    std::shared_ptr<Egg> egg;
    std::vector<int> marks;
};
// Adding 100 makes the route visible: a copy of the fields would keep 1, while a call to this
// Clone gives 101. It is not registered below, unlike the other types.
struct Cloner {
    int value = 0;
    std::shared_ptr<Cloner> Clone() const { return std::make_shared<Cloner>(Cloner{value + 100}); }
};
struct Keeper {
    virtual ~Keeper() = default;
    Egg GetEgg() const { return {}; }
};
// It declares no property itself, so finding "Egg" from here depends on the search going up to
// Keeper.
struct YoungKeeper : Keeper {};
}  // namespace Kvo::Tests::Copies

using namespace Kvo::Tests::Copies;
TAMARISK_REFLECT_CLASS(Egg, "Kvo.Tests.Copies.Egg") { type.Field("size", &Egg::size); }
// The copies find fields through this registration, so a new field of Nest has to be added here to
// be covered.
TAMARISK_REFLECT_CLASS(Nest, "Kvo.Tests.Copies.Nest") {
    type.Field("count", &Nest::count).Field("name", &Nest::name).Field("egg", &Nest::egg).Field("marks", &Nest::marks);
}
TAMARISK_REFLECT_CLASS(Keeper, "Kvo.Tests.Copies.Keeper") { type.Property("Egg", &Keeper::GetEgg); }
// The base must be named in the registry as well; the C++ inheritance alone does not give the
// lookup a chain to follow.
TAMARISK_REFLECT_CLASS(YoungKeeper, "Kvo.Tests.Copies.YoungKeeper") { type.Base<Keeper>(); }

namespace KU = Kvo::KUtil;

TEST(KUtilCopyTest, ClonesCopyContainersAndKeepFieldValuesUnchanged) {
    EXPECT_EQ(KU::CloneProcedure(7), 7);
    EXPECT_EQ(KU::CloneProcedure(std::string("공룡")), "공룡");
    EXPECT_EQ(KU::CloneProcedure(std::shared_ptr<Nest>()), nullptr);

    auto egg = std::make_shared<Egg>(Egg{3});
    // The null second element checks that a list keeps its length and its empty handles when
    // cloned.
    const std::vector<std::shared_ptr<Nest>> nests{std::make_shared<Nest>(Nest{2, "a", egg, {1, 2}}), nullptr};
    const auto copies = KU::CloneProcedure(nests);
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_NE(copies[0], nullptr);
    EXPECT_NE(copies[0], nests[0]);
    EXPECT_EQ(copies[0]->count, 2);
    EXPECT_EQ(copies[0]->name, "a");
    EXPECT_EQ(copies[0]->marks, (std::vector<int>{1, 2}));
    EXPECT_EQ(copies[0]->egg, egg);  // a field's object is shared, not cloned
    EXPECT_EQ(copies[1], nullptr);

    const std::map<std::string, std::shared_ptr<Egg>> eggs{{"x", egg}};
    const auto eggCopies = KU::CloneProcedure(eggs);
    ASSERT_TRUE(eggCopies.contains("x"));
    // Objects held directly by a container are cloned, here the map's value under an unchanged
    // key. That differs from the egg inside a Nest above, which stays shared.
    EXPECT_NE(eggCopies.at("x"), egg);
    EXPECT_EQ(eggCopies.at("x")->size, 3);

    EXPECT_EQ(KU::CloneProcedure(std::make_shared<Cloner>(Cloner{1}))->value, 101);  // its own Clone
}

TEST(KUtilCopyTest, DataCopyClonesTheFieldsThatAreSet) {
    auto egg = std::make_shared<Egg>(Egg{5});
    const Nest source{4, "b", egg, {9}};
    // Each field differs from the source, so a field that was skipped would show.
    Nest target{1, "old", nullptr, {}};
    KU::DataCopy(target, source);
    EXPECT_EQ(target.count, 4);
    EXPECT_EQ(target.name, "b");
    EXPECT_EQ(target.marks, std::vector<int>{9});
    ASSERT_NE(target.egg, nullptr);
    // DataCopy clones the object in a field, where CloneProcedure shares it, so later changes to
    // the target's egg do not reach the source's.
    EXPECT_NE(target.egg, egg);
    EXPECT_EQ(target.egg->size, 5);

    auto kept = std::make_shared<Egg>(Egg{8});
    Nest withEgg{0, "", kept, {}};
    // Only the null handle is skipped; count is still overwritten, from 0 to 3.
    KU::DataCopy(withEgg, Nest{3, "c", nullptr, {}});
    EXPECT_EQ(withEgg.egg, kept);  // none in the source leaves the target's value
    EXPECT_EQ(withEgg.count, 3);

    // A shorter source list overwrites the leading elements and does not shrink the target: {0, 0,
    // 0} with {1, 2} becomes {1, 2, 0}.
    std::vector<int> numbers{0, 0, 0};
    KU::DataCopy(numbers, std::vector<int>{1, 2});
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 0}));
}

TEST(KUtilCopyTest, APropertyInstanceComesFromTheFirstClassThatDeclaresIt) {
    const auto made = KU::CreatePropertyInstance(Engine::TypeOf<YoungKeeper>(), "Egg");
    ASSERT_NE(made.object, nullptr);
    // Types are compared by address, so the result must point to the registry's own entry for Egg.
    // The object comes back without its static type, hence the cast below.
    EXPECT_EQ(made.type, &Engine::TypeOf<Egg>());
    EXPECT_EQ(static_cast<Egg*>(made.object.get())->size, 0);
    // An unknown name yields a null object and not an error.
    EXPECT_EQ(KU::CreatePropertyInstance(Engine::TypeOf<YoungKeeper>(), "Missing").object, nullptr);
    EXPECT_EQ(KU::CreatePropertyInstance(Engine::TypeOf<Nest>(), "count").object, nullptr);  // a field, no property
}
