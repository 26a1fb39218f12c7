#include "game/flow/TamGameUtil.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace Kvo::Tamarisk {

namespace {

// The unit direction from a toward b; zero when they are (all but) the same point.
Engine::Vector3 DirectionTo(const Engine::Vector3& from, const Engine::Vector3& to) {
    const Engine::Vector3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return length > 0.00001f ? d / length : Engine::Vector3(0, 0, 0);
}

// Spherical interpolation of two unit directions by t.
Engine::Vector3 SlerpDirection(const Engine::Vector3& a, const Engine::Vector3& b, float t) {
    const float cosine = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    if (angle < 1e-4f) return b;
    const float s = std::sin(angle);
    if (s < 1e-4f) {
        // Opposite directions: turn about the world's up axis instead of through a pole.
        const Engine::Vector3 side = Engine::Math::Normalize(Engine::Vector3(-a.z, 0, a.x) + Engine::Vector3(1e-6f, 0, 0));
        const float turn = angle * t;
        return a * std::cos(turn) + side * std::sin(turn);
    }
    return a * (std::sin((1 - t) * angle) / s) + b * (std::sin(t * angle) / s);
}

}  // namespace

void TamGameUtil::Turn(Engine::Node* src, const Engine::Vector3& target, bool interpolate, float fraction) {
    if (!src) return;
    Engine::Vector3 direction = DirectionTo(src->Position(), target);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length <= 0.1f) return;
    if (interpolate) direction = SlerpDirection(src->Forward(), direction, std::clamp(fraction, 0.0f, 1.0f));
    // Straight up or down has no heading to look along; keep the rotation.
    if (std::abs(direction.y) > 0.9999f) return;
    src->SetRotation(Engine::Math::LookRotation(direction, {0, 1, 0}));
}

void TamGameUtil::LookAt(Engine::Node* srcGo, const Engine::Node* dstGo, bool interpolate, float rotationSpeed,
                         float ModeTime) {
    if (dstGo) Turn(srcGo, dstGo->Position(), interpolate, rotationSpeed * ModeTime);
}

void TamGameUtil::LookAt(Engine::Node* srcGo, const Engine::Vector3& dst, bool interpolate, float rotationSpeed) {
    Turn(srcGo, dst, interpolate, Engine::Time::DeltaTime() * rotationSpeed);
}

void TamGameUtil::LookAt(Engine::Node* srcTr, const Engine::Node* dstTr, bool interpolate, float rotationSpeed) {
    if (dstTr) Turn(srcTr, dstTr->Position(), interpolate, Engine::Time::DeltaTime() * rotationSpeed);
}

std::map<std::int32_t, std::string> TamGameUtil::LoadCSVFile(const std::string& filePath) {
    const Engine::Resources* resources = Engine::Resources::Current();
    const std::filesystem::path root = resources ? resources->ContentRoot() : std::filesystem::path("content/Resources");
    const std::filesystem::path path = root / filePath;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("TamGameUtil.LoadCSVFile: cannot read '" + path.string() + "'");
    std::map<std::int32_t, std::string> lines;
    std::string line;
    for (std::int32_t number = 0; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.emplace(number, std::move(line));
    }
    return lines;
}

TAMARISK_REFLECT_CLASS(TamGameUtil, "Kvo.Tamarisk.TamGameUtil") {
    type.Method("LoadCSVFile", &TamGameUtil::LoadCSVFile, {"filePath"});
}

}  // namespace Kvo::Tamarisk
