// Tweens through the engine's frame: timing at frame boundaries (delays, loops, time carried
// past a loop's end), eases, scaled and unscaled time, node shortcuts, sequences with
// appends, joins, inserts and calls, kill with and without completing, and targets that die.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/tween/Tween.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using TestSupport::Near;

namespace {

struct TimingCase {
    const char* name;
    float duration, delay;
    int loops;
    LoopType type;
    float frameTime;
    // The value at one frame, worked out by hand, and the frame on which the tween completes.
    int probeFrame;
    float probeValue;
    int completeFrame;
};

const TimingCase kTiming[] = {
    {"one second at 60 fps", 1.0f, 0, 1, LoopType::Restart, 1.0f / 60, 30, 0.5f, 60},
    {"one second at 30 fps", 1.0f, 0, 1, LoopType::Restart, 1.0f / 30, 15, 0.5f, 30},
    {"three restarts", 0.5f, 0, 3, LoopType::Restart, 1.0f / 60, 40, 1.0f / 3, 90},
    {"two yoyo loops", 1.0f, 0, 2, LoopType::Yoyo, 1.0f / 30, 40, 2.0f / 3, 60},
    {"overshoot runs into the next loop", 1.0f, 0, 2, LoopType::Restart, 0.3f, 4, 0.2f, 7},
    {"overshoot runs back in a yoyo", 1.0f, 0, 2, LoopType::Yoyo, 0.3f, 4, 0.8f, 7},
    {"delay first", 1.0f, 0.5f, 1, LoopType::Restart, 0.1f, 6, 0.1f, 15},
    {"delay carried into play", 1.0f, 0.25f, 1, LoopType::Restart, 0.1f, 3, 0.05f, 13},
    {"zero duration ends on the first frame", 0.0f, 0, 1, LoopType::Restart, 1.0f / 60, 1, 1.0f, 1},
};

TEST(Tween, TimingAtFrameBoundaries) {
    for (const TimingCase& c : kTiming) {
        SCOPED_TRACE(c.name);
        Engine::Engine engine;
        float value = -1;
        int completedOn = 0, starts = 0;
        int frame = 0;
        Tween t = Tween::Float(0, 1, c.duration, [&](float v) { value = v; })
                      .SetLoops(c.loops, c.type)
                      .SetDelay(c.delay)
                      .OnStart([&] { ++starts; })
                      .OnComplete([&] { completedOn = frame; });
        for (frame = 1; frame <= c.completeFrame + 5; ++frame) {
            engine.Step(c.frameTime);
            if (frame == c.probeFrame) {
                EXPECT_NEAR(value, c.probeValue, 2e-5f) << "at frame " << frame;
            }
            if (frame < c.completeFrame) {
                EXPECT_TRUE(t.IsActive()) << "at frame " << frame;
            }
        }
        EXPECT_EQ(completedOn, c.completeFrame);
        EXPECT_EQ(starts, 1);
        EXPECT_FALSE(t.IsActive());
        const float end = c.type == LoopType::Yoyo && c.loops % 2 == 0 ? 0.0f : 1.0f;
        EXPECT_EQ(value, end) << "a finished tween rests exactly on its end value";
    }
}

TEST(Tween, EndlessLoopsKeepGoingAndEasesShapeProgress) {
    Engine::Engine engine;
    float linear = 0, eased = 0;
    Tween a = Tween::Float(0, 10, 1.0f, [&](float v) { linear = v; }).SetLoops(-1, LoopType::Yoyo);
    Tween::Float(0, 10, 1.0f, [&](float v) { eased = v; }).SetEase(eEaseCurveType::EaseInQuad);
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
    EXPECT_NEAR(linear, 5.0f, 1e-4f);
    EXPECT_NEAR(eased, 2.5f, 1e-4f);
    for (int i = 0; i < 60 * 101 + 15; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(a.IsActive());
    EXPECT_NEAR(linear, 2.5f, 1e-3f) << "a hundred and one loops and three quarters later, going back";
}

TEST(Tween, ScaledAndUnscaledTime) {
    Engine::Engine engine;
    float scaled = 0, unscaled = 0;
    Tween::Float(0, 1, 1.0f, [&](float v) { scaled = v; });
    Tween::Float(0, 1, 1.0f, [&](float v) { unscaled = v; }).SetIgnoreTimeScale();
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
    EXPECT_NEAR(scaled, 0.25f, 1e-5f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
    EXPECT_NEAR(scaled, 0.25f, 1e-5f);
    EXPECT_EQ(unscaled, 1.0f);
    Time::SetTimeScale(1.0f);
}

TEST(Tween, NodeShortcutsReachTheirTargets) {
    Engine::Engine engine;
    Node* parent = Node::Create("parent");
    parent->SetPosition({10, 0, 0});
    Node* node = Node::Create("node", parent);
    Tween::Move(node, {0, 2, 0}, 0.5f);
    Tween::Rotate(node, Vector3{0, 90, 0}, 0.5f);
    Tween::Scale(node, 3.0f, 0.5f).SetEase(eEaseCurveType::EaseOutBack);
    for (int i = 0; i < 15; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(Near(node->Position(), {5, 1, 0}, 1e-4f)) << "halfway in world space";
    for (int i = 0; i < 15; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(Near(node->Position(), {0, 2, 0}, 1e-4f));
    EXPECT_TRUE(Near(node->LocalPosition(), {-10, 2, 0}, 1e-4f));
    EXPECT_TRUE(Math::Approximately(node->Rotation(), Math::Euler(0, 90, 0), 1e-4f));
    EXPECT_TRUE(Near(node->LocalScale(), {3, 3, 3}, 1e-5f));
}

TEST(Tween, RendererAndInterfaceShortcuts) {
    Engine::Engine engine;
    auto shared = std::make_shared<Material>();
    Node* a = Node::Create("a");
    auto* renderer = a->AddComponent<MeshRenderer>();
    renderer->Materials = {shared};
    Node* b = Node::Create("b");
    auto* faded = b->AddComponent<MeshRenderer>();
    faded->Materials = {shared};
    Node* panel = Node::Create("panel");
    auto* group = panel->AddComponent<UI::CanvasGroup>();
    auto* image = panel->AddComponent<UI::Image>();
    Tween::Tint(renderer, {1, 0, 0, 1}, 1.0f);
    Tween::Fade(faded, 0.0f, 1.0f);
    Tween::Fade(group, 0.0f, 1.0f);
    Tween tint = Tween::Tint(image, {0, 0, 1, 0.5f}, 1.0f);
    for (int i = 0; i < 5; ++i) engine.Step(0.1f);
    EXPECT_NEAR(renderer->GetMaterial()->MainColor.g, 0.5f, 1e-5f);
    EXPECT_NEAR(faded->GetMaterial()->MainColor.a, 0.5f, 1e-5f);
    EXPECT_EQ(faded->GetMaterial()->MainColor.g, 1.0f) << "a fade leaves the colour";
    EXPECT_EQ(shared->MainColor, Color::White()) << "renderers tween their own materials";
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-5f);
    EXPECT_NEAR(image->GetColor().r, 0.5f, 1e-5f);
    EXPECT_NEAR(image->GetColor().a, 0.75f, 1e-5f);
    Object::Destroy(image);
    for (int i = 0; i < 10; ++i) engine.Step(0.1f);
    EXPECT_FALSE(tint.IsActive()) << "gone with its component";
    EXPECT_EQ(group->Alpha(), 0.0f);
    LogCapture log;
    EXPECT_FALSE(Tween::Fade(static_cast<UI::CanvasGroup*>(nullptr), 1.0f, 1.0f).IsActive());
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{"[Tween] Fade: the component is null or destroyed; the tween does nothing"}));
}

TEST(Tween, KillWithAndWithoutCompleting) {
    struct KillCase {
        const char* name;
        int loops;
        LoopType type;
        bool complete;
        float valueAfter;  // -1: left where it was
        int completions;
    };
    const KillCase cases[] = {
        {"kill leaves the value", 1, LoopType::Restart, false, -1, 0},
        {"complete jumps to the end", 1, LoopType::Restart, true, 1, 1},
        {"complete of an even yoyo ends at the start", 2, LoopType::Yoyo, true, 0, 1},
        {"complete of an endless tween ends its loop", -1, LoopType::Restart, true, 1, 1},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Engine engine;
        float value = 0;
        int completions = 0, kills = 0;
        Tween t = Tween::Float(0, 1, 1.0f, [&](float v) { value = v; })
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completions; })
                      .OnKill([&] { ++kills; });
        for (int i = 0; i < 12; ++i) engine.Step(1.0f / 60);
        const float before = value;
        t.Kill(c.complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(value, c.valueAfter < 0 ? before : c.valueAfter);
        for (int i = 0; i < 90; ++i) engine.Step(1.0f / 60);
        EXPECT_EQ(value, c.valueAfter < 0 ? before : c.valueAfter) << "nothing moves after the kill";
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(kills, 1);
        t.Kill(true);
        EXPECT_EQ(kills, 1) << "a second kill is harmless";
    }
}

TEST(Tween, TweensDieWithTheirTargets) {
    Engine::Engine engine;
    Node* node = Node::Create("node");
    int completions = 0, kills = 0;
    Tween t = Tween::Move(node, {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    float setterValue = 0;
    Tween linked = Tween::Float(0, 1, 1.0f, [&](float v) { setterValue = v; }).SetTarget(node);
    engine.Step(0.1f);
    Object::Destroy(node);
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_NEAR(setterValue, 0.2f, 1e-5f) << "the frame of the destruction still ran, the next did not";

    LogCapture log;
    Tween none = Tween::Move(nullptr, {1, 0, 0}, 1.0f).SetLoops(3).OnComplete([&] { ++completions; });
    EXPECT_FALSE(none.IsActive());
    engine.Step();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{"[Tween] Move: the node is null or destroyed; the tween does nothing"}));
}

TEST(Tween, TweensMadeByCallbacksStartNextFrame) {
    Engine::Engine engine;
    std::vector<std::string> events;
    int frame = 0;
    Tween::Float(0, 1, 0.1f, [](float) {}).OnComplete([&] {
        events.push_back("first done " + std::to_string(frame));
        Tween::Float(0, 1, 0.1f, [](float) {}).OnComplete([&] { events.push_back("second done " + std::to_string(frame)); });
    });
    for (frame = 1; frame <= 4; ++frame) engine.Step(0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"first done 2", "second done 4"}));
}

class SequenceTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    float a = 0, b = 0, c = 0;
    std::vector<std::string> events;
    int frame = 0;

    Tween Track(float& value, float duration) {
        return Tween::Float(0, 1, duration, [&value](float v) { value = v; });
    }
    void Note(const std::string& what) { events.push_back(what + " " + std::to_string(frame)); }
    void StepTo(int last) {
        while (frame < last) {
            ++frame;
            engine.Step(0.1f);
        }
    }
};

TEST_F(SequenceTest, AppendJoinCallbackAndInterval) {
    Sequence s;
    s.Append(Track(a, 1.0f).OnComplete([this] { Note("a"); }))
        .Join(Track(b, 0.5f).OnComplete([this] { Note("b"); }))
        .AppendCallback([this] { Note("call"); })
        .AppendInterval(0.5f)
        .Append(Track(c, 0.5f))
        .InsertCallback(0.2f, [this] { Note("inserted"); });
    s.OnComplete([this] { Note("done"); });
    EXPECT_FLOAT_EQ(s.Length(), 2.0f);
    StepTo(5);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 0.0f) << "not reached yet";
    StepTo(18);
    EXPECT_NEAR(c, 0.6f, 1e-5f);
    StepTo(25);
    EXPECT_EQ(events, (std::vector<std::string>{"inserted 2", "b 5", "a 10", "call 10", "done 20"}));
    EXPECT_EQ(c, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ChainedMovesOfOneNodeStartWhereThePreviousEnded) {
    Node* node = Node::Create("node");
    Sequence s;
    s.Append(Tween::Move(node, {1, 0, 0}, 0.5f)).Append(Tween::Move(node, {1, 2, 0}, 0.5f));
    StepTo(3);
    EXPECT_TRUE(Near(node->Position(), {0.6f, 0, 0}, 1e-5f)) << "the second move does not pull it back early";
    StepTo(8);
    EXPECT_TRUE(Near(node->Position(), {1, 1.2f, 0}, 1e-5f));
    StepTo(10);
    EXPECT_TRUE(Near(node->Position(), {1, 2, 0}, 1e-5f));
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    Sequence s;
    s.Append(Track(a, 1.0f)).AppendCallback([this] { Note("middle"); }).Append(Track(b, 1.0f));
    s.SetLoops(2, LoopType::Yoyo).OnComplete([this] { Note("done"); });
    StepTo(25);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.5f, 1e-5f) << "halfway back";
    StepTo(35);
    EXPECT_EQ(b, 0.0f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    StepTo(45);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"middle 10", "middle 30", "done 40"}));
}

TEST_F(SequenceTest, RestartLoopsReplayCallsAndParts) {
    Sequence s;
    s.AppendCallback([this] { Note("start"); }).Append(Track(a, 0.5f)).SetLoops(3);
    s.OnComplete([this] { Note("done"); });
    StepTo(7);
    EXPECT_NEAR(a, 0.4f, 1e-5f);
    StepTo(20);
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "start 5", "start 10", "done 15"}));
}

TEST_F(SequenceTest, KillAndCompleteTheWhole) {
    Sequence s;
    s.Append(Track(a, 1.0f)).AppendCallback([this] { Note("call"); }).Append(Track(b, 1.0f));
    s.OnComplete([this] { Note("done"); });
    StepTo(3);
    s.Complete();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"call 3", "done 3"}));

    Sequence killed;
    killed.Append(Track(c, 1.0f)).OnComplete([this] { Note("never"); });
    StepTo(5);
    killed.Kill();
    StepTo(30);
    EXPECT_NEAR(c, 0.2f, 1e-5f);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SequenceTest, MisuseIsRefusedWithALine) {
    LogCapture log;
    Sequence s;
    Tween part = Track(a, 1.0f);
    s.Append(part);
    Sequence other;
    other.Append(part);  // already placed
    part.Kill();         // parts end with their sequence
    StepTo(1);
    s.Append(Track(b, 1.0f));  // too late
    StepTo(10);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{
                  "[Sequence] Append: the tween is this sequence, already in a sequence or already playing; it is left out",
                  "[Tween] Kill: a tween inside a sequence ends with its sequence; kill the sequence instead",
                  "[Sequence] Append: the sequence has already started; lay out its parts before its first frame"}));
}

}  // namespace
