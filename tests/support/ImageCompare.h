// Comparing a rendered picture with a reference PNG: per-channel tolerance, a count of
// the pixels that differ beyond it, and a difference picture written next to the test's
// output when they do not match.
#pragma once

#include "engine/render/Image.h"

#include <filesystem>
#include <string>

namespace TestSupport {

struct ImageDifference {
    bool sameSize = false;
    int differingPixels = 0;
    int largestChannelDifference = 0;
};

// Pixels differ when any channel differs by more than `tolerance` (0..255).
ImageDifference CompareImages(const Engine::Image& actual, const Engine::Image& expected, int tolerance);

// Differing pixels red over a faded copy of the expected picture.
Engine::Image DifferencePicture(const Engine::Image& actual, const Engine::Image& expected, int tolerance);

// Compares with tests/fixtures/render/<name>.png. On a mismatch writes <name>.actual.png and
// <name>.diff.png under the folder in TAMARISK_RENDER_OUTPUT (else the system's temporary
// folder) and returns the reason; empty when they match. With TAMARISK_UPDATE_REFERENCES=1
// the reference is (re)written from `actual` instead, to be looked at before committing.
std::string MatchReference(const Engine::Image& actual, const std::string& name, int tolerance, int allowedPixels);
// The same against <folder>/<name>.png, for pictures kept beside other tests.
std::string MatchReferenceIn(const std::filesystem::path& folder, const Engine::Image& actual, const std::string& name,
                             int tolerance, int allowedPixels);

}  // namespace TestSupport
