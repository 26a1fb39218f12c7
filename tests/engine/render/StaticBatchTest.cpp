// Static batches on the real renderer and headless platform: a kitchen of shipped props marked
// static draws as the same picture merged and one by one, in far fewer draws; a prop that is
// moved, hidden, switched off, destroyed, re-dressed or given another mesh or layer leaves its
// batch in the very frame (the picture is the unmerged one of the changed scene), and one that
// then keeps still is merged again; chunks are culled on their own; what cannot be merged
// (blended, smooth without normals, not static) is drawn alone.
#include "engine/render/Renderer.h"

#include "engine/core/Layers.h"
#include "engine/resources/Resources.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace TestSupport;

namespace {

// As the renderer's reference pictures: rounding between Mesa builds, a few edge pixels.
constexpr int kTolerance = 3;
constexpr int kAllowedPixels = 40;
constexpr Vector2Int kSize{320, 200};
constexpr int kSettle = 4;

const char* const kProps[] = {"Table", "Chair", "Stool", "Crate", "Basket", "Pot", "Kettle", "Bowl", "Cup", "Jar", "Sack", "Plate"};

struct Kitchen {
    HeadlessEngine h{kSize};
    std::vector<Node*> props;

    // Twenty-four props on a 6 x 4 grid, turned and scaled each its own way (one mirrored),
    // all marked static, on a floor that is not.
    Kitchen() {
        AddCameraAndLight({0, 5, -9}, {0, 0.5f, 1});
        auto palette = h.engine->GetResources().Load<Material>("Models/Palette");
        AddShape("Floor", Mesh::MakeCube(), LitMaterial(Hex(0xE8C27A)), {0, -0.05f, 1}, {14, 0.1f, 10});
        for (int i = 0; i < 24; ++i) {
            auto mesh = h.engine->GetResources().Load<Mesh>(std::string("Models/Stage01/") + kProps[i % 12]);
            const float s = i == 7 ? -0.9f : 0.7f + 0.05f * static_cast<float>(i % 5);
            Node* n = AddShape(kProps[i % 12], mesh, palette, {(i % 6) * 2.0f - 5.0f, 0, (i / 6) * 2.0f - 1.5f}, {s, 0.9f, 0.9f},
                               {0, static_cast<float>(i * 37 % 360), 0});
            n->SetStatic(true);
            props.push_back(n);
        }
        Batcher().settings.settleFrames = kSettle;
    }
    StaticBatcher& Batcher() { return h.Renderer().StaticBatches(); }
    Image Frame() {
        h.engine->Step();
        return h.Renderer().ReadFrame();
    }
    // The same scene drawn one renderer at a time (batching off for one frame).
    Image Unmerged() {
        Batcher().settings.enabled = false;
        Image image = Frame();
        Batcher().settings.enabled = true;
        return image;
    }
    bool Merged(const Node* n) { return Batcher().IsBatched(n->GetComponent<MeshRenderer>()); }
};

std::string Same(const Image& a, const Image& b) {
    const ImageDifference d = CompareImages(a, b, kTolerance);
    if (!d.sameSize) return "the pictures differ in size";
    if (d.differingPixels > kAllowedPixels)
        return std::to_string(d.differingPixels) + " pixels differ (by up to " + std::to_string(d.largestChannelDifference) + ")";
    return "";
}

}  // namespace

TEST(StaticBatch, MergedKitchenDrawsTheSamePictureInFewerDraws) {
    Kitchen k;
    ASSERT_TRUE(k.h.platform->Ok());
    const Image unmerged = k.Unmerged();
    const RenderStats alone = k.h.Renderer().LastStats();
    EXPECT_EQ(alone.batchedRenderers, 0);
    EXPECT_EQ(alone.culledRenderers, 0);
    EXPECT_EQ(alone.visibleRenderers, 25);

    const Image merged = k.Frame();
    const RenderStats stats = k.h.Renderer().LastStats();
    EXPECT_EQ(stats.batchedRenderers, 24);
    EXPECT_EQ(stats.visibleRenderers, 1) << "the floor is not static";
    EXPECT_GE(stats.staticBatches, 1);
    EXPECT_LE(stats.gpu.drawCalls, 1 + stats.staticBatches);
    EXPECT_LT(stats.gpu.drawCalls, alone.gpu.drawCalls / 4);
    EXPECT_EQ(stats.gpu.triangles, alone.gpu.triangles) << "every prop is in view: the batches hold the same triangles";
    EXPECT_EQ(Same(merged, unmerged), "");

    // Merged once: later frames rebuild nothing.
    const auto builds = k.Batcher().Builds();
    for (int i = 0; i < 3; ++i) k.h.engine->Step();
    EXPECT_EQ(k.Batcher().Builds(), builds);
}

// Each change is drawn right in its frame (the picture of the changed scene unmerged), and
// a prop that keeps still afterwards is merged again.
TEST(StaticBatch, ChangedPropsLeaveTheirBatchAtOnceAndComeBackWhenStill) {
    struct Change {
        const char* name;
        std::function<void(Kitchen&, Node*)> apply;
        // Drawn again once still (false: it is gone or cannot be drawn merged).
        bool rejoins;
    };
    const Change changes[] = {
        {"moved", [](Kitchen&, Node* n) { n->SetLocalPosition(n->LocalPosition() + Vector3{0.6f, 0.4f, 0.3f}); }, true},
        {"parent moved",
         [](Kitchen&, Node* n) {
             Node* holder = Node::Create("Holder");
             n->SetParent(holder, true);
             holder->SetLocalPosition({0, 0.5f, 0});
         },
         true},
        {"hidden", [](Kitchen&, Node* n) { n->SetActive(false); }, false},
        {"renderer off", [](Kitchen&, Node* n) { n->GetComponent<MeshRenderer>()->SetEnabled(false); }, false},
        {"destroyed", [](Kitchen&, Node* n) { Object::DestroyImmediate(n); }, false},
        // Destroy takes the node at the end of the frame, after it was drawn once more.
        {"destroyed at the frame's end",
         [](Kitchen& k, Node* n) {
             Object::Destroy(n);
             k.h.engine->Step();
         },
         false},
        {"material swapped", [](Kitchen&, Node* n) { n->GetComponent<MeshRenderer>()->SetSharedMaterial(LitMaterial(Hex(0x403E52))); }, true},
        {"own material tinted",
         [](Kitchen&, Node* n) { n->GetComponent<MeshRenderer>()->GetMaterial()->MainColor = Hex(0xD2545A); },
         true},
        {"material made blended",
         [](Kitchen&, Node* n) {
             auto m = LitMaterial(Color(0.2f, 0.4f, 0.9f, 0.5f));
             m->AlphaBlended = true;
             n->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
         },
         false},
        {"mesh swapped", [](Kitchen&, Node* n) { n->GetComponent<MeshFilter>()->SharedMesh = Mesh::MakeCube(0.8f); }, true},
        {"mesh edited",
         [](Kitchen&, Node* n) {
             auto copy = std::make_shared<Mesh>(*n->GetComponent<MeshFilter>()->SharedMesh);
             n->GetComponent<MeshFilter>()->SharedMesh = copy;
             for (Vector3& p : copy->positions) p.y *= 1.6f;
             copy->MarkChanged();
         },
         true},
        {"layer changed", [](Kitchen&, Node* n) { n->SetLayer(Layers::NameToLayer("FindObject")); }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        Kitchen k;
        ASSERT_TRUE(k.h.platform->Ok());
        // The table near the middle: large, and seen from every side of it.
        Node* prop = k.props[14];
        Ref<Node> ref(prop);
        k.Frame();
        ASSERT_TRUE(k.Merged(prop));
        c.apply(k, prop);
        const Image changed = k.Frame();
        if (ref) {
            EXPECT_FALSE(k.Merged(prop));
        }
        EXPECT_EQ(k.h.Renderer().LastStats().batchedRenderers, 23);
        EXPECT_EQ(Same(changed, k.Unmerged()), "");

        for (int i = 0; i < kSettle + 1; ++i) k.h.engine->Step();
        const Image settled = k.Frame();
        if (ref) {
            EXPECT_EQ(k.Merged(prop), c.rejoins);
        }
        EXPECT_EQ(Same(settled, k.Unmerged()), "");
    }
}

TEST(StaticBatch, APropThatKeepsMovingStaysOutAndCostsNoRebuilds) {
    Kitchen k;
    ASSERT_TRUE(k.h.platform->Ok());
    Node* prop = k.props[9];
    k.Frame();
    prop->Translate({0.05f, 0, 0});
    k.Frame();
    const auto builds = k.Batcher().Builds();
    for (int i = 0; i < 3 * kSettle; ++i) {
        prop->Translate({0.05f, 0, 0});
        k.h.engine->Step();
        EXPECT_FALSE(k.Merged(prop));
    }
    EXPECT_EQ(k.Batcher().Builds(), builds);
    EXPECT_EQ(Same(k.Frame(), k.Unmerged()), "");
}

// A small chunk budget cuts the kitchen into chunks; a camera that sees one corner draws
// only the chunks there, and the picture is still the unmerged one.
TEST(StaticBatch, ChunksAreCulledOnTheirOwn) {
    Kitchen k;
    ASSERT_TRUE(k.h.platform->Ok());
    k.Batcher().settings.chunkTriangles = 600;
    k.Frame();
    const auto batches = k.Batcher().Batches();
    ASSERT_GE(batches.size(), 4u);
    int renderers = 0;
    for (const auto& b : batches) renderers += b.renderers;
    EXPECT_EQ(renderers, 24);
    EXPECT_EQ(k.h.Renderer().LastStats().staticBatches, static_cast<int>(batches.size()));

    Node* cam = Camera::Main()->GetNode();
    cam->SetLocalPosition({-5, 1.5f, -3.5f});
    cam->LookAt(Vector3{-6, 0.3f, -1.5f});
    const Image corner = k.Frame();
    const int drawn = k.h.Renderer().LastStats().staticBatches;
    EXPECT_GE(drawn, 1);
    EXPECT_LT(drawn, static_cast<int>(batches.size()));
    EXPECT_EQ(Same(corner, k.Unmerged()), "");
}

TEST(StaticBatch, WhatCannotBeMergedIsDrawnAlone) {
    struct Case {
        const char* name;
        std::function<void(Node*)> dress;
    };
    const Case cases[] = {
        {"not static", [](Node* n) { n->SetStatic(false); }},
        {"blended",
         [](Node* n) {
             auto m = LitMaterial(Color(0.9f, 0.3f, 0.2f, 0.5f));
             m->AlphaBlended = true;
             n->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
         }},
        {"smooth without normals",
         [](Node* n) {
             auto mesh = std::make_shared<Mesh>(*n->GetComponent<MeshFilter>()->SharedMesh);
             mesh->normals.clear();
             mesh->MarkChanged();
             n->GetComponent<MeshFilter>()->SharedMesh = mesh;
             auto m = LitMaterial(Hex(0x8D6CC4));
             m->FlatShading = false;
             n->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
         }},
        {"index outside its vertices",
         [](Node* n) {
             auto mesh = std::make_shared<Mesh>(*n->GetComponent<MeshFilter>()->SharedMesh);
             mesh->indices.back() = static_cast<std::uint32_t>(mesh->positions.size());
             mesh->MarkChanged();
             n->GetComponent<MeshFilter>()->SharedMesh = mesh;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kitchen k;
        ASSERT_TRUE(k.h.platform->Ok());
        c.dress(k.props[3]);
        const Image merged = k.Frame();
        EXPECT_FALSE(k.Merged(k.props[3]));
        EXPECT_TRUE(k.Merged(k.props[4]));
        EXPECT_EQ(k.h.Renderer().LastStats().batchedRenderers, 23);
        EXPECT_EQ(Same(merged, k.Unmerged()), "");
    }
}
