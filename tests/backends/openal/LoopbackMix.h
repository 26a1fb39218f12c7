// An engine whose audio mixes into memory through OpenAL's loopback device, stepped in
// frames of 10 ms, with measures of what was heard where.
#pragma once

#include "backends/openal/OpenALDevice.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace TestAudio {

class LoopbackMix {
public:
    static constexpr int kRate = 48000;
    static constexpr float kFrame = 0.01f;  // 480 samples a frame

    explicit LoopbackMix(std::string contentRoot = "content/Resources")
        : engine(Engine::EngineSettings{.contentRoot = std::move(contentRoot), .fixedDeltaTime = kFrame}) {
        std::string reason;
        // Nothing here plays through the machine: no sound server or card is probed.
        Backends::OpenALDevice::UseLoopbackOnly();
        auto opened = Backends::OpenALDevice::OpenLoopback(kRate, &reason);
        if (!opened) ADD_FAILURE() << reason;
        device = opened.get();
        device->SetCapture(true);
        engine.GetAudio().SetDevice(std::move(opened));
    }

    // Peak of either channel over [from, to) seconds of what has been mixed so far.
    float Peak(double from, double to) const {
        const auto& s = device->Captured();
        const std::size_t a = std::min(s.size(), std::size_t(from * kRate) * 2);
        const std::size_t b = std::min(s.size(), std::size_t(to * kRate) * 2);
        float peak = 0;
        for (std::size_t i = a; i < b; ++i) peak = std::max(peak, std::fabs(s[i]));
        return peak;
    }
    // Seconds from the start of the mix to the first and past the last sample above level.
    std::pair<double, double> Heard(float level = 1e-3f) const {
        const auto& s = device->Captured();
        std::size_t first = s.size(), last = 0;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (std::fabs(s[i]) > level) {
                first = std::min(first, i);
                last = i;
            }
        if (first == s.size()) return {-1, -1};
        return {double(first / 2) / kRate, double(last / 2 + 1) / kRate};
    }
    // Amplitude of one frequency in the left channel over [from, to) seconds (Goertzel).
    double Level(double hz, double from, double to) const {
        const auto& s = device->Captured();
        const std::size_t a = std::min(s.size() / 2, std::size_t(from * kRate));
        const std::size_t b = std::min(s.size() / 2, std::size_t(to * kRate));
        if (b <= a) return 0;
        const double w = 2 * M_PI * hz / kRate;
        double re = 0, im = 0;
        for (std::size_t i = a; i < b; ++i) {
            re += s[i * 2] * std::cos(w * double(i));
            im -= s[i * 2] * std::sin(w * double(i));
        }
        return 2 * std::hypot(re, im) / double(b - a);
    }
    double Mixed() const { return double(device->Captured().size() / 2) / kRate; }

    Engine::Engine engine;
    Backends::OpenALDevice* device = nullptr;
};

}  // namespace TestAudio
