// Lookups by name and C++ type, the engine's own registrations (made in a .cpp of the
// engine library that nothing here references), and the handle extension point.
#include "engine/base/Log.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

#include <gtest/gtest.h>

#include <concepts>
#include <memory>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

namespace ReflectTest {

// A weak handle of the kind the scene layer adds: stands in for Ref<T>.
template<class T>
struct TestRef {
    T* target = nullptr;
};

// Assets and a class that holds handles of every kind.
struct TestAsset {
    virtual ~TestAsset() = default;
    std::string path;
};
struct TestPadding {
    virtual ~TestPadding() = default;
    int pad = 0;
};
struct TestTexture : TestPadding, TestAsset {
    int width = 0;
};
struct TestRecord {
    int id = 0;
};
struct TestTarget {
    virtual ~TestTarget() = default;
    int hp = 3;
};

}  // namespace ReflectTest

namespace Engine {

template<class T>
struct TypeDescriber<ReflectTest::TestRef<T>> {
    // The scene layer converts through its Object base; the test round-trips the pointer.
    static Object* Get(const void* handle) {
        return reinterpret_cast<Object*>(static_cast<const ReflectTest::TestRef<T>*>(handle)->target);
    }
    static bool Set(void* handle, Object* object) {
        static_cast<ReflectTest::TestRef<T>*>(handle)->target = reinterpret_cast<T*>(object);
        return true;
    }
    static void Describe(TypeSetup& setup) {
        setup.ObjectRef(TypeOf<T>(), {&Get, &Set}).ComposedName([] {
            return "Engine.Ref`1[[" + std::string(TypeOf<T>().FullName()) + "]]";
        });
    }
};

template<class T>
    requires std::derived_from<T, ReflectTest::TestAsset>
struct TypeDescriber<std::shared_ptr<T>> {
    static void Describe(TypeSetup& setup) {
        setup.Shared(eTypeKind::Asset, TypeOf<T>(), SharedPointerOps<T>()).ComposedName([] {
            return std::string(TypeOf<T>().FullName());
        });
    }
};

}  // namespace Engine

namespace ReflectTest {

struct Handles {
    TestRef<TestTarget> followed;
    std::shared_ptr<TestTexture> picture;
    std::shared_ptr<TestRecord> record;
};

TAMARISK_REFLECT_CLASS(TestAsset, "Tests.Reflect.TestAsset") {
    type.Field("path", &TestAsset::path);
}
TAMARISK_REFLECT_CLASS(TestTexture, "Tests.Reflect.TestTexture") {
    type.Base<TestAsset>().Field("width", &TestTexture::width);
}
TAMARISK_REFLECT_CLASS(TestRecord, "Tests.Reflect.TestRecord") {
    type.Field("id", &TestRecord::id);
}
TAMARISK_REFLECT_CLASS(TestTarget, "Tests.Reflect.TestTarget") {
    type.Field("hp", &TestTarget::hp);
}
TAMARISK_REFLECT_CLASS(Handles, "Tests.Reflect.Handles") {
    type.Field("followed", &Handles::followed).Field("picture", &Handles::picture).Field("record", &Handles::record);
}

namespace {

using Engine::TypeOf;
using Engine::TypeRegistry;

TEST(TypeRegistry, PrimitivesHaveTheirDotNetNames) {
    struct Case {
        const char* name;
        const Engine::TypeInfo* type;
        Engine::eTypeKind kind;
    };
    const std::vector<Case> cases{
        {"System.Void", &TypeOf<void>(), Engine::eTypeKind::Void},
        {"System.Boolean", &TypeOf<bool>(), Engine::eTypeKind::Bool},
        {"System.Char", &TypeOf<char16_t>(), Engine::eTypeKind::Char16},
        {"System.SByte", &TypeOf<std::int8_t>(), Engine::eTypeKind::Int8},
        {"System.Byte", &TypeOf<std::uint8_t>(), Engine::eTypeKind::UInt8},
        {"System.Int16", &TypeOf<std::int16_t>(), Engine::eTypeKind::Int16},
        {"System.UInt16", &TypeOf<std::uint16_t>(), Engine::eTypeKind::UInt16},
        {"System.Int32", &TypeOf<std::int32_t>(), Engine::eTypeKind::Int32},
        {"System.UInt32", &TypeOf<std::uint32_t>(), Engine::eTypeKind::UInt32},
        {"System.Int64", &TypeOf<std::int64_t>(), Engine::eTypeKind::Int64},
        {"System.UInt64", &TypeOf<std::uint64_t>(), Engine::eTypeKind::UInt64},
        {"System.Single", &TypeOf<float>(), Engine::eTypeKind::Float},
        {"System.Double", &TypeOf<double>(), Engine::eTypeKind::Double},
        {"System.String", &TypeOf<std::string>(), Engine::eTypeKind::String},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeRegistry::Find(c.name), c.type) << c.name;
        EXPECT_EQ(c.type->FullName(), c.name);
        EXPECT_EQ(c.type->Kind(), c.kind) << c.name;
        EXPECT_TRUE(c.type->IsRegistered()) << c.name;
    }
    EXPECT_EQ(TypeOf<int>().Name(), "Int32");
    EXPECT_EQ(&TypeOf<const int&>(), &TypeOf<int>());
    EXPECT_EQ(TypeRegistry::Find("System.Int33"), nullptr);
    EXPECT_EQ(TypeRegistry::Find(""), nullptr);
}

TEST(TypeRegistry, EngineMathTypesAreValueClassesFoundByName) {
    const Engine::TypeInfo* vector = TypeRegistry::Find("Engine.Vector3");
    ASSERT_NE(vector, nullptr) << "registrations of the engine library were dropped at link time";
    EXPECT_EQ(vector, &TypeOf<Engine::Vector3>());
    EXPECT_EQ(vector->Kind(), Engine::eTypeKind::Class);
    EXPECT_EQ(vector->Name(), "Vector3");
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(Engine::Color))), &TypeOf<Engine::Color>());

    struct Case {
        const char* name;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases{
        {"Engine.Vector2", {"x", "y"}},           {"Engine.Vector3", {"x", "y", "z"}},
        {"Engine.Vector4", {"x", "y", "z", "w"}}, {"Engine.Quaternion", {"x", "y", "z", "w"}},
        {"Engine.Color", {"r", "g", "b", "a"}},   {"Engine.Color32", {"r", "g", "b", "a"}},
        {"Engine.Vector2Int", {"x", "y"}},        {"Engine.Vector3Int", {"x", "y", "z"}},
    };
    for (const auto& c : cases) {
        const Engine::TypeInfo* type = TypeRegistry::Find(c.name);
        ASSERT_NE(type, nullptr) << c.name;
        std::vector<std::string> names;
        for (const auto& field : type->Fields()) names.emplace_back(field.Name());
        EXPECT_EQ(names, c.fields) << c.name;
    }

    // Field names reach the components they say, whatever the storage order.
    Engine::Quaternion q = Engine::Math::Identity();
    TypeOf<Engine::Quaternion>().FindField("w")->Set(&q, Engine::Value(0.5f));
    TypeOf<Engine::Quaternion>().FindField("x")->Set(&q, Engine::Value(0.25f));
    EXPECT_EQ(q.w, 0.5f);
    EXPECT_EQ(q.x, 0.25f);
    Engine::Color32 c{};
    TypeOf<Engine::Color32>().FindField("b")->Set(&c, Engine::Value(std::uint8_t{200}));
    EXPECT_EQ(c.b, 200);
    EXPECT_EQ(TypeOf<Engine::Color32>().FindField("a")->Type().Kind(), Engine::eTypeKind::UInt8);
}

TEST(TypeRegistry, ClassesAreFoundByNameAndTypeAndASecondNameIsRefused) {
    EXPECT_EQ(TypeRegistry::Find("Tests.Reflect.TestTexture"), &TypeOf<TestTexture>());
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(TestTexture))), &TypeOf<TestTexture>());
    EXPECT_EQ(TypeOf<TestTexture>().Name(), "TestTexture");

    struct Unregistered {};
    EXPECT_FALSE(TypeOf<Unregistered>().IsRegistered());
    EXPECT_FALSE(TypeOf<Unregistered>().FullName().empty());  // the compiler's name, for messages
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(Unregistered))), nullptr);

    struct Impostor {};
    Engine::LogCapture capture;
    Engine::ClassBuilder<Impostor> builder(Engine::Detail::MutableTypeOf<Impostor>(), "Tests.Reflect.TestRecord");
    TypeRegistry::Register(Engine::Detail::MutableTypeOf<Impostor>());
    EXPECT_EQ(capture.Lines(Engine::LogLevel::Error),
              std::vector<std::string>{"[TypeRegistry] Two types are registered as Tests.Reflect.TestRecord; the second one is ignored"});
    EXPECT_EQ(TypeRegistry::Find("Tests.Reflect.TestRecord"), &TypeOf<TestRecord>());
    EXPECT_FALSE(TypeOf<Impostor>().IsRegistered());
}

TEST(TypeRegistry, HandleKindsPlugInThroughTheDescriber) {
    Handles handles;
    const Engine::TypeInfo& type = TypeOf<Handles>();

    const Engine::TypeInfo& ref = type.FindField("followed")->Type();
    EXPECT_EQ(ref.Kind(), Engine::eTypeKind::ObjectRef);
    EXPECT_EQ(&ref.Target(), &TypeOf<TestTarget>());
    EXPECT_EQ(ref.FullName(), "Engine.Ref`1[[Tests.Reflect.TestTarget]]");
    TestTarget target;
    auto* asObject = reinterpret_cast<Engine::Object*>(&target);
    EXPECT_TRUE(ref.ObjectRef().set(type.FindField("followed")->Address(&handles), asObject));
    EXPECT_EQ(handles.followed.target, &target);
    EXPECT_EQ(ref.ObjectRef().get(&handles.followed), asObject);

    // Asset handles take an object with its type and adjust the pointer to the target.
    const Engine::TypeInfo& asset = type.FindField("picture")->Type();
    EXPECT_EQ(asset.Kind(), Engine::eTypeKind::Asset);
    EXPECT_EQ(&asset.Target(), &TypeOf<TestTexture>());
    auto texture = std::make_shared<TestTexture>();
    texture->width = 64;
    EXPECT_TRUE(asset.Shared().set(&handles.picture, texture, TypeOf<TestTexture>()));
    EXPECT_EQ(handles.picture, texture);
    EXPECT_EQ(asset.Shared().get(&handles.picture).get(), texture.get());
    auto record = std::make_shared<TestRecord>();
    EXPECT_FALSE(asset.Shared().set(&handles.picture, record, TypeOf<TestRecord>()));
    EXPECT_EQ(handles.picture, texture);  // unchanged

    // A plain shared reference to a class object, with an upcast across a shifted base.
    std::shared_ptr<TestAsset> base;
    const Engine::TypeInfo& shared = TypeOf<std::shared_ptr<TestAsset>>();
    EXPECT_EQ(shared.Kind(), Engine::eTypeKind::Asset);  // TestAsset is an asset type too
    EXPECT_TRUE(shared.Shared().set(&base, texture, TypeOf<TestTexture>()));
    EXPECT_EQ(base.get(), static_cast<TestAsset*>(texture.get()));
    EXPECT_NE(static_cast<void*>(base.get()), static_cast<void*>(texture.get()));
    EXPECT_EQ(texture.use_count(), 3);  // texture, handles.picture, base share ownership

    const Engine::TypeInfo& plain = type.FindField("record")->Type();
    EXPECT_EQ(plain.Kind(), Engine::eTypeKind::Shared);
    EXPECT_TRUE(plain.Shared().set(&handles.record, record, TypeOf<TestRecord>()));
    EXPECT_EQ(handles.record, record);
    EXPECT_TRUE(plain.Shared().set(&handles.record, nullptr, TypeOf<TestRecord>()));
    EXPECT_EQ(handles.record, nullptr);
    EXPECT_THROW(plain.ObjectRef(), Engine::ReflectionError);
}

// Member lists are completed on first use; several threads may ask at once.
struct RacedBase {
    int a = 0;
    int Twice() const { return 2 * a; }
};
struct Raced : RacedBase {
    int b = 0;
};
TAMARISK_REFLECT_CLASS(RacedBase, "Tests.Reflect.RacedBase") {
    type.Field("a", &RacedBase::a).Method("Twice", &RacedBase::Twice);
}
TAMARISK_REFLECT_CLASS(Raced, "Tests.Reflect.Raced") {
    type.Base<RacedBase>().Field("b", &Raced::b);
}

TEST(TypeRegistry, FirstLookupsFromSeveralThreadsAgree) {
    std::vector<std::thread> threads;
    std::vector<std::size_t> counts(4);
    for (std::size_t i = 0; i < counts.size(); ++i)
        threads.emplace_back([&counts, i] {
            const Engine::TypeInfo* type = TypeRegistry::Find("Tests.Reflect.Raced");
            counts[i] = type->Fields().size() + type->FindMethods("Twice").size();
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counts, (std::vector<std::size_t>(4, 3)));
}

}  // namespace
}  // namespace ReflectTest
