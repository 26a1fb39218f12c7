// The box hierarchy's ray walk: the per-direction box test agrees with the general one to the
// bit (rays on box planes, along axes, grazing edges), and the walk finds the nearest box
// that a test of every box finds.
#include "engine/physics/Bvh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace Engine;

namespace {

// Boxes with corners on a coarse grid, so rays from grid points start on their planes and
// run along their faces and edges.
std::vector<Bounds> GridBoxes(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> corner(-4, 4), size(0, 3);
    std::vector<Bounds> boxes;
    for (int i = 0; i < count; ++i) {
        const Vector3 min(corner(rng), corner(rng), corner(rng));
        boxes.push_back({min, min + Vector3(size(rng), size(rng), size(rng))});
    }
    return boxes;
}

std::vector<BvhRay> GridRays(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> point(-6, 6), pick(0, 8);
    const float steps[] = {-2.0f, -1.0f, -0.5f, -0.0f, 0.0f, 0.5f, 1.0f, 2.0f, 0.3f};
    std::vector<BvhRay> rays;
    for (int i = 0; i < count; ++i) {
        const Vector3 origin(point(rng) * 0.5f, point(rng) * 0.5f, point(rng) * 0.5f);
        const Vector3 direction(steps[pick(rng)], steps[pick(rng)], steps[pick(rng)]);
        rays.emplace_back(origin, direction);
    }
    // Rays that take the general test: a non-finite origin, and a direction so small its
    // inverse overflows.
    rays.emplace_back(Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0), Vector3(1, 0, 0));
    rays.emplace_back(Vector3(0, 0, 0), Vector3(1e-39f, 1, 0));
    return rays;
}

bool SameEntry(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

TEST(BvhTest, BoxTestForTheRaysDirectionMatchesTheGeneralTest) {
    std::mt19937 rng(3);
    const auto boxes = GridBoxes(rng, 200);
    const auto rays = GridRays(rng, 400);
    int entered = 0;
    for (const BvhRay& ray : rays)
        ray.WithEnter([&](auto enter) {
            for (const Bounds& box : boxes)
                for (float maxT : {0.0f, 1.0f, 3.5f, std::numeric_limits<float>::max()}) {
                    const float general = ray.Enter(box.min, box.max, maxT);
                    const float chosen = enter(box.min, box.max, maxT);
                    entered += general <= maxT;
                    ASSERT_TRUE(SameEntry(general, chosen))
                        << "origin " << ray.origin.x << ' ' << ray.origin.y << ' ' << ray.origin.z << " direction "
                        << ray.direction.x << ' ' << ray.direction.y << ' ' << ray.direction.z << " box " << box.min.x
                        << ' ' << box.min.y << ' ' << box.min.z << " .. " << box.max.x << ' ' << box.max.y << ' '
                        << box.max.z << " limit " << maxT << ": " << general << " vs " << chosen;
                }
        });
    // The table reaches both outcomes.
    EXPECT_GT(entered, 1000);
    EXPECT_LT(entered, static_cast<int>(rays.size() * boxes.size() * 4) - 1000);
}

TEST(BvhTest, WalkFindsTheNearestBoxAndTheBoxesBeforeTheLimit) {
    std::mt19937 rng(5);
    const auto boxes = GridBoxes(rng, 300);
    Bvh tree;
    tree.Build(boxes, 2);
    const float limit = 6.0f;
    int walked = 0;
    for (const BvhRay& ray : GridRays(rng, 300)) {
        // A zero component makes slab distances NaN on the box's planes, and then a box can
        // count as entered while a box around it does not: those rays are the test above's.
        if (!std::isfinite(ray.inverse.x) || !std::isfinite(ray.inverse.y) || !std::isfinite(ray.inverse.z) ||
            !std::isfinite(ray.origin.x))
            continue;
        ++walked;
        // Every box, tested on its own.
        float nearest = limit;
        std::vector<char> entered(boxes.size(), 0);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const float t = ray.Enter(boxes[i].min, boxes[i].max, limit);
            if (t <= limit) {
                entered[i] = 1;
                nearest = std::fmin(nearest, t);
            }
        }
        // The walk shrinking its limit to each box's entry, as a nearest-hit cast does.
        const float found = tree.Traverse(ray, limit, [&](std::uint32_t item, float maxT) {
            const float t = ray.Enter(boxes[item].min, boxes[item].max, maxT);
            return t <= maxT ? t : maxT;
        });
        EXPECT_TRUE(SameEntry(found, nearest)) << found << " vs " << nearest;
        // Keeping the limit, the walk visits exactly the boxes the ray enters.
        std::vector<char> visited(boxes.size(), 0);
        tree.Traverse(ray, limit, [&](std::uint32_t item, float maxT) {
            visited[item] = ray.Enter(boxes[item].min, boxes[item].max, maxT) <= maxT;
            return maxT;
        });
        EXPECT_EQ(visited, entered);
    }
    EXPECT_GT(walked, 100);
}

}  // namespace
