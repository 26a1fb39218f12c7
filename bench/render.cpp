// Frame cost of a 300-object scene at 1280x720 on the headless platform (Mesa's software
// rasteriser): "submit_ms" is the CPU time of building and sending the frame (culling,
// sorting, GL calls), "finish_ms" the wait for the rasteriser (glFinish) on top; the
// RendererOnly run sends to a device that draws nothing, leaving our renderer's own CPU
// time. Draw calls and state changes per frame are counters. The static runs mark every prop
// static, so the renderer merges them into a few chunk meshes (StaticBatcher). Where
// OpenSceneGraph is installed (TAMARISK_HAVE_OSG) it draws the same meshes at the same size on
// the same rasteriser, back faces culled as ours are and without multisampling (its
// compatibility context has none; ours is compared at none too), and the run ends with the medians of the
// repetitions and their ratios (bench/render-compare.sh runs both sides interleaved;
// TAMARISK_BENCH_PICTURE=file.png writes the peer's last frame, to check that it drew the
// same scene).
#include "backends/gl/HeadlessPlatform.h"
#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#ifdef TAMARISK_HAVE_OSG
#include <epoxy/gl.h>
#include <osg/CullFace>
#include <osg/FrontFace>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Light>
#include <osg/LightSource>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osgViewer/Viewer>
#endif

namespace {

using Clock = std::chrono::steady_clock;
// Both renderers draw at this size. The summary that main() prints spells out the size and the
// object count as text, so a change here has to be made there too.
constexpr Engine::Vector2Int kSize{1280, 720};
constexpr int kObjects = 300;

// The order matters: Layout() picks models by index and gives the last four, 9 to 12, a larger
// scale.
const char* const kModels[] = {"Sauropod", "Theropod", "Triceratops", "Chest", "Door", "TreeRound", "TreePine",
                               "Palm", "RockLarge", "RockSmall", "Apple", "Pear", "Grapes"};

// A mesh with its finished model matrix. OpenSceneGraph takes the matrix as it is; our nodes get
// it split into position, rotation and scale.
struct Placement {
    std::shared_ptr<Engine::Mesh> mesh;
    Engine::Matrix4x4 model;
};

// 300 models on a 20 x 15 grid, each turned its own way, seen from above at an angle.
std::vector<Placement> Layout(Engine::Resources& resources) {
    // Each model is loaded once and shared by about 23 of the 300 placements.
    std::vector<std::shared_ptr<Engine::Mesh>> meshes;
    for (const char* m : kModels) meshes.push_back(resources.Load<Engine::Mesh>(std::string("Models/") + m));
    std::vector<Placement> out;
    for (int i = 0; i < kObjects; ++i) {
        // The remainder gives the column, the whole division the row. x runs from -30.4 to 30.4
        // and z from -8 to 36.8; i = 47 is column 7 of row 2, at x = -8 and z = -1.6.
        const Engine::Vector3 position{(i % 20) * 3.2f - 30.4f, 0, (i / 20) * 3.2f - 8};
        // 47 and 360 have no common factor, so the 300 angles are all different.
        const Engine::Quaternion rotation = Engine::Math::Euler({0, static_cast<float>(i * 47 % 360), 0});
        const float s = i % 13 >= 9 ? 1.6f : 0.6f;
        // Read from right to left: scale, then turn, then move. Another order would also turn or
        // scale the offset.
        const Engine::Matrix4x4 model = glm::translate(Engine::Matrix4x4(1.0f), position) * glm::mat4_cast(rotation) *
                                        glm::scale(Engine::Matrix4x4(1.0f), Engine::Vector3(s));
        out.push_back({meshes[static_cast<std::size_t>(i) % meshes.size()], model});
    }
    return out;
}

// Adds the sun as well as the camera. Both benchmarks call it, so they share view and light
// direction.
void AddCamera() {
    Engine::Node* cam = Engine::Node::Create("Main Camera");
    cam->SetTag(std::string(Engine::Camera::MainCameraTag));
    cam->SetLocalPosition({0, 26, -34});
    cam->LookAt(Engine::Vector3{0, 0, 14});
    auto* camera = cam->AddComponent<Engine::Camera>();
    camera->FieldOfView = 50;
    // The farthest corner of the grid is about 81 units from the camera, so the far plane cuts
    // nothing off.
    camera->FarClipPlane = 200;
    Engine::Node* sun = Engine::Node::Create("Sun");
    sun->SetLocalEulerAngles({48, 40, 0});
    sun->AddComponent<Engine::Light>();
}

// A device that takes the frame and draws nothing: what is left is our renderer's CPU.
class CountingDevice final : public Engine::GpuDevice {
public:
    std::string Description() const override { return "counting device"; }
    // The counts start again with each frame, so Stats() describes the latest one.
    void BeginFrame(Engine::Vector2Int) override { _stats = {}; }
    void BeginCamera(const Engine::GpuCameraPass&) override {}
    void DrawMeshes(std::span<const Engine::GpuDrawItem> items) override { _stats.drawCalls += static_cast<int>(items.size()); }
    // Each outlined item is counted as two draw calls.
    void DrawOutlines(std::span<const Engine::GpuOutlineItem> items) override { _stats.drawCalls += 2 * static_cast<int>(items.size()); }
    void EndCamera() override {}
    void Draw2D(const Engine::DrawList2D& list) override { _stats.drawCalls += static_cast<int>(list.commands.size()); }
    void EndFrame() override {}
    void Finish() override {}
    Engine::Image ReadPixels() override { return {}; }
    Engine::GpuStats Stats() const override { return _stats; }
    void Abandon() override {}

private:
    Engine::GpuStats _stats;
};

struct Result {
    double fps = 0, cpuMs = 0;
};
// One entry per repetition.
std::vector<Result> g_ours, g_oursStatic, g_peer;

Result Median(std::vector<Result> runs) {
    if (runs.empty()) return {};
    auto mid = [&](auto field) {
        std::vector<double> v;
        for (const Result& r : runs) v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    return {mid(&Result::fps), mid(&Result::cpuMs)};
}

void BM_RenderFrame(benchmark::State& state) {
    const bool rendererOnly = state.range(0) == 1;
    const bool outlines = state.range(1) == 1;
    const bool merged = state.range(2) > 0;
    const int samples = static_cast<int>(state.range(3));
    auto platform = std::make_unique<Backends::HeadlessPlatform>(kSize, false, samples);
    if (!platform->Ok()) {
        state.SkipWithError("no EGL surfaceless context");
        return;
    }
    Engine::Engine engine(Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"}, std::move(platform));
    if (rendererOnly) engine.GetRenderer().UseDevice(std::make_unique<CountingDevice>());
    if (merged) engine.GetRenderer().StaticBatches().settings.chunkTriangles = static_cast<int>(state.range(2));
    AddCamera();
    auto palette = engine.GetResources().Load<Engine::Material>("Models/Palette");
    for (const Placement& p : Layout(engine.GetResources())) {
        Engine::Node* n = Engine::Node::Create("Prop");
        n->SetLocalPosition(Engine::Vector3(p.model[3]));
        n->SetLocalRotation(glm::quat_cast(glm::mat3(glm::normalize(p.model[0]), glm::normalize(p.model[1]), glm::normalize(p.model[2]))));
        n->SetLocalScale(Engine::Vector3(glm::length(p.model[0])));
        n->AddComponent<Engine::MeshFilter>()->SharedMesh = p.mesh;
        n->AddComponent<Engine::MeshRenderer>()->Materials = {palette};
        if (outlines && n->GetSiblingIndex() % 50 == 0) n->AddComponent<Engine::Outline>();
        n->SetStatic(merged);
    }
    for (int i = 0; i < 3; ++i) {
        engine.Step();
        engine.GetRenderer().Finish();
    }
    const auto builds = engine.GetRenderer().StaticBatches().Builds();
    double submit = 0, finish = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.Step();
        const auto t1 = Clock::now();
        engine.GetRenderer().Finish();
        const auto t2 = Clock::now();
        submit += std::chrono::duration<double, std::milli>(t1 - t0).count();
        finish += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    const auto& stats = engine.GetRenderer().LastStats();
    state.counters["submit_ms"] = submit / n;
    state.counters["finish_ms"] = finish / n;
    state.counters["fps"] = 1000.0 * n / (submit + finish);
    state.counters["draw_calls"] = stats.gpu.drawCalls;
    state.counters["state_changes"] = stats.gpu.stateChanges;
    state.counters["visible"] = stats.visibleRenderers;
    state.counters["batches"] = stats.staticBatches;
    state.counters["triangles"] = stats.gpu.triangles;
    // Merged meshes rebuilt while measured (none, when nothing moves).
    state.counters["rebuilds"] = static_cast<double>(engine.GetRenderer().StaticBatches().Builds() - builds);
    // The peer's context has no samples to give: the comparison is with none on both sides.
    // Only the measured runs count, not the short ones that find the iteration count.
    if (!rendererOnly && !outlines && samples == 0 && submit + finish >= 1000.0)
        if (!merged || state.range(2) == 4096) (merged ? g_oursStatic : g_ours).push_back({1000.0 * n / (submit + finish), submit / n});
}
// renderer_only: 0 draws with GL, 1 sends to the counting device; outlines: six objects
// outlined; static: 0, or the props marked static and merged into chunks of at most that
// many triangles; samples: per pixel (4: as a window).
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"renderer_only", "outlines", "static", "samples"})
    ->Args({0, 0, 0, 4})
    ->Args({0, 0, 0, 0})
    ->Args({0, 0, 4096, 0})
    ->Args({0, 0, 1024, 0})
    ->Args({0, 1, 0, 4})
    ->Args({1, 0, 0, 4})
    ->Args({1, 0, 4096, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

#ifdef TAMARISK_HAVE_OSG
osg::ref_ptr<osg::Geometry> ToOsg(const Engine::Mesh& mesh) {
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array, n = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        v->push_back({mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z});
        const Engine::Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Engine::Vector3(0, 1, 0);
        n->push_back({nn.x, nn.y, nn.z});
        const Engine::Color cc = i < mesh.colors.size() ? mesh.colors[i] : Engine::Color::White();
        c->push_back({cc.r, cc.g, cc.b, cc.a});
    }
    g->setVertexArray(v);
    g->setNormalArray(n, osg::Array::BIND_PER_VERTEX);
    g->setColorArray(c, osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::DrawElementsUInt> e = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (std::uint32_t i : mesh.indices) e->push_back(i);
    g->addPrimitiveSet(e);
    g->setUseDisplayList(false);
    g->setUseVertexBufferObjects(true);
    return g;
}

void BM_RenderFrame_OpenSceneGraph(benchmark::State& state) {
    // OpenSceneGraph draws the fixed-function way: a compatibility context.
    Backends::HeadlessPlatform platform(kSize, true);
    if (!platform.Ok()) {
        state.SkipWithError("no EGL surfaceless context");
        return;
    }
    // The same placements and camera as ours (an engine without a surface lays them out).
    Engine::Engine layoutEngine(Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"});
    AddCamera();
    Engine::Camera* camera = Engine::Camera::Main();
    camera->TargetSize = kSize;
    const std::vector<Placement> placements = Layout(layoutEngine.GetResources());

    osg::ref_ptr<osg::Group> root = new osg::Group;
    std::map<const Engine::Mesh*, osg::ref_ptr<osg::Geode>> geodes;
    for (const Placement& p : placements) {
        auto& geode = geodes[p.mesh.get()];
        if (!geode) {
            geode = new osg::Geode;
            geode->addDrawable(ToOsg(*p.mesh));
        }
        osg::ref_ptr<osg::MatrixTransform> t = new osg::MatrixTransform(osg::Matrix(glm::value_ptr(p.model)));
        t->addChild(geode);
        root->addChild(t);
    }
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
    root->getOrCreateStateSet()->setAttributeAndModes(material);
    root->getOrCreateStateSet()->setMode(GL_NORMALIZE, osg::StateAttribute::ON);
    // Back faces culled, as ours are: the meshes are wound clockwise on the screen.
    root->getOrCreateStateSet()->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK));
    root->getOrCreateStateSet()->setAttribute(new osg::FrontFace(osg::FrontFace::CLOCKWISE));
    osg::ref_ptr<osg::LightSource> sun = new osg::LightSource;
    sun->setReferenceFrame(osg::LightSource::ABSOLUTE_RF);
    const Engine::Vector3 toLight = -Engine::Light::Main()->GetNode()->Forward();
    sun->getLight()->setPosition({toLight.x, toLight.y, toLight.z, 0});
    sun->getLight()->setDiffuse({0.75f, 0.72f, 0.66f, 1});
    sun->getLight()->setAmbient({0.55f, 0.6f, 0.66f, 1});
    root->addChild(sun);

    osgViewer::Viewer viewer;
    viewer.setThreadingModel(osgViewer::Viewer::SingleThreaded);
    viewer.setUpViewerAsEmbeddedInWindow(0, 0, kSize.x, kSize.y);
    viewer.setSceneData(root);
    viewer.setLightingMode(osg::View::NO_LIGHT);
    osg::Camera* c = viewer.getCamera();
    c->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    c->setViewMatrix(osg::Matrix(glm::value_ptr(camera->WorldToCameraMatrix())));
    c->setProjectionMatrix(osg::Matrix(glm::value_ptr(camera->ProjectionMatrix())));
    c->setClearColor({0.561f, 0.816f, 0.941f, 1});
    viewer.realize();
    for (int i = 0; i < 3; ++i) {
        platform.BeginFrame();
        viewer.frame();
        glFinish();
    }
    double submit = 0, finish = 0;
    for (auto _ : state) {
        platform.BeginFrame();
        const auto t0 = Clock::now();
        viewer.frame();
        const auto t1 = Clock::now();
        glFinish();
        const auto t2 = Clock::now();
        submit += std::chrono::duration<double, std::milli>(t1 - t0).count();
        finish += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["submit_ms"] = submit / n;
    state.counters["finish_ms"] = finish / n;
    state.counters["fps"] = 1000.0 * n / (submit + finish);
    if (submit + finish >= 1000.0) g_peer.push_back({1000.0 * n / (submit + finish), submit / n});
    if (const char* out = std::getenv("TAMARISK_BENCH_PICTURE")) {
        Engine::Image image;
        image.width = kSize.x;
        image.height = kSize.y;
        image.pixels.resize(static_cast<std::size_t>(kSize.x * kSize.y * 4));
        glReadPixels(0, 0, kSize.x, kSize.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        // GL rows run from the bottom.
        const std::size_t row = static_cast<std::size_t>(kSize.x) * 4;
        for (int y = 0; y < kSize.y / 2; ++y)
            std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                             image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             image.pixels.begin() + static_cast<std::ptrdiff_t>((kSize.y - 1 - y) * row));
        image.WritePng(out);
    }
}
BENCHMARK(BM_RenderFrame_OpenSceneGraph)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Result peer = Median(g_peer);
    for (const auto& [name, runs] : {std::pair{"one draw each", &g_ours}, std::pair{"static, merged", &g_oursStatic}}) {
        const Result ours = Median(*runs);
        if (ours.fps > 0 && peer.fps > 0)
            std::printf("Tamarisk (%s) vs OpenSceneGraph, 300 objects at 1280x720, medians of %zu and %zu runs: %.1f vs %.1f frames/s "
                        "(%.2fx), CPU %.2f vs %.2f ms/frame (%.2fx)\n",
                        name, runs->size(), g_peer.size(), ours.fps, peer.fps, ours.fps / peer.fps, ours.cpuMs, peer.cpuMs,
                        peer.cpuMs / ours.cpuMs);
    }
    return 0;
}
