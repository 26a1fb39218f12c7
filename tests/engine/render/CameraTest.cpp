// Camera: the +Z-forward projection, world/viewport/screen round trips, rays through
// screen points, and which camera is the main one.
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

using namespace Engine;
using TestSupport::Near;

namespace {

// One kind of projection and one viewport rectangle. The suite runs each CameraProjectionTest body
// once per case.
struct CameraCase {
    const char* name;
    bool orthographic;
    ViewportRect rect;
};

class CameraProjectionTest : public ::testing::TestWithParam<CameraCase> {
protected:
    // Declared first because members are initialized in order: the engine must be running before
    // Node::Create is called, and it is destroyed after the two pointers, which own nothing.
    Engine::Engine engine;
    Node* node = Node::Create("camera");
    Camera* camera = node->AddComponent<Camera>();

    // The camera is moved and turned away from the origin, so a missing translation or rotation
    // would show up in the round trips. Both the field of view and the orthographic size are set,
    // so one setup serves either kind.
    void SetUp() override {
        camera->Orthographic = GetParam().orthographic;
        camera->Rect = GetParam().rect;
        camera->TargetSize = {800, 600};
        camera->FieldOfView = 50.0f;
        camera->OrthographicSize = 4.0f;
        node->SetPosition({3, 2, -10});
        node->SetEulerAngles({15, 30, 0});
    }
};

TEST_P(CameraProjectionTest, WorldScreenWorldRoundTrip) {
    for (const Vector3 world : {Vector3{0, 0, 0}, Vector3{5, -1, 4}, Vector3{-2, 6, 20}}) {
        // The z of the screen point carries the depth, which is what lets ScreenToWorldPoint find
        // one point again instead of a whole line.
        const Vector3 screen = camera->WorldToScreenPoint(world);
        EXPECT_TRUE(Near(camera->ScreenToWorldPoint(screen), world, 1e-3f));
        const Vector3 viewport = camera->WorldToViewportPoint(world);
        EXPECT_TRUE(Near(camera->ScreenToViewportPoint(screen), viewport, 1e-5f));
    }
    // The other direction, with points near the edges of the 800 by 600 target and depths from 1
    // to 55. The tolerance is looser because it is in pixels.
    for (const Vector3 screen : {Vector3{400, 300, 7}, Vector3{12, 590, 1}, Vector3{799, 0, 55}})
        EXPECT_TRUE(Near(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen, 1e-2f));
}

TEST_P(CameraProjectionTest, ProjectionMatrixAgreesWithTheViewportMapping) {
    const Vector3 world{1, 3, 8};
    // Read from right to left: world to camera, then camera to clip. The w of 1 makes the
    // translation count.
    const Vector4 clip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * Vector4(world, 1.0f);
    // Dividing by w is what makes distant things smaller in the perspective cases.
    const Vector3 ndc = Vector3(clip) / clip.w;
    const Vector3 viewport = camera->WorldToViewportPoint(world);
    // Maps -1..1 to 0..1, so 0, the centre, becomes 0.5.
    EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);

    // The near and far planes map to the ends of the depth range.
    auto depthAt = [&](float distance) {
        // A point straight ahead of the camera, so distance is also its depth.
        const Vector3 p = node->Position() + node->Forward() * distance;
        const Vector4 c = camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * Vector4(p, 1.0f);
        return c.z / c.w;
    };
    // Depth runs from -1 at the near plane to 1 at the far plane. A change to a 0..1 range would
    // break this check.
    EXPECT_NEAR(depthAt(camera->NearClipPlane), -1.0f, 1e-4f);
    EXPECT_NEAR(depthAt(camera->FarClipPlane), 1.0f, 1e-3f);
}

TEST_P(CameraProjectionTest, RayThroughTheScreenPointOfAWorldPointHitsIt) {
    for (const Vector3 world : {Vector3{0, 0, 0}, Vector3{5, -1, 4}}) {
        const Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(world));
        EXPECT_NEAR(Math::Magnitude(ray.direction), 1.0f, 1e-5f);
        // Projects the offset onto the ray. This is a distance only because the direction has
        // length 1, as checked just before.
        const float along = Math::Dot(world - ray.origin, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_TRUE(Near(ray.GetPoint(along), world, 1e-3f));
        // The ray starts on the near plane.
        EXPECT_NEAR(Math::Dot(ray.origin - node->Position(), node->Forward()), camera->NearClipPlane, 1e-4f);
    }
}

// The last argument turns the case name into the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, CameraProjectionTest,
                         ::testing::Values(CameraCase{"Perspective", false, {}},
                                           CameraCase{"Orthographic", true, {}},
                                           CameraCase{"PerspectiveInset", false, {0.25f, 0.1f, 0.5f, 0.8f}},
                                           CameraCase{"OrthographicInset", true, {0.5f, 0.0f, 0.5f, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraTest, ForwardIsPlusZAndRightIsPlusX) {
    Engine::Engine engine;
    Camera* camera = Node::Create("camera")->AddComponent<Camera>();
    camera->TargetSize = {1000, 500};

    const Vector3 ahead = camera->WorldToScreenPoint({0, 0, 10});
    // The middle of a 1000 by 500 target, and the depth is the distance of 10 in world units, not
    // a 0..1 value.
    EXPECT_TRUE(Near(ahead, {500, 250, 10}, 1e-3f));
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 10}).x, 500.0f);
    // A point higher up has a larger y, so screen y grows upwards from the bottom.
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 10}).y, 250.0f);
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -10}).z, 0.0f) << "a point behind the camera has negative depth";

    const Ray centre = camera->ScreenPointToRay({500, 250, 0});
    EXPECT_TRUE(Near(centre.direction, {0, 0, 1}, 1e-5f));

    // The top edge of the view is half the field of view above the axis.
    const Ray top = camera->ViewportPointToRay({0.5f, 1.0f, 0});
    // So FieldOfView is the full vertical angle, in the same unit that Math::Angle returns.
    EXPECT_NEAR(Math::Angle(top.direction, Math::Forward()), camera->FieldOfView * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
}

TEST(CameraTest, OrthographicRaysAreParallelAndSpanTheSize) {
    Engine::Engine engine;
    Camera* camera = Node::Create("camera")->AddComponent<Camera>();
    camera->Orthographic = true;
    camera->OrthographicSize = 3.0f;
    camera->TargetSize = {600, 600};
    const Ray corner = camera->ViewportPointToRay({1.0f, 1.0f, 0});
    EXPECT_TRUE(Near(corner.direction, {0, 0, 1}, 1e-6f));
    // OrthographicSize is half the height of the view. With an aspect of 600/600 = 1 the half
    // width is 3 too, so the corner is at (3, 3) on the near plane.
    EXPECT_TRUE(Near(corner.origin, {3, 3, camera->NearClipPlane}, 1e-5f));
}

TEST(CameraTest, AViewportWithoutAreaDoesNotDivideByZero) {
    Engine::Engine engine;
    Camera* camera = Node::Create("camera")->AddComponent<Camera>();
    camera->TargetSize = {0, 0};
    // With no area the aspect falls back to 1, and the viewport mapping must still give finite
    // numbers.
    EXPECT_FLOAT_EQ(camera->Aspect(), 1.0f);
    const Vector3 viewport = camera->ScreenToViewportPoint({10, 10, 1});
    EXPECT_TRUE(std::isfinite(viewport.x) && std::isfinite(viewport.y));
}

TEST(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Engine::Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);

    Node* untagged = Node::Create("plain");
    // Created before the tagged cameras, so it would come out as the main one if the tag were
    // ignored.
    Camera* plain = untagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is never the main one";

    Node* first = Node::Create("first");
    first->SetTag("MainCamera");
    Camera* firstCamera = first->AddComponent<Camera>();
    Node* second = Node::Create("second");
    second->SetTag("MainCamera");
    Camera* secondCamera = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), firstCamera);
    // The list ignores tags and keeps the order in which the cameras became enabled.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{plain, firstCamera, secondCamera}));

    firstCamera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), secondCamera);
    // Enabling appends the camera at the end, so the order is now plain, second, first, and second
    // stays the main one.
    firstCamera->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), secondCamera) << "a camera enabled again comes after the ones already running";

    // Deactivating the node takes its camera out of the running, though the component itself was
    // not disabled.
    second->SetActive(false);
    EXPECT_EQ(Camera::Main(), firstCamera);
    Object::DestroyImmediate(first);
    // first is gone at once and second is still inactive, which leaves no tagged camera running.
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{plain}));
}

TEST(CameraTest, CamerasOfAnEngineThatEndedAreNotListed) {
    {
        Engine::Engine engine;
        Node* node = Node::Create("main");
        node->SetTag("MainCamera");
        node->AddComponent<Camera>();
        // Proves there was a main camera to forget; otherwise the null below would show nothing.
        ASSERT_NE(Camera::Main(), nullptr);
    }
    // A new engine has to start with an empty list. An entry left from the first one would point
    // at a destroyed camera.
    Engine::Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_TRUE(Camera::AllCameras().empty());
}

}  // namespace
