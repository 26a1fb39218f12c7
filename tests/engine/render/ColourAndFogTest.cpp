// Colour as drawn: each base colour of the art direction's palette, on a flat card turned to
// the key light, renders within CIEDE2000 10 of its hex (lighting adds up in linear light);
// and the distance fog blends what is far towards its colour and leaves what is near.
#include "engine/render/Renderer.h"
#include "engine/resources/Prefab.h"

#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace TestSupport;

namespace {

struct Lab {
    double L, a, b;
};

double SrgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// CIE L*a*b* (D65) of an sRGB colour.
Lab ToLab(int r8, int g8, int b8) {
    const double r = SrgbToLinear(r8 / 255.0), g = SrgbToLinear(g8 / 255.0), b = SrgbToLinear(b8 / 255.0);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIEDE2000 colour difference (Sharma, Wu and Dalal's formulation).
double DeltaE2000(const Lab& p, const Lab& q) {
    constexpr double kPi = 3.14159265358979323846;
    auto deg = [](double r) { return r * 180.0 / kPi; };
    auto rad = [](double d) { return d * kPi / 180.0; };
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cBar = (c1 + c2) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    auto hue = [&](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const double dL = q.L - p.L, dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) dh = std::abs(h2 - h1) <= 180 ? h2 - h1 : (h2 - h1 > 180 ? h2 - h1 - 360 : h2 - h1 + 360);
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
    const double lBar = (p.L + q.L) / 2, cBarP = (c1p + c2p) / 2;
    double hBar = h1 + h2;
    if (c1p * c2p != 0) hBar = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
    const double t = 1 - 0.17 * std::cos(rad(hBar - 30)) + 0.24 * std::cos(rad(2 * hBar)) + 0.32 * std::cos(rad(3 * hBar + 6)) -
                     0.20 * std::cos(rad(4 * hBar - 63));
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double rC = 2 * std::sqrt(std::pow(cBarP, 7) / (std::pow(cBarP, 7) + std::pow(25.0, 7)));
    const double sL = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sC = 1 + 0.045 * cBarP, sH = 1 + 0.015 * cBarP * t;
    const double rT = -std::sin(rad(2 * dTheta)) * rC;
    return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) + rT * (dC / sC) * (dH / sH));
}

TEST(ColourDifference, AgreesWithPublishedCiede2000Pairs) {
    // Pairs 1, 7, 17 and 25 of Sharma, Wu and Dalal's test data.
    struct Case {
        Lab p, q;
        double expected;
    };
    for (const Case& c : {Case{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425}, Case{{50, 0, 0}, {50, -1, 2}, 2.3669},
                          Case{{50, 2.5, 0}, {73, 25, -18}, 27.1492}, Case{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644}})
        EXPECT_NEAR(DeltaE2000(c.p, c.q), c.expected, 1e-4);
}

struct Base {
    const char* name;
    unsigned hex;
};
// Section 1 of the art direction: the twelve bases.
constexpr Base kBases[] = {{"bone", 0xF5EBD7},  {"sand", 0xE8C27A},   {"sky", 0x8FD0F0},   {"moss", 0xA9C95A},
                           {"fern", 0x6AAA4B},  {"jungle", 0x2F7A4D}, {"stone", 0x8E9AA6}, {"lagoon", 0x2E9C9A},
                           {"clay", 0xC9713F},  {"berry", 0xD2545A},  {"violet", 0x8D6CC4}, {"bark", 0x7A5236}};

struct KeyLight {
    const char* name;
    Vector3 euler;
    bool ownColours;  // false: the Light's defaults
    unsigned colour, sky, ground;
    float intensity;
};

Color32 Quantised(const Color& c) {
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

TEST(PaletteColours, EachBaseFacingTheKeyLightRendersWithinDeltaE10OfItsHex) {
    // A light's defaults, and the warmer sun of the showcase room.
    for (const KeyLight& key : {KeyLight{"defaults", {50, 30, 0}, false, 0, 0, 0, 0},
                                KeyLight{"showcase sun", {48, 40, 0}, true, 0xFFF3DE, 0xB8C4D6, 0xA0938A, 0.62f}}) {
        SCOPED_TRACE(key.name);
        HeadlessEngine h({64, 64});
        ASSERT_TRUE(h.platform->Ok());
        Node* sunNode = Node::Create("Sun");
        sunNode->SetLocalEulerAngles(key.euler);
        auto* sun = sunNode->AddComponent<Light>();
        if (key.ownColours) {
            sun->LightColor = Hex(key.colour);
            sun->SkyAmbient = Hex(key.sky);
            sun->GroundAmbient = Hex(key.ground);
            sun->Intensity = key.intensity;
        }
        // The card's front (+Z) face is turned against the light's travel, the camera in front of it.
        const Vector3 towardsLight = -sunNode->Forward();
        auto material = LitMaterial(Hex(0xFFFFFF));
        Node* card = AddShape("Card", Mesh::MakeCube(), material, {0, 0, 0}, {2, 2, 0.05f});
        card->LookAt(towardsLight);
        Node* eye = Node::Create("Main Camera");
        eye->SetTag(std::string(Camera::MainCameraTag));
        eye->SetPosition(towardsLight * 4.0f);
        eye->LookAt(Vector3{0, 0, 0});
        eye->AddComponent<Camera>()->FieldOfView = 30;
        double worst = 0;
        for (const Base& base : kBases) {
            material->MainColor = Hex(base.hex);
            h.engine->Step();
            const Image frame = h.Renderer().ReadFrame();
            const Color32 c = frame.At(32, 32);
            const double de = DeltaE2000(ToLab((base.hex >> 16) & 0xFF, (base.hex >> 8) & 0xFF, base.hex & 0xFF), ToLab(c.r, c.g, c.b));
            EXPECT_LE(de, 10.0) << base.name << " renders as " << int(c.r) << "," << int(c.g) << "," << int(c.b);
            worst = std::max(worst, de);
        }
        // In the XML report (--gtest_output=xml), for the record of how close the palette stays.
        ::testing::Test::RecordProperty(std::string("worstDeltaE ") + key.name, std::to_string(worst));
    }
}

TEST(Fog, FarSurfacesTurnToTheFogColourAndNearOnesKeepTheirOwn) {
    HeadlessEngine h({160, 90});
    ASSERT_TRUE(h.platform->Ok());
    Camera* camera = AddCameraAndLight({0, 1, -4}, {0, 1, 0});
    camera->FarClipPlane = 40;
    auto unlit = [](unsigned hex) {
        auto m = LitMaterial(Hex(hex));
        m->Shader = eShaderKind::Unlit;
        return m;
    };
    // Unlit, so that only the fog changes them: a near violet card (depth 4, a tenth of the
    // way) and a far clay one at 85 % of the far plane, to the right.
    AddShape("Near", Mesh::MakeCube(), unlit(0x8D6CC4), {-0.8f, 1, 0}, {1, 1, 0.05f});
    AddShape("Far", Mesh::MakeCube(), unlit(0xC9713F), {12, 1, 30}, {10, 10, 0.05f});
    auto frame = [&] {
        h.engine->Step();
        return h.Renderer().ReadFrame();
    };
    const Image clear = frame();
    const Color32 nearClear = PixelAt(clear, {-0.8f, 1, 0}), farClear = PixelAt(clear, {12, 1, 30});
    EXPECT_TRUE(Near(nearClear, Quantised(Hex(0x8D6CC4)), 2)) << "fog is off unless set";
    EXPECT_TRUE(Near(farClear, Quantised(Hex(0xC9713F)), 2));

    camera->Fog = true;
    camera->FogColor = Hex(0xF5EBD7);
    camera->FogStart = 0.6f;
    const Image foggy = frame();
    EXPECT_TRUE(Near(PixelAt(foggy, {-0.8f, 1, 0}), nearClear, 1)) << "nearer than 60 % of the depth: no fog";
    const Color32 far = PixelAt(foggy, {12, 1, 30});
    // 85 % of the depth is 62.5 % of the way from the start to all fog, mixed in linear light.
    const auto expected = [](int own, int fog) {
        const double t = 0.625, lin = SrgbToLinear(own / 255.0) * (1 - t) + SrgbToLinear(fog / 255.0) * t;
        return static_cast<int>(std::lround(255 * (lin <= 0.0031308 ? lin * 12.92 : 1.055 * std::pow(lin, 1 / 2.4) - 0.055)));
    };
    EXPECT_NEAR(far.r, expected(0xC9, 0xF5), 3);
    EXPECT_NEAR(far.g, expected(0x71, 0xEB), 3);
    EXPECT_NEAR(far.b, expected(0x3F, 0xD7), 3);
}

TEST(Fog, APrefabSetsItOnTheCamera) {
    Engine::Engine engine;
    const auto prefab = Prefab::Parse(R"({"version": 1, "root": {"name": "Eye", "components": [
        {"type": "Engine.Camera", "fields": {"Fog": true, "FogColor": "#8FD0F0", "FogStart": 0.6}}]}})",
                                      "Eye.prefab");
    Node* eye = Instantiate(*prefab);
    ASSERT_NE(eye, nullptr);
    const Camera* camera = eye->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->Fog);
    EXPECT_FLOAT_EQ(camera->FogStart, 0.6f);
    EXPECT_TRUE(Near(Quantised(camera->FogColor), {0x8F, 0xD0, 0xF0, 255}, 0));
    EXPECT_FALSE(Node::Create("Plain")->AddComponent<Camera>()->Fog) << "off unless set";
}
