// Turning one object toward another, and reading a text file into numbered lines.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <map>
#include <string>

namespace Engine {
class Node;
}

namespace Kvo::Tamarisk {

class TamGameUtil {
public:
    TamGameUtil() = delete;

    // Turns src to look at dst (world up as up). With interpolate, by the fraction
    // rotationSpeed x ModeTime of the way (clamped to 0..1); a source on its target keeps its
    // rotation. The Patrol mode passes its mode time, 0 while the level is frozen.
    static void LookAt(Engine::Node* srcGo, const Engine::Node* dstGo, bool interpolate, float rotationSpeed,
                       float ModeTime);
    // The same toward a world point, by the fraction frame time x rotationSpeed.
    static void LookAt(Engine::Node* srcGo, const Engine::Vector3& dst, bool interpolate, float rotationSpeed);
    static void LookAt(Engine::Node* srcTr, const Engine::Node* dstTr, bool interpolate, float rotationSpeed);

    // Lines of content/Resources/<filePath> by number from 0, without their line breaks.
    // A file that cannot be read throws std::runtime_error naming it.
    static std::map<std::int32_t, std::string> LoadCSVFile(const std::string& filePath);

private:
    static void Turn(Engine::Node* src, const Engine::Vector3& target, bool interpolate, float fraction);
};

}  // namespace Kvo::Tamarisk
