/*
 * Decides whether a rendered picture matches a stored PNG and leaves evidence when it does not.
 * The reference is read and compared pixel by pixel, and an empty string means a match. On a
 * mismatch the rendered picture and a marked-up difference are written out, and the returned text
 * says where to look. An environment variable turns the same call into one that writes the
 * reference and compares nothing.
 */
#include "tests/support/ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

namespace TestSupport {

// The counts mean something only when sameSize is true; otherwise they stay 0, so callers test it
// first. Buffer lengths are compared too, because the loop indexes both with one counter.
ImageDifference CompareImages(const Engine::Image& actual, const Engine::Image& expected, int tolerance) {
    ImageDifference d;
    d.sameSize = actual.width == expected.width && actual.height == expected.height &&
                 actual.pixels.size() == expected.pixels.size();
    if (!d.sameSize) return d;
    for (std::size_t i = 0; i < actual.pixels.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(actual.pixels[i + c]) - int(expected.pixels[i + c])));
        d.largestChannelDifference = std::max(d.largestChannelDifference, worst);
        // A pixel counts once however many channels are off. With tolerance 6, differences of 2,
        // 7, 0 and 0 count it; a worst of exactly 6 does not.
        if (worst > tolerance) ++d.differingPixels;
    }
    return d;
}

// The canvas takes the larger width and height, so pictures of different sizes can be shown too;
// where only one of them has a pixel, the result is red.
Engine::Image DifferencePicture(const Engine::Image& actual, const Engine::Image& expected, int tolerance) {
    Engine::Image out;
    out.width = std::max(actual.width, expected.width);
    out.height = std::max(actual.height, expected.height);
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t* o = &out.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * 4];
            const bool inA = x < actual.width && y < actual.height, inE = x < expected.width && y < expected.height;
            o[3] = 255;
            if (!inA || !inE) {
                o[0] = 255;
                continue;
            }
            const Engine::Color32 a = actual.At(x, y), e = expected.At(x, y);
            const int worst = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
            if (worst > tolerance) {
                o[0] = 255;
            } else {
                // The weights add up to 1000, so grey stays within 0..255 and the result within
                // 128..255: black becomes 128, pure red 128 + 76 / 2 = 166, white 255.
                const int grey = (e.r * 299 + e.g * 587 + e.b * 114) / 1000;
                o[0] = o[1] = o[2] = static_cast<std::uint8_t>(128 + grey / 2);
            }
        }
    return out;
}

std::string MatchReference(const Engine::Image& actual, const std::string& name, int tolerance, int allowedPixels) {
    return MatchReferenceIn(std::filesystem::path(TAMARISK_FIXTURES) / "render", actual, name, tolerance, allowedPixels);
}

std::string MatchReferenceIn(const std::filesystem::path& folder, const Engine::Image& actual, const std::string& name,
                             int tolerance, int allowedPixels) {
    const std::filesystem::path reference = folder / (name + ".png");
    // Only the exact value "1" rewrites references; a failed write is returned as the reason.
    if (const char* update = std::getenv("TAMARISK_UPDATE_REFERENCES"); update && std::string(update) == "1") {
        std::filesystem::create_directories(reference.parent_path());
        std::string error;
        if (!actual.WritePng(reference, &error)) return error;
        return {};
    }
    std::string error;
    auto expected = Engine::Image::ReadPng(reference, &error);
    if (!expected) return error + " (render with TAMARISK_UPDATE_REFERENCES=1 to make it, then look at it)";
    const ImageDifference d = CompareImages(actual, *expected, tolerance);
    if (d.sameSize && d.differingPixels <= allowedPixels) return {};

    const char* dir = std::getenv("TAMARISK_RENDER_OUTPUT");
    const std::filesystem::path out = dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(out);
    actual.WritePng(out / (name + ".actual.png"));
    DifferencePicture(actual, *expected, tolerance).WritePng(out / (name + ".diff.png"));
    char text[512];
    // Sizes that differ leave no pixel counts to report, so that message gives both sizes instead.
    // Text beyond 511 characters is cut off.
    if (!d.sameSize)
        std::snprintf(text, sizeof text, "%s: %dx%d rendered, %dx%d expected; see %s", name.c_str(), actual.width, actual.height,
                      expected->width, expected->height, (out / (name + ".actual.png")).c_str());
    else
        std::snprintf(text, sizeof text, "%s: %d pixels differ by more than %d (largest %d, %d allowed); see %s", name.c_str(),
                      d.differingPixels, tolerance, d.largestChannelDifference, allowedPixels, (out / (name + ".diff.png")).c_str());
    return text;
}

}  // namespace TestSupport
