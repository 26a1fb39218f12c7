// Camera ray casts against a level of 300 colliders (150 mesh props of 768 triangles, 150
// boxes, turned and scaled), side by side: our hierarchy, Bullet's collision world on the
// same shapes, and Embree on the same triangles in world space as the limit of what a ray
// tracer does. Build costs and an agreement check run alongside.
#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#ifdef TAMARISK_HAVE_BULLET
#include <btBulletCollisionCommon.h>
#endif
#ifdef TAMARISK_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

using namespace Engine;

namespace {

// Level() puts the props before the boxes, so an index below 150 is a mesh and one from 150 to 299
// a box. The agreement check tells the two apart by that order.
constexpr int kProps = 150, kBoxes = 150, kRays = 4096;

// One object as each side places it. The scale multiplies a unit box or the unit sphere, so 3
// means a box edge of 3 but a sphere radius of 3.
struct Placement {
    Vector3 position, euler, scale;
    bool mesh;
};

// A sphere of 24 x 16 quads.
std::shared_ptr<Mesh> PropMesh() {
    auto mesh = std::make_shared<Mesh>();
    const int slices = 24, stacks = 16;
    // Both bounds are inclusive: 17 rows of 25 vertices, 425 in all. The last column repeats the
    // first, so the quads at the seam need no wrap-around.
    for (int s = 0; s <= stacks; ++s)
        for (int i = 0; i <= slices; ++i) {
            const float v = Math::PI * s / stacks, u = 2 * Math::PI * i / slices;
            mesh->positions.push_back({std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)});
        }
    for (int s = 0; s < stacks; ++s)
        for (int i = 0; i < slices; ++i) {
            // Rows are 25 vertices apart, so b lies directly below a. For s = 1 and i = 2, a is 27
            // and b is 52, which gives the triangles 27, 52, 28 and 28, 52, 53.
            const std::uint32_t a = s * (slices + 1) + i, b = a + slices + 1;
            for (std::uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) mesh->indices.push_back(k);
        }
    mesh->MarkChanged();
    return mesh;
}

std::vector<Placement> Level() {
    // The fixed seed makes each call return the same list. Callers generate it separately and
    // still agree on which object has index i.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-50, 50), y(0, 10), z(10, 110), angle(0, 360), size(0.5f, 3.0f);
    std::vector<Placement> level;
    for (int i = 0; i < kProps + kBoxes; ++i)
        level.push_back({{x(rng), y(rng), z(rng)}, {angle(rng), angle(rng), angle(rng)}, {size(rng), size(rng), size(rng)},
                         i < kProps});
    return level;
}

// Rays from a camera at the origin through random points of an 800 x 600 screen.
std::vector<Ray> CameraRays() {
    Node* node = Node::Create("camera");
    node->SetPosition({0, 5, 0});
    auto* camera = node->AddComponent<Camera>();
    // Sets the image size by hand, so that the screen points drawn below span the whole view
    // without a window.
    camera->TargetSize = {800, 600};
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> sx(0, 800), sy(0, 600);
    std::vector<Ray> rays;
    // The fixed seed above gives the same 4096 rays to each benchmark that calls this.
    for (int i = 0; i < kRays; ++i) rays.push_back(camera->ScreenPointToRay({sx(rng), sy(rng), 0}));
    // The camera was needed only to make the rays; removing it at once leaves no extra node in the
    // caller's scene.
    Object::DestroyImmediate(node);
    return rays;
}

// The level built with our own colliders. The constructor creates the nodes, runs one frame and
// makes a first cast, so the benchmarks start from a finished hierarchy.
struct OurLevel {
    // Declared first, so that it exists before the constructor body creates nodes and outlives the
    // vectors that refer to them.
    Engine::Engine engine;
    std::vector<Node*> nodes;
    std::vector<Ray> rays;

    explicit OurLevel(const std::shared_ptr<Mesh>& mesh) {
        // Nodes are appended in Level() order, which lets Nearest() return an index that means the
        // same object as Bullet's user index.
        for (const Placement& p : Level()) {
            Node* n = Node::Create("prop");
            n->SetPosition(p.position);
            n->SetEulerAngles(p.euler);
            n->SetLocalScale(p.scale);
            // The mesh props share one Mesh and differ only in their transforms. Boxes keep the
            // collider's default size and get their dimensions from the node's scale.
            if (p.mesh) n->AddComponent<MeshCollider>()->SharedMesh = mesh;
            else n->AddComponent<BoxCollider>();
            nodes.push_back(n);
        }
        rays = CameraRays();
        engine.Step();
        // Casting once here keeps the build out of the timed loops of the ray benchmarks.
        RaycastHit hit;
        Physics::Raycast(rays[0], hit);  // builds
    }
    // Index of the nearest node hit, or -1.
    int Nearest(const Ray& ray, float* distance = nullptr) const {
        RaycastHit hit;
        // On a miss the distance is left untouched, so a caller that reads it has to initialise
        // it.
        if (!Physics::Raycast(ray, hit, 1000.0f)) return -1;
        if (distance) *distance = hit.distance;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] == hit.node) return static_cast<int>(i);
        // A hit on a node outside the list. It differs from a miss, but callers test for a >= 0,
        // so it isn't counted as a hit either.
        return -2;
    }
};

void BM_Ours_CameraRays(benchmark::State& state) {
    OurLevel level(PropMesh());
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        // The index runs through the 4096 rays and starts again, however many iterations the
        // library chooses. The boolean result adds 1 for a hit.
        hits += Physics::Raycast(level.rays[i++ % kRays], hit, 1000.0f);
        benchmark::DoNotOptimize(hit);
    }
    // The share of casts that hit something. It shows whether the timing is dominated by hits or
    // by rays that leave the level.
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ours_CameraRays);

// The same with no distance limit, as most calls are made.
void BM_Ours_CameraRaysUnlimited(benchmark::State& state) {
    OurLevel level(PropMesh());
    std::size_t i = 0;
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(level.rays[i++ % kRays], hit));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ours_CameraRaysUnlimited);

void BM_Ours_Build(benchmark::State& state) {
    auto mesh = PropMesh();
    // The first build happens in this constructor, outside the timing; each iteration then takes
    // the level apart and joins it again.
    OurLevel level(mesh);
    for (auto _ : state) {
        // What Bullet's figure covers: the colliders join, the mesh gets its hierarchy, the
        // scene its tree (a fresh mesh each time, so nothing is reused).
        for (Node* n : level.nodes) n->SetActive(false);
        // One copy per iteration serves all 150 mesh colliders, just as one triangle mesh shape
        // serves all props in BulletLevel. The copying itself is part of the measured time.
        auto copy = std::make_shared<Mesh>(*mesh);
        for (Node* n : level.nodes)
            if (auto* m = n->GetComponent<MeshCollider>()) m->SharedMesh = copy;
        // Activation comes after the mesh swap, so the colliders join with the new mesh already in
        // place.
        for (Node* n : level.nodes) n->SetActive(true);
        RaycastHit hit;
        // The cast belongs to the measurement: building waits for the first query, so without it
        // the loop would leave that work out.
        benchmark::DoNotOptimize(Physics::Raycast(level.rays[0], hit));
    }
}
BENCHMARK(BM_Ours_Build)->Unit(benchmark::kMillisecond);

#ifdef TAMARISK_HAVE_BULLET
// The same level in Bullet. The constructor turns the mesh into one shared shape, then adds an
// object for each placement, and Nearest() answers in the same indices as OurLevel.
struct BulletLevel {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btTriangleMesh triangles;
    // Refers to the triangles above instead of copying them, and the scaled shapes refer to it in
    // turn.
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    // Bullet keeps plain pointers to shapes and objects, so these two vectors own them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit BulletLevel(const Mesh& mesh) {
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            // Returns corner k, from 0 to 2, of the triangle that starts at index i.
            auto v = [&](std::size_t k) {
                const Vector3 p = mesh.positions[mesh.indices[i + k]];
                return btVector3(p.x, p.y, p.z);
            };
            triangles.addTriangle(v(0), v(1), v(2));
        }
        // The bounding volume tree over the 768 triangles is built here, once; true selects its
        // quantized form.
        meshShape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
        int index = 0;
        for (const Placement& p : Level()) {
            const Quaternion q = Math::Euler(p.euler);
            std::unique_ptr<btCollisionShape> shape;
            // The wrapper adds a scale of its own to the shared tree, so no prop needs a second
            // one. btBoxShape takes half extents, hence the factor 0.5: a scale of 3 becomes 1.5
            // on each side of the centre.
            if (p.mesh) shape = std::make_unique<btScaledBvhTriangleMeshShape>(meshShape.get(), btVector3(p.scale.x, p.scale.y, p.scale.z));
            else shape = std::make_unique<btBoxShape>(btVector3(p.scale.x, p.scale.y, p.scale.z) * 0.5f);
            auto object = std::make_unique<btCollisionObject>();
            // Shape and transform are set before the object is added, because adding it computes
            // its bounding box from both.
            object->setCollisionShape(shape.get());
            object->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.position.x, p.position.y, p.position.z)));
            // The position in Level(), read back by Nearest() to name the object.
            object->setUserIndex(index++);
            world.addCollisionObject(object.get());
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(object));
        }
        world.updateAabbs();
    }
    int Nearest(const Ray& ray, float* distance = nullptr) {
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        // Bullet casts a segment, not a ray, so the 1000 units of our own limit become its end
        // point.
        const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 1000.0f;
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        world.rayTest(from, to, result);
        // The fraction runs from 0 to 1 along the segment: 0.05 means 50 units, given a direction
        // of unit length. On a miss it stays at 1 and the distance reads 1000, where OurLevel
        // leaves it unchanged.
        if (distance) *distance = result.m_closestHitFraction * 1000.0f;
        return result.hasHit() ? result.m_collisionObject->getUserIndex() : -1;
    }
};

void BM_Bullet_CameraRays(benchmark::State& state) {
    // Nothing below casts against this engine; it is here for CameraRays(), which creates a node
    // and a camera.
    Engine::Engine engine;
    const auto rays = CameraRays();
    // The mesh may be a temporary, since addTriangle copies the corners.
    BulletLevel level(*PropMesh());
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(level.Nearest(rays[i++ % kRays]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Bullet_CameraRays);

void BM_Bullet_Build(benchmark::State& state) {
    auto mesh = PropMesh();
    for (auto _ : state) {
        // Each iteration runs the whole constructor, so the time also covers generating the
        // placements and copying the triangles.
        BulletLevel level(*mesh);
        benchmark::DoNotOptimize(level.objects.data());
    }
}
BENCHMARK(BM_Bullet_Build)->Unit(benchmark::kMillisecond);

// Whether a ray enters a placed unit box, in double precision: the referee where the two
// ray casts disagree about a box.
bool ExactlyHitsBox(const Placement& p, const Ray& ray) {
    // Moves the ray into the box's own space, where the box is the cube from -0.5 to 0.5. The
    // origin takes w = 1 to pick up the translation, the direction only the 3x3 part. The
    // direction isn't normalised again, so t still counts in units of the world ray.
    const glm::dmat4 inverse = glm::inverse(glm::dmat4(Math::TRS(p.position, Math::Euler(p.euler), p.scale)));
    const glm::dvec3 o = glm::dvec3(inverse * glm::dvec4(glm::dvec3(ray.origin), 1.0));
    const glm::dvec3 d = glm::dmat3(inverse) * glm::dvec3(ray.direction);
    // The interval of t inside all slabs seen so far. It starts practically unbounded, and each
    // axis can only narrow it.
    double enter = -1e300, exit = 1e300;
    for (int k = 0; k < 3; ++k) {
        // Entry and exit for one pair of faces. From z = -5 with direction +z they are 4.5 and
        // 5.5. A zero component divides to infinities: between the faces these leave the interval
        // alone, outside them they empty it.
        double t1 = (-0.5 - o[k]) / d[k], t2 = (0.5 - o[k]) / d[k];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
    }
    // The interval must not be empty, and it must end at or after the origin: a start inside the
    // box counts, a box wholly behind the ray doesn't.
    return enter <= exit && exit >= 0;
}

// Not a speed: how many of the rays name a different nearest object than Bullet does, and
// how many of those a double-precision test of the box Bullet names decides for us.
void BM_Agreement_OursVsBullet(benchmark::State& state) {
    auto mesh = PropMesh();
    OurLevel ours(mesh);
    BulletLevel bullet(*mesh);
    const auto level = Level();
    int differ = 0, hits = 0, farther = 0, refereed = 0;
    double worst = 0;
    for (auto _ : state) {
        // The counts start again on each pass, so they describe one run over the rays however many
        // iterations are made.
        differ = hits = farther = refereed = 0;
        for (const Ray& ray : ours.rays) {
            float da = 0, db = 0;
            const int a = ours.Nearest(ray, &da), b = bullet.Nearest(ray, &db);
            // Counts our hits only; Bullet's show up just where the two differ.
            hits += a >= 0;
            if (a == b) continue;
            ++differ;
            // Another object at the same distance (overlapping props) is a tie, not an error.
            if (a < 0 || b < 0 || std::fabs(da - db) > 1e-3f) ++farther;
            // A miss has no meaningful distance, so only rays that hit on both sides enter the
            // largest gap.
            if (a >= 0 && b >= 0) worst = std::max(worst, static_cast<double>(std::fabs(da - db)));
            // Refereed cases are those where we report no object, Bullet names a box, and the
            // exact test finds that the ray misses that box. Meshes are left out, since the exact
            // test knows only boxes.
            if (a < 0 && b >= kProps && !ExactlyHitsBox(level[static_cast<std::size_t>(b)], ray)) ++refereed;
        }
    }
    state.counters["rays"] = kRays;
    state.counters["hits"] = hits;
    state.counters["other_object"] = differ;
    state.counters["other_object_not_a_tie"] = farther;
    state.counters["largest_distance_gap"] = worst;
    state.counters["bullet_hit_a_box_the_ray_misses"] = refereed;
}
// One iteration is enough: it covers all the rays, and rays and level come from fixed seeds.
BENCHMARK(BM_Agreement_OursVsBullet)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

#ifdef TAMARISK_HAVE_EMBREE
void BM_Embree_CameraRays(benchmark::State& state) {
    Engine::Engine engine;
    const auto rays = CameraRays();
    const auto mesh = PropMesh();
    RTCDevice device = rtcNewDevice(nullptr);
    RTCScene scene = rtcNewScene(device);
    // Boxes as twelve triangles of a unit cube.
    const std::vector<Vector3> cube = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                                       {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    const std::vector<std::uint32_t> cubeIndices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                                    3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    for (const Placement& p : Level()) {
        const auto& positions = p.mesh ? mesh->positions : cube;
        const auto& indices = p.mesh ? mesh->indices : cubeIndices;
        // The transform is baked into the vertices, so each object gets its own triangles: 150 x
        // 768 + 150 x 12, or 117,000 in the scene.
        const Matrix4x4 m = Math::TRS(p.position, Math::Euler(p.euler), p.scale);
        RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        // Embree allocates and owns this buffer. It is filled in place and must be complete before
        // the geometry is committed.
        auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                              3 * sizeof(float), positions.size()));
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const Vector3 w = Math::MultiplyPoint3x4(m, positions[i]);
            v[3 * i] = w.x;
            v[3 * i + 1] = w.y;
            v[3 * i + 2] = w.z;
        }
        // The count is in triangles, not indices: 2304 / 3 = 768 for a prop.
        auto* ix = static_cast<unsigned*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                  3 * sizeof(unsigned), indices.size() / 3));
        for (std::size_t i = 0; i < indices.size(); ++i) ix[i] = indices[i];
        rtcCommitGeometry(geometry);
        // Attaching gives the scene its own reference, so ours can be released straight away.
        rtcAttachGeometry(scene, geometry);
        rtcReleaseGeometry(geometry);
    }
    // Builds the acceleration structure, outside the timed loop.
    rtcCommitScene(scene);
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray& ray = rays[i++ % kRays];
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        // The structure is both input and output: a hit shortens tfar and fills in the hit part.
        // It is therefore set up anew for each ray.
        RTCRayHit rh{};
        rh.ray.org_x = ray.origin.x;
        rh.ray.org_y = ray.origin.y;
        rh.ray.org_z = ray.origin.z;
        rh.ray.dir_x = ray.direction.x;
        rh.ray.dir_y = ray.direction.y;
        rh.ray.dir_z = ray.direction.z;
        rh.ray.tnear = 0;
        rh.ray.tfar = 1000.0f;
        rh.ray.mask = 0xFFFFFFFFu;
        // Stays at this value when nothing is hit, which is how a miss is recognised.
        rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(scene, &context, &rh);
        benchmark::DoNotOptimize(rh.hit.geomID);
    }
    state.SetItemsProcessed(state.iterations());
    rtcReleaseScene(scene);
    rtcReleaseDevice(device);
}
BENCHMARK(BM_Embree_CameraRays);
#endif

}  // namespace
BENCHMARK_MAIN();
