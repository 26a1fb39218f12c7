// Ray casts against every collider shape: a table of hits, misses, grazes, rays from inside,
// scaled and rotated nodes, layer masks and distance limits, each checked against the hand
// worked answer and, where the library is present, against Bullet's ray test on the same
// shape. Then the scene rules: ties, same-frame disabling and destruction, moved nodes,
// bad meshes and camera rays.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#ifdef TAMARISK_HAVE_BULLET
#include <btBulletCollisionCommon.h>
#endif

using namespace Engine;
using TestSupport::Near;

namespace {

enum class Shape { Box, Sphere, Capsule, CapsuleX, Mesh };

// A unit cube of twelve triangles around the origin.
const std::vector<Vector3> kCubeCorners = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                           {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                           {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
const std::vector<std::uint32_t> kCubeIndices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                                 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

struct RayCase {
    const char* name;
    Shape shape;
    Vector3 euler;
    Vector3 scale;
    Vector3 origin;
    Vector3 direction;
    // The distance worked out by hand, or nothing for a miss.
    std::optional<float> distance;
    float maxDistance = Physics::Infinity;
    // Bullet's convex casts report rays that start inside a solid differently; those cases
    // are checked against the hand answer only.
    bool oracle = true;
    // Bullet's convex cast converges less closely where a ray grazes a curved surface.
    float oracleTolerance = 2e-3f;
};

constexpr float kRoot2Half = 0.70710678f;
// Every shape stands at (0, 0, 5); unit box, radius 0.5, capsule height 2.
const RayCase kCases[] = {
    {"box front", Shape::Box, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 4.5f},
    {"box beside", Shape::Box, {0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {0, 0, 1}, std::nullopt},
    {"box pointing away", Shape::Box, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}, std::nullopt},
    {"box graze just inside the edge", Shape::Box, {0, 0, 0}, {1, 1, 1}, {0.499f, 0.499f, 0}, {0, 0, 1}, 4.5f},
    {"box graze just outside the edge", Shape::Box, {0, 0, 0}, {1, 1, 1}, {0.501f, 0, 0}, {0, 0, 1}, std::nullopt},
    {"box from inside", Shape::Box, {0, 0, 0}, {1, 1, 1}, {0, 0, 5}, {0, 0, 1}, std::nullopt, Physics::Infinity, false},
    {"box scaled along the ray", Shape::Box, {0, 0, 0}, {1, 1, 4}, {0, 0, 0}, {0, 0, 1}, 3.0f},
    {"box scaled and turned", Shape::Box, {0, 45, 0}, {2, 1, 1}, {0, 0, 0}, {0, 0, 1}, 5.0f - kRoot2Half},
    {"box from above, diagonal", Shape::Box, {0, 0, 0}, {1, 1, 1}, {0, 4.5f, 1}, {0, -1, 1}, 4.0f * 1.41421356f},
    {"box beyond the limit", Shape::Box, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, std::nullopt, 4.4f},
    {"box within the limit", Shape::Box, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 4.5f, 4.6f},
    {"sphere front", Shape::Sphere, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 4.5f},
    {"sphere graze inside", Shape::Sphere, {0, 0, 0}, {1, 1, 1}, {0.49f, 0, 0}, {0, 0, 1}, 5.0f - std::sqrt(0.25f - 0.49f * 0.49f), Physics::Infinity, true, 1e-2f},
    {"sphere graze outside", Shape::Sphere, {0, 0, 0}, {1, 1, 1}, {0.51f, 0, 0}, {0, 0, 1}, std::nullopt},
    {"sphere from inside", Shape::Sphere, {0, 0, 0}, {1, 1, 1}, {0, 0, 5}, {1, 0, 0}, std::nullopt, Physics::Infinity, false},
    {"sphere takes the largest scale", Shape::Sphere, {0, 0, 0}, {1, 3, 1}, {0, 0, 0}, {0, 0, 1}, 3.5f},
    {"capsule body", Shape::Capsule, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 4.5f},
    {"capsule end cap from above", Shape::Capsule, {0, 0, 0}, {1, 1, 1}, {0, 5, 5}, {0, -1, 0}, 4.0f},
    {"capsule stretched", Shape::Capsule, {0, 0, 0}, {1, 2, 1}, {0, 5, 5}, {0, -1, 0}, 3.0f},
    {"capsule turned onto x", Shape::Capsule, {0, 0, 90}, {1, 1, 1}, {5, 0, 5}, {-1, 0, 0}, 4.0f},
    {"capsule along x", Shape::CapsuleX, {0, 0, 0}, {1, 1, 1}, {-5, 0, 5}, {1, 0, 0}, 4.0f},
    {"capsule graze past the cap", Shape::Capsule, {0, 0, 0}, {1, 1, 1}, {0, 1.01f, 0}, {0, 0, 1}, std::nullopt},
    {"capsule from inside", Shape::Capsule, {0, 0, 0}, {1, 1, 1}, {0, 0.5f, 5}, {0, 0, 1}, std::nullopt, Physics::Infinity, false},
    {"mesh front", Shape::Mesh, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 4.5f},
    {"mesh scaled", Shape::Mesh, {0, 0, 0}, {1, 1, 4}, {0, 0, 0}, {0, 0, 1}, 3.0f},
    {"mesh turned", Shape::Mesh, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 5.0f - kRoot2Half},
    {"mesh from inside hits the far wall", Shape::Mesh, {0, 0, 0}, {1, 1, 1}, {0, 0, 5}, {0, 0, 1}, 0.5f},
    {"mesh beside", Shape::Mesh, {0, 0, 0}, {1, 1, 1}, {0.6f, 0, 0}, {0, 0, 1}, std::nullopt},
};

Node* MakeShape(Shape shape, const Vector3& euler, const Vector3& scale) {
    Node* node = Node::Create("shape");
    node->SetLocalPosition({0, 0, 5});
    node->SetLocalEulerAngles(euler);
    node->SetLocalScale(scale);
    switch (shape) {
        case Shape::Box: node->AddComponent<BoxCollider>(); break;
        case Shape::Sphere: node->AddComponent<SphereCollider>(); break;
        case Shape::Capsule: node->AddComponent<CapsuleCollider>(); break;
        case Shape::CapsuleX: node->AddComponent<CapsuleCollider>()->Direction = 0; break;
        case Shape::Mesh: node->AddComponent<MeshCollider>()->SetTriangles(kCubeCorners, kCubeIndices); break;
    }
    return node;
}

#ifdef TAMARISK_HAVE_BULLET
// Bullet's closest hit on the same shape, as a distance.
std::optional<float> BulletDistance(const RayCase& c) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    const Quaternion q = Math::Euler(c.euler);
    btTransform transform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(0, 0, 5));
    const float maxScale = std::max({c.scale.x, c.scale.y, c.scale.z});
    std::unique_ptr<btCollisionShape> shape;
    btTriangleMesh triangles;
    switch (c.shape) {
        case Shape::Box: shape = std::make_unique<btBoxShape>(btVector3(c.scale.x, c.scale.y, c.scale.z) * 0.5f); break;
        case Shape::Sphere: shape = std::make_unique<btSphereShape>(0.5f * maxScale); break;
        case Shape::Capsule: {
            const float r = 0.5f * std::max(c.scale.x, c.scale.z), h = std::max(2.0f * c.scale.y, 2 * r);
            shape = std::make_unique<btCapsuleShape>(r, h - 2 * r);
            break;
        }
        case Shape::CapsuleX: {
            const float r = 0.5f * std::max(c.scale.y, c.scale.z), h = std::max(2.0f * c.scale.x, 2 * r);
            shape = std::make_unique<btCapsuleShapeX>(r, h - 2 * r);
            break;
        }
        case Shape::Mesh: {
            for (std::size_t i = 0; i < kCubeIndices.size(); i += 3) {
                auto v = [&](std::size_t k) {
                    const Vector3 p = kCubeCorners[kCubeIndices[i + k]];
                    return btVector3(p.x, p.y, p.z);
                };
                triangles.addTriangle(v(0), v(1), v(2));
            }
            shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
            shape->setLocalScaling(btVector3(c.scale.x, c.scale.y, c.scale.z));
            break;
        }
    }
    btCollisionObject object;
    object.setCollisionShape(shape.get());
    object.setWorldTransform(transform);
    world.addCollisionObject(&object);
    const Vector3 dir = Math::Normalize(c.direction);
    const float length = std::min(c.maxDistance, 1000.0f);
    const btVector3 from(c.origin.x, c.origin.y, c.origin.z);
    const btVector3 to = from + btVector3(dir.x, dir.y, dir.z) * length;
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    world.rayTest(from, to, result);
    world.removeCollisionObject(&object);
    if (!result.hasHit()) return std::nullopt;
    return result.m_closestHitFraction * length;
}
#endif

TEST(Raycast, EveryShapeAnswersTheTable) {
    for (const RayCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Engine::Engine engine;
        Node* node = MakeShape(c.shape, c.euler, c.scale);
        RaycastHit hit;
        const bool hitSomething = Physics::Raycast(Ray{c.origin, c.direction}, hit, c.maxDistance);
        ASSERT_EQ(hitSomething, c.distance.has_value());
        if (hitSomething) {
            EXPECT_NEAR(hit.distance, *c.distance, 2e-4f);
            EXPECT_EQ(hit.node, node);
            EXPECT_EQ(hit.collider, node->GetComponent<Collider>());
            EXPECT_TRUE(Near(hit.point, c.origin + Math::Normalize(c.direction) * hit.distance));
            EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
            EXPECT_LT(glm::dot(hit.normal, c.direction), 0.0f) << "the normal faces the ray";
            // RaycastAll agrees with the nearest hit.
            const auto all = Physics::RaycastAll(Ray{c.origin, c.direction}, c.maxDistance);
            ASSERT_EQ(all.size(), 1u);
            EXPECT_FLOAT_EQ(all[0].distance, hit.distance);
        }
#ifdef TAMARISK_HAVE_BULLET
        if (c.oracle) {
            const auto expected = BulletDistance(c);
            ASSERT_EQ(hitSomething, expected.has_value()) << "Bullet disagrees";
            if (expected) {
                EXPECT_NEAR(hit.distance, *expected, c.oracleTolerance) << "Bullet's distance";
            }
        }
#endif
    }
}

TEST(Raycast, FaceNormalsOfTurnedBoxesAreInWorldSpace) {
    Engine::Engine engine;
    Node* node = MakeShape(Shape::Box, {0, 90, 0}, {3, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    // Turned a quarter about y, the long local x axis lies along the ray.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    EXPECT_TRUE(Near(hit.normal, {0, 0, -1}));
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 5, 5}, {0, -1, 0}}, hit));
    EXPECT_TRUE(Near(hit.normal, {0, 1, 0}));
    EXPECT_EQ(hit.node, node);
}

class RaycastSceneTest : public ::testing::Test {
protected:
    Engine::Engine engine;

    Node* Box(const char* name, Vector3 position, int layer = 0) {
        Node* n = Node::Create(name);
        n->SetPosition(position);
        n->SetLayer(layer);
        n->AddComponent<BoxCollider>();
        return n;
    }
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const auto& h : hits) names.push_back(h.node->Name());
        return names;
    }
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(RaycastSceneTest, LayerMasksChooseTheLayersHit) {
    Box("near", {0, 0, 3}, 8);
    Box("far", {0, 0, 6}, 9);
    struct MaskCase {
        std::uint32_t mask;
        std::vector<std::string> hits;
    };
    const MaskCase cases[] = {
        {Physics::AllLayers, {"near", "far"}},
        {1u << 9, {"far"}},
        {1u << 8, {"near"}},
        {1u << 0, {}},
        {0, {}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(Names(Physics::RaycastAll(forward, Physics::Infinity, c.mask)), c.hits);
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(forward, hit, Physics::Infinity, c.mask), !c.hits.empty());
        if (!c.hits.empty()) {
            EXPECT_EQ(hit.node->Name(), c.hits.front());
        }
    }
}

TEST_F(RaycastSceneTest, EqualDistancesGoInOrderOfEnabling) {
    Node* second = Box("second", {0, 0, 4});
    second->SetActive(false);
    Box("first", {0, 0, 4});
    Box("behind", {0, 0, 8});
    second->SetActive(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.node->Name(), "first");
    EXPECT_EQ(Names(Physics::RaycastAll(forward)), (std::vector<std::string>{"first", "second", "behind"}));
}

TEST_F(RaycastSceneTest, SwitchedOffAndDestroyedCollidersLeaveAtOnce) {
    Node* a = Box("a", {0, 0, 2});
    Node* b = Box("b", {0, 0, 4});
    Node* c = Box("c", {0, 0, 6});
    Node* d = Box("d", {0, 0, 8});
    Node* parent = Node::Create("parent");
    Box("e", {0, 0, 10})->SetParent(parent);
    engine.Step();
    EXPECT_EQ(Names(Physics::RaycastAll(forward)), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // All in one frame, each seen by the very next cast.
    a->SetActive(false);
    dynamic_cast<Behaviour*>(b->GetComponent<Collider>())->SetEnabled(false);
    Object::Destroy(c->GetComponent<Collider>());
    Object::Destroy(d);
    Object::Destroy(parent);
    EXPECT_TRUE(Physics::RaycastAll(forward).empty());
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(forward, hit));
    engine.Step();
    EXPECT_TRUE(Physics::RaycastAll(forward).empty());
    a->SetActive(true);
    EXPECT_EQ(Names(Physics::RaycastAll(forward)), (std::vector<std::string>{"a"}));
}

TEST_F(RaycastSceneTest, MovedNodesAndChangedShapesAreSeenNextFrame) {
    Node* n = Box("box", {0, 0, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    n->SetPosition({0, 0, 10});
    engine.Step();
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // A move within the frame shows after an explicit sync; so does a parent's turn.
    Node* pivot = Node::Create("pivot");
    n->SetParent(pivot);
    pivot->SetEulerAngles({0, 90, 0});
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(forward, hit));
    EXPECT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {1, 0, 0}}, hit));
    // The node now stands at x = 10, turned a quarter: its local x runs along the world z axis.
    const Ray alongZ{{10, 0, -50}, {0, 0, 1}};
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_NEAR(hit.distance, 49.5f, 1e-3f);
    n->GetComponent<BoxCollider>()->Size = {30, 1, 1};
    engine.Step();
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_NEAR(hit.distance, 35.0f, 1e-3f);
}

TEST_F(RaycastSceneTest, DegenerateTrianglesAreSkippedWithOneLine) {
    LogCapture log;
    Node* n = Node::Create("wall");
    n->SetPosition({0, 0, 5});
    const std::vector<Vector3> corners = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {2, 2, 0}, {0, 0, 0}};
    // A good triangle, a repeated corner, three corners on a line, and an index past the end.
    const std::vector<std::uint32_t> indices = {0, 1, 2, 1, 1, 2, 0, 4, 3, 0, 1, 9};
    n->AddComponent<MeshCollider>()->SetTriangles(corners, indices);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0.5f, -0.5f, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
    EXPECT_FALSE(Physics::Raycast(Ray{{-0.5f, 0.5f, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{"[MeshCollider] 'wall': skipped 3 of 4 triangles (degenerate, not finite or "
                                        "with indices out of range)"}));
    // A collider with no mesh at all is never hit and says so once.
    log.Clear();
    Node* empty = Node::Create("empty");
    empty->AddComponent<MeshCollider>();
    engine.Step();
    engine.Step();
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, 1}}, hit, 12.0f));
    EXPECT_EQ(log.Lines(LogLevel::Warning), (std::vector<std::string>{"[MeshCollider] 'empty': no mesh; the collider is never hit"}));
}

TEST_F(RaycastSceneTest, BadRaysHitNothing) {
    Box("box", {0, 0, 4});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}}, hit));
    EXPECT_FALSE(Physics::Raycast(forward, hit, -1.0f));
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, std::nanf("")}}, hit));
    EXPECT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 7}}, hit)) << "any length of direction";
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
}

TEST_F(RaycastSceneTest, BrokenTransformsAreNeverHit) {
    // Bad content: a node at NaN, nodes squashed flat, of every shape; the good box behind
    // them is still found.
    const float nan = std::nanf("");
    for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Mesh}) {
        MakeShape(shape, {0, 0, 0}, {1, 1, 1})->SetPosition({nan, 0, 2});
        MakeShape(shape, {0, 0, 0}, {0, 0, 0})->SetPosition({0, 0, 2});
    }
    Box("good", {0, 0, 6});
    engine.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.node->Name(), "good");
    EXPECT_EQ(Names(Physics::RaycastAll(forward)), (std::vector<std::string>{"good"}));
}

TEST_F(RaycastSceneTest, CameraScreenPointsPickWhatIsDrawnThere) {
    Node* camNode = Node::Create("camera");
    auto* camera = camNode->AddComponent<Camera>();
    camera->TargetSize = {800, 600};
    Box("left", {-3, 0, 10});
    Box("centre", {0, 0, 10});
    for (const char* name : {"left", "centre"}) {
        SCOPED_TRACE(name);
        const Vector3 screen = camera->WorldToScreenPoint(engine.GetWorld().Find(name)->Position());
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay({Vector2(screen), 0.0f}), hit));
        EXPECT_EQ(hit.node->Name(), name);
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay({799, 599, 0.0f}), hit));
}

}  // namespace
