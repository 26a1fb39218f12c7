// Classes through the registry: inheritance across multiple-base layouts, fields,
// properties, methods called by name, attributes and creation.
#include "engine/reflect/Reflect.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ReflectTest {
namespace {

using Engine::eAccess;
using Engine::TypeOf;
using Engine::Value;

// Unregistered bases placed first, so that the registered ones sit at non-zero offsets.
struct PaddingA {
    // The virtual destructor makes this a polymorphic base with a vtable pointer of its own, so a
    // class listing it first has more than plain data ahead of its next base.
    virtual ~PaddingA() = default;
    // Distinct values let the layout test notice a stray write: padA[2] must still be 3 after
    // inherited fields were set through reflection.
    double padA[3] = {1, 2, 3};
};
struct PaddingB {
    virtual ~PaddingB() = default;
    // Serves as a canary like padA. It must still read 9 after the reflected writes into a Raptor.
    std::int64_t padB = 9;
};

// The root of the registered chain. Its virtual destructor is what allows a Raptor made by
// reflection to be owned and deleted through a Creature pointer.
class Creature {
public:
    virtual ~Creature() = default;
    virtual int Legs() const { return 0; }
    // Mixing in bonus makes the result depend on the object, so a wrongly adjusted this pointer
    // shows up as a wrong sum. With bonus 100, Add(1, 2) gives 103.
    int Add(int a, int b) const { return a + b + bonus; }
    int Add(int a) const { return a + bonus; }
    void Rename(const std::string& name) { label = name; }
    int GetBonus() const { return bonus; }
    void SetBonus(int value) { bonus = value; }

    int bonus = 1;
    std::string label = "creature";
};

// Overrides Legs, but its registration below does not list the method again. A lookup on this type
// therefore finds Creature's entry, and the override is reached by virtual dispatch alone.
class Dinosaur : public PaddingA, public Creature {
public:
    int Legs() const override { return 2; }
    float height = 1.5f;
};

class Raptor : public PaddingB, public Dinosaur {
    // The registration body takes the addresses of _secret and SetName, which are private, so it
    // needs friend access to compile.
    TAMARISK_REFLECT_FRIEND(Raptor);

public:
    int Legs() const override { return 2; }
    // Static, so it can be invoked by reflection with a null target. Pack(4) gives 40.
    static int Pack(int size) { return size * 10; }
    // Returns its results through two non-const references, which reflection reports as
    // by-reference parameters, while the const reference text counts as an input. For
    // "velociraptor" head becomes "v" and length 12. Empty text gives an empty head and 0.
    void Split(const std::string& text, std::string& head, int& length) const {
        head = text.substr(0, 1);
        length = static_cast<int>(text.size());
    }
    // The -1 for null keeps a null argument distinguishable from a real prey, whose bonus is
    // returned instead.
    int Hunt(Creature* prey) const { return prey == nullptr ? -1 : prey->bonus; }
    void Fail() { throw std::runtime_error("the raptor tripped"); }
    const std::string& GetName() const { return _name; }
    // The type differs from the hidden string on purpose of lookup checks: the kind of the field
    // found tells which of the two labels it is.
    int label = 3;  // hides Creature::label by name

private:
    // Private while GetName is public, which gives the Name property accessors of different access
    // levels.
    void SetName(std::string name) { _name = std::move(name); }
    int _secret = 7;
    std::string _name = "blue";
};

// The pure virtual function means no instance can exist, so the type can be described but not
// created.
struct Abstract {
    virtual ~Abstract() = default;
    virtual void Do() = 0;
};

// A record without a virtual destructor.
struct PlainBase {
    int a = 1;
};
// Deleting one of these through a PlainBase pointer would be undefined behaviour, because the base
// destructor is not virtual. The creation test relies on this pair for that reason.
struct PlainDerived : PlainBase {
    int b = 2;
};

TAMARISK_REFLECT_CLASS(Creature, "Tests.Reflect.Creature") {
    using T = Creature;
    // Order matters in this chain: Attr attaches to the member registered just before it, so
    // "Column" is 3 on bonus and 1 on label. ClassAttr attaches to the class, and repeating a key
    // such as "SkipRow" keeps both values. Add is overloaded, so each address needs a cast to pick
    // the signature.
    type.ClassAttr("SkipRow", 0)
        .ClassAttr("SkipRow", 2)
        .ClassAttr("Sheet", "Creatures")
        .Field("bonus", &T::bonus)
        .Attr("Column", 3)
        .Attr("Skip")
        .Field("label", &T::label)
        .Attr("Column", 1)
        .Attr("Hint", "name shown")
        .Attr("Visible", false)
        .Property("Bonus", &T::GetBonus, &T::SetBonus)
        .Method("Legs", &T::Legs)
        .Method("Add", static_cast<int (T::*)(int, int) const>(&T::Add), {"a", "b"})
        .Method("Add", static_cast<int (T::*)(int) const>(&T::Add), {"a"})
        .Method("Rename", &T::Rename, {"name"});
}

TAMARISK_REFLECT_CLASS(Dinosaur, "Tests.Reflect.Dinosaur") {
    // Only Creature is declared as a base. PaddingA stays unknown to the registry, so upcasts and
    // CreateAs cannot target it.
    type.Base<Creature>().Field("height", &Dinosaur::height);
}

TAMARISK_REFLECT_CLASS(Raptor, "Tests.Reflect.Raptor") {
    using T = Raptor;
    // Here &T::label names Raptor's own int, not the inherited string. Access defaults to public
    // unless stated; Name has a public getter and a non-public setter. ReadOnlyBonus gets no
    // setter at all, which makes it unwritable. Legs is registered again so that this entry
    // replaces the inherited one in lookups.
    type.Base<Dinosaur>()
        .Field("label", &T::label)
        .Field("_secret", &T::_secret, eAccess::NonPublic)
        .Property("Name", &T::GetName, &T::SetName, eAccess::Public, eAccess::NonPublic)
        .Property("ReadOnlyBonus", &T::GetBonus)
        .Method("Legs", &T::Legs)
        .Method("Pack", &T::Pack, {"size"})
        .Method("Split", &T::Split, {"text", "head", "length"})
        .Method("Hunt", &T::Hunt, {"prey"})
        .Method("Fail", &T::Fail, {}, eAccess::NonPublic);
}

// An empty body is enough to register the name; that the class is abstract is known without being
// stated here.
TAMARISK_REFLECT_CLASS(Abstract, "Tests.Reflect.Abstract") {}

TAMARISK_REFLECT_CLASS(PlainBase, "Tests.Reflect.PlainBase") {
    type.Field("a", &PlainBase::a);
}

TAMARISK_REFLECT_CLASS(PlainDerived, "Tests.Reflect.PlainDerived") {
    type.Base<PlainBase>().Field("b", &PlainDerived::b);
}

// Takes any range whose elements have Name(), so one helper serves fields, properties and methods.
// Names are copied into strings, which lets a whole list be compared at once, order included.
std::vector<std::string> Names(auto members) {
    std::vector<std::string> names;
    for (const auto& member : members) names.emplace_back(member.Name());
    return names;
}

TEST(ClassReflection, FieldsComeBaseFirstAndOwnFieldsAreTheTail) {
    const Engine::TypeInfo& raptor = TypeOf<Raptor>();
    // Creature contributes bonus and label, Dinosaur adds height, and Raptor's own label and
    // _secret come last. The name label appears twice because hiding does not remove the inherited
    // entry.
    EXPECT_EQ(Names(raptor.Fields()), (std::vector<std::string>{"bonus", "label", "height", "label", "_secret"}));
    EXPECT_EQ(Names(raptor.OwnFields()), (std::vector<std::string>{"label", "_secret"}));
    EXPECT_EQ(Names(TypeOf<Creature>().OwnFields()), (std::vector<std::string>{"bonus", "label"}));

    const Engine::FieldInfo& inherited = raptor.Fields()[0];
    // An inherited entry carries two types: the class that declared the field and the class whose
    // list it was taken from. They differ exactly when the field is inherited.
    EXPECT_EQ(&inherited.DeclaringType(), &TypeOf<Creature>());
    EXPECT_EQ(&inherited.ReflectedType(), &raptor);
    EXPECT_TRUE(inherited.IsInherited());
    EXPECT_FALSE(raptor.OwnFields()[0].IsInherited());

    // The most derived declaration wins the name; the hidden one stays in the list.
    const Engine::FieldInfo* label = raptor.FindField("label");
    // An assertion rather than an expectation, since the next lines dereference the pointer.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(&label->DeclaringType(), &raptor);
    // Int32 proves that Raptor's label was found; Creature's label is a string.
    EXPECT_EQ(label->Type().Kind(), Engine::eTypeKind::Int32);
    EXPECT_EQ(raptor.FindField("nope"), nullptr);
    EXPECT_EQ(raptor.FindField("Bonus"), nullptr);  // a property, not a field
}

TEST(ClassReflection, InheritedFieldsAddressTheRightMemberWhateverTheLayout) {
    Raptor raptor;
    const Engine::TypeInfo& type = TypeOf<Raptor>();
    *static_cast<int*>(type.FindField("bonus")->Address(&raptor)) = 40;
    *static_cast<float*>(type.FindField("height")->Address(&raptor)) = 2.25f;
    *static_cast<std::string*>(type.Fields()[1].Address(&raptor)) = "inherited label";
    // By name only Raptor's int label is reachable. The hidden string had to be addressed by its
    // index in Fields(), where entry 1 is Creature's label.
    type.FindField("label")->Set(&raptor, Value(5));
    EXPECT_EQ(raptor.bonus, 40);
    EXPECT_EQ(raptor.height, 2.25f);
    EXPECT_EQ(raptor.Creature::label, "inherited label");
    EXPECT_EQ(raptor.label, 5);
    EXPECT_EQ(raptor.padB, 9);  // neighbours untouched
    EXPECT_EQ(raptor.padA[2], 3);

    const Engine::FieldInfo* secret = type.FindField("_secret");
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->Access(), eAccess::NonPublic);
    EXPECT_EQ(secret->Get(&raptor).Get<int>(), 7);
    // This entry comes from Creature's own list and so expects the Creature part of the object.
    // The cast moves the pointer there, as that part does not start where the Raptor starts.
    EXPECT_EQ(TypeOf<Creature>().FindField("bonus")->Get(static_cast<Creature*>(&raptor)).Get<int>(), 40);

    // A null object is refused with an exception instead of producing an address computed from
    // zero.
    EXPECT_THROW(type.FindField("bonus")->Address(static_cast<void*>(nullptr)), Engine::ReflectionError);
    try {
        type.FindField("bonus")->Set(&raptor, Value(std::string("many")));
        FAIL() << "a string went into an int field";
    } catch (const Engine::ValueCastError& error) {
        // The message names the declaring class Creature, although the field was looked up on
        // Raptor.
        EXPECT_STREQ(error.what(),
                     "Cannot set field Tests.Reflect.Creature.bonus of type System.Int32 from a value of type System.String");
    }
}

TEST(ClassReflection, UpcastsAndIsAFollowTheRegisteredChain) {
    Raptor raptor;
    const Engine::TypeInfo& type = TypeOf<Raptor>();
    // Base() is the direct registered parent only; Creature is reached through Dinosaur.
    EXPECT_EQ(type.Base(), &TypeOf<Dinosaur>());
    EXPECT_EQ(type.UpcastTo(&raptor, TypeOf<Creature>()), static_cast<Creature*>(&raptor));
    EXPECT_EQ(type.UpcastTo(&raptor, TypeOf<Dinosaur>()), static_cast<Dinosaur*>(&raptor));
    EXPECT_NE(type.UpcastTo(&raptor, TypeOf<Creature>()), static_cast<void*>(&raptor));  // the layout really shifts
    EXPECT_EQ(type.UpcastTo(&raptor, type), &raptor);
    // An unrelated target yields null rather than an exception, so callers have to test the
    // result.
    EXPECT_EQ(type.UpcastTo(&raptor, TypeOf<PlainBase>()), nullptr);
    EXPECT_EQ(type.UpcastTo(nullptr, TypeOf<Creature>()), nullptr);
    EXPECT_TRUE(type.IsA(TypeOf<Creature>()));
    EXPECT_FALSE(TypeOf<Creature>().IsA(type));
}

TEST(ClassReflection, ResolveFindsTheMostDerivedRegisteredClass) {
    Raptor raptor;
    Creature* asCreature = &raptor;
    Engine::ObjectView view = Engine::TypeRegistry::Resolve(asCreature);
    EXPECT_EQ(view.type, &TypeOf<Raptor>());
    // The address moves back from the Creature part to the start of the whole Raptor. Type and
    // address belong together: using the Raptor type with the Creature pointer would read fields
    // at wrong places.
    EXPECT_EQ(view.address, static_cast<void*>(&raptor));
    EXPECT_EQ(view.type->FindField("_secret")->Get(view.address).Get<int>(), 7);

    // A class nobody registered falls back to the static type.
    struct Unregistered : Creature {};
    Unregistered other;
    Creature* plain = &other;
    view = Engine::TypeRegistry::Resolve(plain);
    EXPECT_EQ(view.type, &TypeOf<Creature>());
    // With the static type as fallback, the address must stay that of the Creature part to match
    // it.
    EXPECT_EQ(view.address, static_cast<void*>(plain));
}

TEST(ClassReflection, CreationGoesThroughTheFactoryWithPointerAdjustment) {
    const Engine::TypeInfo& type = TypeOf<Raptor>();
    ASSERT_TRUE(type.CanCreate());
    // The factory builds a Raptor and hands back a pointer to its Creature part. The unique_ptr
    // later deletes through that base, which the virtual destructor makes correct.
    std::unique_ptr<Creature> creature = type.CreateAs<Creature>();
    ASSERT_NE(creature, nullptr);
    auto* raptor = dynamic_cast<Raptor*>(creature.get());
    ASSERT_NE(raptor, nullptr);
    EXPECT_EQ(raptor->Legs(), 2);
    // Through a Creature pointer label is the inherited string, not Raptor's int.
    EXPECT_EQ(creature->label, "creature");

    // New returns the start of the Raptor itself as void*, so it may be cast back to Raptor* only.
    // The caller owns it and returns it through Delete of the same type, since void* has no
    // destructor to run.
    void* raw = type.New();
    EXPECT_EQ(static_cast<Raptor*>(raw)->GetName(), "blue");
    type.Delete(raw);

    // PaddingA is a real C++ base with a virtual destructor, yet only the registered chain counts.
    EXPECT_THROW(type.CreateAs<PaddingA>(), Engine::ReflectionError);  // not a registered base
    EXPECT_FALSE(TypeOf<Abstract>().CanCreate());
    EXPECT_TRUE(TypeOf<Abstract>().IsAbstract());
    try {
        TypeOf<Abstract>().New();
        FAIL() << "an abstract class was created";
    } catch (const Engine::ReflectionError& error) {
        EXPECT_STREQ(error.what(), "Cannot create Tests.Reflect.Abstract: it is abstract");
    }
    // Owning a PlainDerived through PlainBase would delete it through the wrong destructor.
    EXPECT_THROW(TypeOf<PlainDerived>().CreateAs<PlainBase>(), Engine::ReflectionError);
    // Asking for the exact class is allowed without a virtual destructor, because the pointer
    // deletes the type that was created.
    EXPECT_EQ(TypeOf<PlainDerived>().CreateAs<PlainDerived>()->b, 2);
}

TEST(ClassReflection, AttributesReadByKeyAndType) {
    const Engine::Attributes& fieldAttrs = TypeOf<Creature>().FindField("bonus")->Attrs();
    EXPECT_EQ(fieldAttrs.Int("Column"), 3);
    EXPECT_TRUE(fieldAttrs.Has("Skip"));
    // An attribute registered without a value reads as true.
    EXPECT_EQ(fieldAttrs.Bool("Skip"), true);
    // A key that exists with another type gives nullopt, the same as a missing key.
    EXPECT_EQ(fieldAttrs.String("Column"), std::nullopt);
    EXPECT_EQ(fieldAttrs.Int("Missing"), std::nullopt);

    const Engine::Attributes& labelAttrs = TypeOf<Creature>().FindField("label")->Attrs();
    EXPECT_EQ(labelAttrs.Int("Column"), 1);
    EXPECT_EQ(labelAttrs.String("Hint"), "name shown");
    // Bool returns an optional, so a stored false differs from an absent attribute.
    EXPECT_EQ(labelAttrs.Bool("Visible"), false);
    EXPECT_FALSE(labelAttrs.Has("Skip"));

    // Inherited copies keep their attributes.
    EXPECT_EQ(TypeOf<Raptor>().Fields()[0].Attrs().Int("Column"), 3);

    const Engine::Attributes& classAttrs = TypeOf<Creature>().Attrs();
    // Repeated keys are returned in registration order.
    EXPECT_EQ(classAttrs.Ints("SkipRow"), (std::vector<std::int64_t>{0, 2}));
    EXPECT_EQ(classAttrs.String("Sheet"), "Creatures");
    // Class attributes are not inherited, in contrast to those on fields.
    EXPECT_TRUE(TypeOf<Raptor>().Attrs().Empty());
}

TEST(ClassReflection, RegistrationMistakesAreRefusedLoudly) {
    struct Scratch {
        int Twice(int x) { return 2 * x; }
        int value = 0;
    };
    // Building directly on the mutable type information lets the test trigger errors inside its
    // own body.
    Engine::ClassBuilder<Scratch> builder(Engine::Detail::MutableTypeOf<Scratch>(), "Tests.Reflect.Scratch");
    // No member has been registered yet, so there is nothing for the attribute to attach to.
    EXPECT_THROW(builder.Attr("Column", 1), std::logic_error);
    // Twice has one parameter but two names are given, and the mismatch is refused.
    EXPECT_THROW(builder.Method("Twice", &Scratch::Twice, {"x", "y"}), std::logic_error);
}

TEST(ClassReflection, PropertiesReadAndWriteThroughAccessors) {
    Raptor raptor;
    const Engine::TypeInfo& type = TypeOf<Raptor>();
    EXPECT_EQ(Names(type.Properties()), (std::vector<std::string>{"Bonus", "Name", "ReadOnlyBonus"}));
    EXPECT_EQ(Names(type.OwnProperties()), (std::vector<std::string>{"Name", "ReadOnlyBonus"}));

    const Engine::PropertyInfo* bonus = type.FindProperty("Bonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(&bonus->DeclaringType(), &TypeOf<Creature>());
    bonus->Set(&raptor, Value(std::int16_t{12}));  // widened without loss
    EXPECT_EQ(raptor.bonus, 12);
    EXPECT_EQ(bonus->Get(&raptor).Get<int>(), 12);
    try {
        // The value is rejected by type; it is not truncated to 2.
        bonus->Set(&raptor, Value(2.5));
        FAIL() << "a double went into an int property";
    } catch (const Engine::ValueCastError& error) {
        EXPECT_STREQ(error.what(),
                     "Cannot set property Tests.Reflect.Creature.Bonus of type System.Int32 from a value of type System.Double");
    }

    const Engine::PropertyInfo* name = type.FindProperty("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->HasPublicGetter());
    EXPECT_FALSE(name->HasPublicSetter());
    // Access levels describe the accessors but do not block them: the setter is non-public, yet
    // Set below works.
    EXPECT_TRUE(name->CanWrite());
    name->Set(&raptor, Value("charlie"));
    EXPECT_EQ(raptor.GetName(), "charlie");
    EXPECT_EQ(name->Get(&raptor).Get<std::string>(), "charlie");

    const Engine::PropertyInfo* readOnly = type.FindProperty("ReadOnlyBonus");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(readOnly->CanWrite());
    EXPECT_FALSE(readOnly->HasPublicSetter());
    EXPECT_THROW(readOnly->Set(&raptor, Value(1)), Engine::ReflectionError);
    // Both properties read the same bonus, so this is the 12 written earlier, and the refused Set
    // left it alone.
    EXPECT_EQ(readOnly->Get(&raptor).Get<int>(), 12);
}

TEST(ClassReflection, MethodsDescribeTheirSignature) {
    const Engine::TypeInfo& type = TypeOf<Raptor>();
    auto adds = type.FindMethods("Add");
    ASSERT_EQ(adds.size(), 2u);  // inherited overloads, both kept
    // Summing 2 and 1 parameters checks both overloads without relying on their order.
    EXPECT_EQ(adds[0]->Parameters().size() + adds[1]->Parameters().size(), 3u);

    // An override registered again hides the base's entry.
    auto legs = type.FindMethods("Legs");
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(&legs[0]->DeclaringType(), &type);
    // Dinosaur did not register its override, so the single entry here is the one from Creature.
    EXPECT_EQ(TypeOf<Dinosaur>().FindMethods("Legs").size(), 1u);
    EXPECT_TRUE(type.FindMethods("Nope").empty());

    const Engine::MethodInfo& split = *type.FindMethods("Split")[0];
    // The ampersand marks by-reference parameters. The const reference text is shown as a plain
    // System.String.
    EXPECT_EQ(split.Signature(),
              "Tests.Reflect.Raptor.Split(System.String text, System.String& head, System.Int32& length)");
    EXPECT_EQ(split.Parameters()[1].name, "head");
    EXPECT_TRUE(split.Parameters()[1].byReference);
    EXPECT_FALSE(split.Parameters()[0].byReference);
    EXPECT_EQ(split.ReturnType().Kind(), Engine::eTypeKind::Void);
    EXPECT_FALSE(split.IsStatic());
    EXPECT_TRUE(type.FindMethods("Pack")[0]->IsStatic());
    EXPECT_EQ(type.FindMethods("Fail")[0]->Access(), eAccess::NonPublic);
    EXPECT_EQ(type.FindMethods("Legs")[0]->Parameters().size(), 0u);
    // Own methods keep registration order and leave out inherited ones; the non-public Fail is
    // listed too.
    EXPECT_EQ(Names(type.OwnMethods()), (std::vector<std::string>{"Legs", "Pack", "Split", "Hunt", "Fail"}));
}

TEST(ClassReflection, InvokeConvertsArgumentsAndReturnsResults) {
    Raptor raptor;
    raptor.bonus = 100;
    const Engine::TypeInfo& type = TypeOf<Raptor>();
    const Engine::MethodInfo* addTwo = nullptr;
    // The overload is picked by parameter count, as both share one name.
    for (const Engine::MethodInfo* method : type.FindMethods("Add"))
        if (method->Parameters().size() == 2) addTwo = method;
    ASSERT_NE(addTwo, nullptr);

    // The second argument is an int8_t and is widened to int. The sum is 1 + 2 + bonus 100.
    std::vector<Value> args{Value(1), Value(std::int8_t{2})};
    EXPECT_EQ(addTwo->Invoke(&raptor, args).Get<int>(), 103);  // inherited: `this` adjusted to Creature

    std::vector<Value> packArgs{Value(4)};
    EXPECT_EQ(type.FindMethods("Pack")[0]->Invoke(nullptr, packArgs).Get<int>(), 40);

    // Output parameters need a slot of the right type in the argument vector before the call.
    // Results are written back into those same slots, so the vector must outlive the call.
    std::vector<Value> splitArgs{Value("velociraptor"), Value(std::string()), Value(0)};
    type.FindMethods("Split")[0]->Invoke(&raptor, splitArgs);
    EXPECT_EQ(splitArgs[1].As<std::string>(), "v");
    EXPECT_EQ(splitArgs[2].As<int>(), 12);

    // Virtual methods dispatch on the object.
    Dinosaur dinosaur;
    std::vector<Value> none;
    // The entry belongs to Creature, whose own version returns 0. Getting 2 shows that the call
    // went through the vtable.
    EXPECT_EQ(TypeOf<Creature>().FindMethods("Legs")[0]->Invoke(static_cast<Creature*>(&dinosaur), none).Get<int>(), 2);

    // A pointer argument is upcast to the parameter's class; an empty value passes null.
    std::vector<Value> prey{Value(&raptor)};
    EXPECT_EQ(type.FindMethods("Hunt")[0]->Invoke(&raptor, prey).Get<int>(), 100);
    std::vector<Value> nobody{Value()};
    EXPECT_EQ(type.FindMethods("Hunt")[0]->Invoke(&raptor, nobody).Get<int>(), -1);

    std::vector<Value> rename{Value("rex")};
    // Rename writes the inherited string label, which Raptor's int of the same name hides; hence
    // the qualified check.
    type.FindMethods("Rename")[0]->Invoke(&raptor, rename);
    EXPECT_EQ(raptor.Creature::label, "rex");
}

TEST(ClassReflection, InvokeReportsBadCallsByName) {
    Raptor raptor;
    const Engine::TypeInfo& type = TypeOf<Raptor>();
    const Engine::MethodInfo& pack = *type.FindMethods("Pack")[0];
    const Engine::MethodInfo& split = *type.FindMethods("Split")[0];

    // One expected failure: castError says whether a ValueCastError or another ReflectionError
    // must arrive, and message is compared in full.
    struct Case {
        const Engine::MethodInfo* method;
        void* target;
        std::vector<Value> args;
        bool castError;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({&pack, nullptr, {}, false, "Method Tests.Reflect.Raptor.Pack(System.Int32 size) takes 1 argument, got 0"});
    cases.push_back({&pack, nullptr, {Value(1), Value(2)}, false,
                     "Method Tests.Reflect.Raptor.Pack(System.Int32 size) takes 1 argument, got 2"});
    // Text is not parsed into a number, even when it looks like one.
    cases.push_back({&pack, nullptr, {Value("4")}, true,
                     "Argument 0 (size) of Tests.Reflect.Raptor.Pack(System.Int32 size): Cannot read a value of type "
                     "System.String as System.Int32"});
    // Narrowing is refused by type: the value 4 would fit an int, but int64_t is not accepted for
    // it.
    cases.push_back({&pack, nullptr, {Value(std::int64_t{4})}, true,
                     "Argument 0 (size) of Tests.Reflect.Raptor.Pack(System.Int32 size): Cannot read a value of type "
                     "System.Int64 as System.Int32"});
    // A by-reference parameter needs exactly its type: a converted copy would swallow the result.
    cases.push_back({&split, &raptor, {Value("x"), Value(std::string()), Value(std::int16_t{0})}, true,
                     "Argument 2 (length) of Tests.Reflect.Raptor.Split(System.String text, System.String& head, "
                     "System.Int32& length): Cannot read a value of type System.Int16 as System.Int32"});
    // The arguments are valid here, so the missing target is the sole cause of the error.
    cases.push_back({&split, nullptr, {Value("x"), Value(std::string()), Value(0)}, false,
                     "Method Tests.Reflect.Raptor.Split(System.String text, System.String& head, System.Int32& length) "
                     "called without a target object"});
    for (auto& c : cases) {
        try {
            c.method->Invoke(c.target, c.args);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const Engine::ValueCastError& error) {
            // The cast error has its own handler, placed first, so that the two kinds are told
            // apart and not just their messages.
            EXPECT_TRUE(c.castError) << error.what();
            EXPECT_STREQ(error.what(), c.message);
        } catch (const Engine::ReflectionError& error) {
            EXPECT_FALSE(c.castError) << error.what();
            EXPECT_STREQ(error.what(), c.message);
        }
    }

    std::vector<Value> none;
    // An exception thrown by the invoked method reaches the caller as its own type. Non-public
    // access does not prevent the call.
    EXPECT_THROW(type.FindMethods("Fail")[0]->Invoke(&raptor, none), std::runtime_error);
}

}  // namespace
}  // namespace ReflectTest
