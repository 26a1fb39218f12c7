// The framework object base: ids and tags, placement properties, movement and its
// arrival tests, turning, reflective calls, DelayRun and the automatic undoing of
// event registrations.
#include "framework/core/KObject.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "framework/core/KEventHandler.h"
#include "framework/core/KListItem_base.h"
#include "framework/core/KRotateUI.h"
#include "framework/util/KUtilId.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kvo::Tests {

// The methods cover the cases that reflective calls must handle: arguments with a result, a const
// method, one returning nothing, and two overloads under one name.
class TestEntity : public KObject {
public:
    int Add(int a, int b) { return a + b + _bias; }
    std::string Greet() const { return "안녕 " + Name(); }
    void Poke() { ++pokes; }
    int pokes = 0;
    // The two overloads give different results for the same number, 2v and 4v, and share a name so
    // that a lookup by name alone cannot choose between them.
    int Twice(int v) { return 2 * v; }
    int Twice(float v) { return static_cast<int>(4 * v); }

private:
    int _bias = 0;
};
// Without a registration of its own: reflection sees it as a KObject.
class PlainEntity : public KObject {};

TAMARISK_REFLECT_CLASS(TestEntity, "Kvo.Tests.TestEntity") {
    using T = TestEntity;
    // Naming the base makes methods registered for KObject reachable through this type. The casts
    // pick one overload each, since a bare &T::Twice does not say which is meant.
    type.Base<KObject>()
        .Method("Add", &T::Add, {"a", "b"})
        .Method("Greet", &T::Greet)
        .Method("Poke", &T::Poke)
        .Method("Twice", static_cast<int (T::*)(int)>(&T::Twice))
        .Method("Twice", static_cast<int (T::*)(float)>(&T::Twice));
}

}  // namespace Kvo::Tests

using namespace Kvo;
using Engine::Node;
using Engine::Vector3;
using Kvo::Tests::TestEntity;
using TestSupport::Near;

namespace {

// The members rely on their order: the engine is constructed before the node and the entity that
// need it, and is destroyed after these pointers. The pointers own nothing.
class KObjectTest : public ::testing::Test {
protected:
    // With this setting a plain Step advances 0.1 seconds, so the tests below count time in tenths
    // per frame.
    Engine::Engine engine{Engine::EngineSettings{.fixedDeltaTime = 0.1f}};
    Node* node = Node::Create("Entity");
    TestEntity* entity = node->AddComponent<TestEntity>();

    void SetUp() override { KEventHandler::Reset(); }
    void TearDown() override { KEventHandler::Reset(); }
};

TEST_F(KObjectTest, IdsAreUniqueAndEntityGuidFollowsGuid) {
    // The id counter is shared by the process. Setting it to 1000 makes the next ids predictable:
    // 1001, then 1002.
    KUtil::SetUniqueIndex(1000);
    auto* a = Node::Create("A")->AddComponent<KListItem_base>();
    auto* b = Node::Create("B")->AddComponent<KListItem_base>();
    EXPECT_EQ(a->Guid(), 1001) << "the id is taken at construction";
    EXPECT_EQ(b->Guid(), 1002);
    EXPECT_EQ(a->EntityGuid(), a->Guid());
    // Both accessors read one value, so setting the entity id changes what Guid returns as well.
    a->SetEntityGuid(77);
    EXPECT_EQ(a->Guid(), 77);
    EXPECT_FALSE(a->IsEntity());
}

TEST_F(KObjectTest, LogTagIsTheClassNameUntilSet) {
    EXPECT_EQ(entity->LogTag(), "TestEntity");
    EXPECT_EQ(Node::Create("P")->AddComponent<Kvo::Tests::PlainEntity>()->LogTag(), "PlainEntity")
        << "an unregistered subclass still has its own class name";
    entity->SetLogTag("[Lobby]");
    EXPECT_EQ(entity->LogTag(), "[Lobby]");
}

TEST_F(KObjectTest, NodePropertiesGoThroughToTheNode) {
    entity->SetName("Renamed");
    EXPECT_EQ(node->Name(), "Renamed");
    entity->SetLayer(5);
    EXPECT_EQ(node->Layer(), 5);
    EXPECT_EQ(entity->ParentTransform(), nullptr);
    Node* parent = Node::Create("Parent");
    parent->SetPosition({0, 0, 10});
    // The position is set before the parent is attached, and attaching keeps the place in the
    // world. The local z therefore becomes 0 - 10 = -10.
    entity->SetPosition({1, 0, 0});
    entity->SetParent(parent);
    EXPECT_EQ(entity->ParentTransform(), parent);
    EXPECT_TRUE(Near(entity->Position(), {1, 0, 0}));
    EXPECT_TRUE(Near(entity->LocalPosition(), {1, 0, -10}));
    EXPECT_TRUE(Near(entity->CenterPosition(), entity->Position()));
}

TEST_F(KObjectTest, HeadingsAndDirections) {
    // Starting from a rotation tilted about x and z shows that setting the heading replaces the
    // whole rotation instead of changing one angle of it.
    entity->SetRotation(Engine::Math::Euler(20, 0, 10));
    entity->SetRotationY(-90.0f);
    EXPECT_NEAR(entity->RotationY(), 270.0f, 1e-3f) << "headings read in 0 to 360";
    EXPECT_TRUE(Near(entity->ForwardDirection(), {-1, 0, 0}));
    EXPECT_TRUE(Near(entity->UpDirection(), {0, 1, 0}));  // a pure heading: the other angles are 0

    // A direction along negative z is a heading of 180 degrees, which turns the object's right
    // side to negative x.
    entity->SetForwardDirection({0, 0, -1});
    EXPECT_NEAR(entity->RotationY(), 180.0f, 1e-3f);
    EXPECT_TRUE(Near(entity->RightDirection(), {-1, 0, 0}));

    Node* parent = Node::Create("Parent");
    parent->SetEulerAngles({0, 90, 0});
    entity->SetParent(parent);
    // The local heading is measured from the parent: 0 under a parent turned by 90 gives 90 in the
    // world.
    entity->SetLocalRotationY(0.0f);
    EXPECT_NEAR(entity->RotationY(), 90.0f, 1e-3f);
    EXPECT_NEAR(entity->LocalRotationY(), 0.0f, 1e-3f);
}

TEST_F(KObjectTest, AngleFromForwardIsSignedToTheRight) {
    // A heading other than 0 makes sure the angle is measured from the object's own forward
    // direction and not from the world's z axis.
    entity->SetRotationY(30.0f);
    const Vector3 right = entity->RightDirection();
    EXPECT_NEAR(entity->GetAngleFromForward(right), 90.0f, 1e-3f);
    EXPECT_NEAR(entity->GetAngleFromForward(-right), -90.0f, 1e-3f);
    EXPECT_NEAR(entity->GetAngleFromForward(entity->ForwardDirection()), 0.0f, 1e-3f);
    // Straight behind, +180 and -180 mean the same and rounding decides between them, so only the
    // size is compared.
    EXPECT_NEAR(std::abs(entity->GetAngleFromForward(-entity->ForwardDirection())), 180.0f, 1e-3f);
}

TEST_F(KObjectTest, MoveTowardsStepsAndLandsExactlyOnTheTarget) {
    const Vector3 target{1, 0, 0};
    // The x position goes 0.4, then 0.8; a third full step would reach 1.2, so it ends at 1 and
    // reports arrival.
    EXPECT_FALSE(entity->MoveTowards(target, 0.4f));
    EXPECT_FALSE(entity->MoveTowards(target, 0.4f));
    EXPECT_TRUE(entity->MoveTowards(target, 0.4f)) << "the third step would pass the target";
    // The comparison is exact on purpose: on arrival the target itself is stored, not a sum of
    // steps with its rounding error.
    EXPECT_EQ(entity->LocalPosition(), target);

    entity->SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(entity->MoveTowards(target, 5.0f)) << "an overshooting step arrives at once";
    EXPECT_EQ(entity->LocalPosition(), target);

    entity->SetLocalPosition({0, 0, 0});
    // The object sets off from the origin towards negative z, hence the heading of 180, and one
    // step of 1 out of 3 is not an arrival.
    EXPECT_FALSE(entity->MoveTowards({0, 0, -3}, 1.0f, true));
    EXPECT_NEAR(entity->LocalRotationY(), 180.0f, 1e-3f) << "lookAt turns along the step";
}

TEST_F(KObjectTest, ArrivalTestsInSpaceAndInThePlane) {
    // Close by in the plane, far above: arrived only for the XZ test.
    const Vector3 cur{0, 0, 0}, dest{0.05f, 10, 0};
    EXPECT_FALSE(KObject::IsArriveDestination(cur, dest, {0, 1, 0}));
    EXPECT_TRUE(KObject::IsArriveDestinationXZ(cur, dest, {0, 1, 0}));
    // A next step beyond the destination.
    EXPECT_TRUE(KObject::IsArriveDestination({0, 0, 0}, {2, 0, 0}, {3, 0, 0}));
    EXPECT_FALSE(KObject::IsArriveDestination({0, 0, 0}, {2, 0, 0}, {1, 0, 0}));
    // Standing on the destination with checkDist 0: a zero vector gives the angle 0.
    EXPECT_FALSE(KObject::IsArriveDestination({2, 0, 0}, {2, 0, 0}, {2, 0, 0}, 0.0f));

    // The XZ variant ignores height for the direction it came from, not for the step.
    entity->SetLocalPosition({0, 5, 0});
    // From (0, 5, 0) half a unit along the straight line to (2, 0, 0) lowers y to about 4.54.
    EXPECT_FALSE(entity->MoveTowardsXZ({2, 0, 0}, 0.5f));
    EXPECT_LT(entity->LocalPosition().y, 5.0f) << "the step itself is three-dimensional";
}

TEST_F(KObjectTest, LookingAndTurningTowardsATarget) {
    entity->LookAt(Vector3{5, 0, 0});
    EXPECT_TRUE(Near(entity->ForwardDirection(), {1, 0, 0}));
    const Engine::Quaternion before = entity->Rotation();
    // Looking at its own position gives a direction of zero length, from which no rotation can be
    // made, so the old one is kept.
    entity->LookAt(entity->Position());
    EXPECT_TRUE(Engine::Math::Approximately(entity->Rotation(), before)) << "a target on the object changes nothing";

    engine.Step();  // frame time 0.1: an interpolated look goes a tenth of the way
    // The share turned is speed times frame time, 1.0 * 0.1. From a heading of 90 towards 0 that
    // is 9 degrees, leaving 81. The step before this is needed to give a frame time.
    entity->LookAt(Vector3{0, 0, 5}, true, 1.0f);
    EXPECT_NEAR(entity->RotationY(), 81.0f, 1e-2f);

    entity->SetRotationY(0.0f);
    // Here the last argument is itself the share of the turn: half of the way from 0 to 90 is 45.
    // The target's height of 3 does not tilt the object.
    entity->RotateTowards({10, 3, 0}, 0.5f);
    EXPECT_NEAR(entity->LocalRotationY(), 45.0f, 1e-2f);
    // Only 0.05 of the offset lies in the plane, too little for a heading, so even a full turn
    // leaves the 45 degrees as they were.
    entity->RotateTowards(entity->Position() + Vector3{0.05f, 9, 0}, 1.0f);
    EXPECT_NEAR(entity->LocalRotationY(), 45.0f, 1e-2f) << "a target straight above gives no heading";
}

TEST_F(KObjectTest, ReflectiveCallsByName) {
    std::vector<Engine::Value> args{Engine::Value(2), Engine::Value(3)};
    EXPECT_EQ(entity->InvokeMethod("Add", args).Get<int>(), 5);
    EXPECT_EQ(entity->InvokeMethod(12345, "Greet", {}).Get<std::string>(), "안녕 Entity");
    // A method that returns nothing yields an empty value, and so does an unknown name. A caller
    // that must tell the two apart has to ask HasMethod first; the counter proves that this call
    // did run.
    EXPECT_TRUE(entity->InvokeMethod("Poke").IsEmpty());
    EXPECT_EQ(entity->pokes, 1);
    EXPECT_TRUE(entity->InvokeMethod("Missing").IsEmpty());
    EXPECT_TRUE(entity->HasMethod("Add"));
    EXPECT_TRUE(entity->HasMethod("ResetTransform")) << "inherited from KObject";
    EXPECT_FALSE(entity->HasMethod("Missing"));
    ASSERT_NE(entity->FindMethod("Add"), nullptr);
    EXPECT_EQ(entity->FindMethod("Add")->Parameters().size(), 2u);
    EXPECT_THROW(entity->FindMethod("Twice"), Engine::ReflectionError) << "overloads are ambiguous by name";
    std::vector<Engine::Value> wrong{Engine::Value(1)};
    // An existing method called with too few arguments throws, unlike a missing method, which
    // quietly gives an empty value.
    EXPECT_THROW(entity->InvokeMethod("Add", wrong), Engine::ReflectionError);
}

TEST_F(KObjectTest, DelayRunCallsBackAfterScaledTime) {
    int calls = 0;
    entity->DelayRun(0.25f, [&] { ++calls; });
    // Two frames make 0.2 seconds, short of 0.25; the third passes it at 0.3. The callback then
    // runs once and is not repeated.
    engine.RunFrames(2);
    EXPECT_EQ(calls, 0);
    engine.Step();
    EXPECT_EQ(calls, 1);
    engine.RunFrames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(KObjectTest, DelayRunEndsWithDeactivationOrDestruction) {
    int calls = 0;
    entity->DelayRun(0.15f, [&] { ++calls; });
    // Switching off and on again without a frame in between is enough to lose the pending call;
    // reactivation does not start it again.
    node->SetActive(false);
    node->SetActive(true);
    engine.RunFrames(5);
    EXPECT_EQ(calls, 0) << "deactivation ends the routine for good";

    entity->DelayRun(0.15f, [&] { ++calls; });
    entity->Destroy();
    engine.RunFrames(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(KObjectTest, DelayRunOnAnInactiveObjectIsRefused) {
    node->SetActive(false);
    Engine::LogCapture log;
    int calls = 0;
    // Even a delay of 0 needs an active object to run on. The call is dropped with one error line
    // and is not kept until the node becomes active.
    entity->DelayRun(0.0f, [&] { ++calls; });
    node->SetActive(true);
    engine.RunFrames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Lines(Engine::LogLevel::Error).size(), 1u);
}

TEST_F(KObjectTest, RotateUISpinsAboutItsForwardAxis) {
    auto* spinner = Node::Create("Spinner")->AddComponent<KRotateUI>();
    spinner->Speed = 90.0f;
    // Five frames of 0.1 seconds at 90 degrees per second make 45 degrees.
    engine.RunFrames(5);  // 0.5 s
    EXPECT_NEAR(spinner->GetNode()->LocalEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_TRUE(Near(spinner->GetNode()->Forward(), {0, 0, 1}));
}

// Auto-removal modes of the event registrations.
class KObjectEventTest : public KObjectTest {
protected:
    int entityCalls = 0;
    int globalCalls = 0;
    int otherCalls = 0;

    // The entity event is raised on the node and not on the component, which works because
    // RegisterEntityEvent files its handlers under the node.
    void RaiseAll() {
        KEventHandler::ExecuteEvent(node, "OnEntity");
        KEventHandler::ExecuteEvent("OnGlobal");
    }
};

TEST_F(KObjectEventTest, DisableModeIsUndoneAtTheFirstDeactivationAndNotRestored) {
    // No mode is passed in these two calls, so they rely on the default, which is removal on
    // deactivation.
    entity->RegisterEntityEvent("OnEntity", [&] { ++entityCalls; });
    entity->RegisterGlobalEvent("OnGlobal", [&] { ++globalCalls; });
    RaiseAll();
    EXPECT_EQ(entityCalls + globalCalls, 2);

    node->SetActive(false);
    node->SetActive(true);
    RaiseAll();
    EXPECT_EQ(entityCalls, 1);
    EXPECT_EQ(globalCalls, 1);
}

TEST_F(KObjectEventTest, AGlobalAutoRemovalTakesEveryListenersHandlersOfThatName) {
    auto* other = Node::Create("Other")->AddComponent<TestEntity>();
    // The mode None only keeps this object from removing its own handler. It does not protect the
    // handler from another object's removal of the same global name.
    other->RegisterGlobalEvent("OnGlobal", [&] { ++otherCalls; }, eEntityEventAutoRemove::None);
    entity->RegisterGlobalEvent("OnGlobal", [&] { ++globalCalls; });
    node->SetActive(false);
    KEventHandler::ExecuteEvent("OnGlobal");
    EXPECT_EQ(otherCalls, 0) << "the whole global event goes";
    EXPECT_EQ(globalCalls, 0);
}

TEST_F(KObjectEventTest, DestroyModeSurvivesDeactivationAndGoesWithDestruction) {
    entity->RegisterEntityEvent("OnEntity", [&] { ++entityCalls; }, eEntityEventAutoRemove::Destroy);
    entity->RegisterGlobalEvent("OnGlobal", [&] { ++globalCalls; }, eEntityEventAutoRemove::Destroy);
    node->SetActive(false);
    // Handlers kept by the Destroy mode are still called while their object is inactive, so they
    // must cope with that state.
    RaiseAll();
    EXPECT_EQ(entityCalls + globalCalls, 2);

    node->SetActive(true);
    // Destruction is deferred, so the step after it is needed before the handlers are gone.
    // Keeping the node alive shows that the component's end is what removes them.
    Engine::Object::Destroy(entity);  // the component only; its node stays
    engine.Step();
    RaiseAll();
    EXPECT_EQ(entityCalls, 1);
    EXPECT_EQ(globalCalls, 1);
}

TEST_F(KObjectEventTest, NoneModeStaysAfterDestruction) {
    entity->RegisterGlobalEvent("OnGlobal", [&] { ++globalCalls; }, eEntityEventAutoRemove::None);
    entity->Destroy();
    engine.Step();
    // The handler is still called after its object is gone. That works here because it captures
    // the fixture and not the entity; with this mode a handler must not reach into the object that
    // registered it.
    KEventHandler::ExecuteEvent("OnGlobal");
    EXPECT_EQ(globalCalls, 1);
}

TEST_F(KObjectEventTest, UnregisterAutoEventsTakesOnlyTheGivenMode) {
    entity->RegisterEntityEvent("OnEntity", [&] { ++entityCalls; }, eEntityEventAutoRemove::Destroy);
    entity->RegisterGlobalEvent("OnGlobal", [&] { ++globalCalls; }, eEntityEventAutoRemove::Disable);
    // Only the entity event was registered with the Destroy mode, so its handler goes and the
    // global one, filed under Disable, keeps counting.
    entity->UnregisterAutoEvents(eEntityEventAutoRemove::Destroy);
    RaiseAll();
    EXPECT_EQ(entityCalls, 0);
    EXPECT_EQ(globalCalls, 1);
    entity->UnregisterAutoEvents(eEntityEventAutoRemove::Destroy);  // nothing left of that mode
    RaiseAll();
    EXPECT_EQ(globalCalls, 2);
}

TEST_F(KObjectEventTest, TypedHandlersReceiveTheirArguments) {
    std::vector<std::string> seen;
    // The template arguments set the signature to (int, std::string), and the raise below must
    // pass exactly these types to be delivered.
    entity->RegisterEntityEvent<int, std::string>(
        "OnPick", [&](int n, const std::string& s) { seen.push_back(std::to_string(n) + s); });
    KEventHandler::ExecuteEvent(node, "OnPick", 3, std::string("개"));
    EXPECT_EQ(seen, (std::vector<std::string>{"3개"}));
}

}  // namespace
