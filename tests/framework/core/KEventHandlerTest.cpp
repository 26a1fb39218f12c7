// Publish and subscribe: handler lists as values, exact signatures, global and entity
// tables keyed by identity, delayed raises, ClearTable, the null-target lines, and the
// event timer.
#include "framework/core/KEventHandler.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "framework/core/KEventTimer.h"
#include "framework/core/KEvents.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Kvo;

namespace {

// The handler tables are static and outlive a test, while the handlers registered here capture the
// fixture or a test's locals by reference. Resetting before and after each test keeps a later
// raise from calling into objects that are gone.
class KEventHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { KEventHandler::Reset(); }
    void TearDown() override { KEventHandler::Reset(); }

    // Delayed raises and the event timer move on only when a test calls Step on this engine.
    Engine::Engine engine;
    std::vector<std::string> calls;

    // Each call makes a distinct delegate, even for the same tag. A test that wants to unregister
    // a recorder must therefore keep the delegate it registered in a variable.
    KEventDelegate Recorder(std::string tag) {
        return KEventDelegate::Make([this, tag] { calls.push_back(tag); });
    }
};

// A plain object with no engine lifetime: a delegate bound to it must be unregistered, or the
// tables reset, before the object is used again after its end.
struct Listener {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
};

// The engine counterpart of Listener, used where a handler's object can be destroyed while its
// registration is still in the table.
struct ListenerComponent : Engine::Behaviour {
    int count = 0;
    void OnPing() { ++count; }
};

}  // namespace

TEST_F(KEventHandlerTest, RaisingWhatNobodyRegisteredDoesNothing) {
    Engine::LogCapture capture;
    Engine::Node* node = Engine::Node::Create("n");
    KEventHandler::ExecuteEvent("Nothing");
    KEventHandler::ExecuteEvent("Nothing", 1, std::string("x"));
    KEventHandler::ExecuteEvent(node, "Nothing");
    // The cast gives the null pointer a node type, which selects the form with a target. Raising
    // on a null target is silent, whereas registering on one writes a line.
    KEventHandler::ExecuteEvent(static_cast<Engine::Node*>(nullptr), "Nothing");
    EXPECT_TRUE(capture.AllLines().empty());
}

TEST_F(KEventHandlerTest, RaiseCallsOnlyTheExactSignature) {
    std::vector<int> ints;
    std::vector<std::string> texts;
    KEventHandler::RegisterEvent<int>("Value", [&](int v) { ints.push_back(v); });
    // The template arguments, not the lambda's parameter list, fix the signature: the event is
    // (std::string, int) although the handler takes its text by const reference.
    KEventHandler::RegisterEvent<std::string, int>("Pair", [&](const std::string& s, int n) {
        texts.push_back(s + std::to_string(n));
    });
    Engine::LogCapture capture;
    KEventHandler::ExecuteEvent("Value");           // too few
    KEventHandler::ExecuteEvent("Value", "text");   // another type
    KEventHandler::ExecuteEvent("Value", 1L);       // long is not int
    KEventHandler::ExecuteEvent("Value", 2.0f);
    KEventHandler::ExecuteEvent("Value", 1, 2);     // too many
    KEventHandler::ExecuteEvent("Value", 7);
    const int lvalue = 8;
    // Const and lvalue are dropped when the argument's type is determined, so a const int variable
    // matches a handler of (int).
    KEventHandler::ExecuteNetworkEvent("Value", lvalue);
    KEventHandler::ExecuteEvent("Pair", "a", 1);    // a literal raises as std::string
    KEventHandler::ExecuteEvent("Pair", std::string("b"), 2);
    // The types match only in order: (int, std::string) does not reach a handler of (std::string,
    // int).
    KEventHandler::ExecuteEvent("Pair", 3, "c");
    EXPECT_EQ(ints, (std::vector<int>{7, 8}));
    EXPECT_EQ(texts, (std::vector<std::string>{"a1", "b2"}));
    EXPECT_TRUE(capture.AllLines().empty());  // mismatches are silent
}

TEST_F(KEventHandlerTest, RegisteringAnotherSignatureIsRefusedAndTheListStays) {
    std::vector<int> ints;
    KEventHandler::RegisterEvent<int>("Value", [&](int v) { ints.push_back(v); });
    EXPECT_THROW(KEventHandler::RegisterEvent<std::string>("Value", [](std::string) {}), KEventSignatureError);
    // A handler without parameters is a signature of its own and is refused beside (int) like the
    // others.
    EXPECT_THROW(KEventHandler::RegisterEvent("Value", KEventDelegate::Make([] {})), KEventSignatureError);
    // An empty delegate fails with a different exception type, because it has nothing to call
    // rather than the wrong parameters.
    EXPECT_THROW(KEventHandler::RegisterEvent("Value", KEventDelegate()), std::invalid_argument);
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand; ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        KEventHandler::RegisterEvent<double>("Value", [](double) {});
        ADD_FAILURE();
    } catch (const KEventSignatureError& e) {
        EXPECT_EQ(std::string(e.what()), "KEventHandler.RegisterEvent: 'Value' has handlers of (int), not of (double)");
    }
    KEventHandler::ExecuteEvent("Value", 3);
    EXPECT_EQ(ints, std::vector<int>{3});
    // After four refused registrations the list still holds only the first handler.
    EXPECT_EQ(KEventHandler::FindGlobal("Value")->Handlers.size(), 1u);
}

TEST_F(KEventHandlerTest, SameHandlerTwiceAndUnregisteringTheLastOccurrence) {
    KEventDelegate a = Recorder("a");
    KEventDelegate b = Recorder("b");
    KEventHandler::RegisterEvent("E", a);
    KEventHandler::RegisterEvent("E", b);
    // Registering the same delegate again adds a second entry instead of being ignored, so one
    // raise calls it twice.
    KEventHandler::RegisterEvent("E", a);
    KEventHandler::ExecuteEvent("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
    calls.clear();
    // The list a, b, a becomes a, b. Had the first occurrence been taken, the next raise would
    // record b, a.
    KEventHandler::UnregisterEvent("E", a);  // the last one goes
    KEventHandler::ExecuteEvent("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    // Another handler with the same body is another handler.
    KEventHandler::UnregisterEvent("E", Recorder("a"));
    KEventHandler::ExecuteEvent("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(KEventHandlerTest, BoundMethodsCompareByObjectAndMethod) {
    Listener one, two;
    KEventHandler::RegisterEvent("V", KEventDelegate::Bind(&one, &Listener::OnValue));
    KEventHandler::RegisterEvent("V", KEventDelegate::Bind(&two, &Listener::OnValue));
    KEventHandler::ExecuteEvent("V", 1);
    // This delegate is built anew, yet it equals the registered one because object and method are
    // the same. The handler bound to the other object stays, so only that one receives 2.
    KEventHandler::UnregisterEvent("V", KEventDelegate::Bind(&one, &Listener::OnValue));
    KEventHandler::ExecuteEvent("V", 2);
    EXPECT_EQ(one.got, std::vector<int>{1});
    EXPECT_EQ(two.got, (std::vector<int>{1, 2}));
}

TEST_F(KEventHandlerTest, AnEmptiedEntryDoesNothingAndAcceptsAnySignature) {
    KEventDelegate a = Recorder("a");
    KEventHandler::RegisterEvent("E", a);
    KEventHandler::UnregisterEvent("E", a);
    // Removing the last handler leaves the name in the table with an empty list. Code that looks
    // an event up must not take a non-null result to mean that someone is listening.
    ASSERT_NE(KEventHandler::FindGlobal("E"), nullptr);
    EXPECT_TRUE(KEventHandler::FindGlobal("E")->Handlers.empty());
    KEventHandler::ExecuteEvent("E");
    EXPECT_TRUE(calls.empty());
    std::vector<int> ints;
    // With no handler left there is no signature to match, so a name that had handlers of () now
    // accepts (int).
    KEventHandler::RegisterEvent<int>("E", [&](int v) { ints.push_back(v); });
    KEventHandler::ExecuteEvent("E", 4);
    EXPECT_EQ(ints, std::vector<int>{4});
    // The form without a delegate removes the entry itself, and the lookup then gives null.
    KEventHandler::UnregisterEvent("E");
    EXPECT_EQ(KEventHandler::FindGlobal("E"), nullptr);
}

TEST_F(KEventHandlerTest, HandlerListsAreValuesDuringARaise) {
    KEventDelegate late = Recorder("late");
    KEventDelegate second = Recorder("second");
    // The body captures late and second by reference, so both are declared before this delegate
    // and outlive its raises.
    KEventDelegate first = KEventDelegate::Make([&] {
        calls.push_back("first");
        KEventHandler::RegisterEvent("E", late);      // first called on the next raise
        KEventHandler::UnregisterEvent("E", second);  // still called in this one
    });
    KEventHandler::RegisterEvent("E", first);
    KEventHandler::RegisterEvent("E", second);
    // This keeps hold of the list as it is now. Registering and unregistering store a new list
    // under the name and leave this one alone, which is what lets a raise finish over the handlers
    // it began with.
    auto before = KEventHandler::FindGlobal("E");
    KEventHandler::ExecuteEvent("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(before->Handlers.size(), 2u);  // the looked-up list never changed
    calls.clear();
    // During the raise the stored list went from first, second to first, second, late and then to
    // first, late. Taking first out leaves late alone, and also stops it from registering late a
    // second time.
    KEventHandler::UnregisterEvent("E", first);
    KEventHandler::ExecuteEvent("E");
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
    // Unchanged lists are shared, not copied, by raises.
    EXPECT_EQ(KEventHandler::FindGlobal("E").get(), KEventHandler::FindGlobal("E").get());
}

TEST_F(KEventHandlerTest, AFailingHandlerEndsTheRaiseAndReachesTheCaller) {
    KEventHandler::RegisterEvent("E", Recorder("a"));
    KEventHandler::RegisterEvent("E", KEventDelegate::Make([] { throw std::runtime_error("handler failed"); }));
    KEventHandler::RegisterEvent("E", Recorder("c"));
    // The exception passes through the raise unchanged. The handler before the failing one has
    // run, the one after it has not, and no registration is dropped.
    EXPECT_THROW(KEventHandler::ExecuteEvent("E"), std::runtime_error);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    EXPECT_EQ(KEventHandler::FindGlobal("E")->Handlers.size(), 3u);
}

TEST_F(KEventHandlerTest, EntityEventsAreKeptPerTarget) {
    Engine::Node* a = Engine::Node::Create("a");
    Engine::Node* b = Engine::Node::Create("b");
    auto* component = a->AddComponent<ListenerComponent>();
    KEventHandler::RegisterEvent(a, "Hit", Recorder("on a"));
    // The component sits on node a but is a target of its own: a raise on the node does not reach
    // its handlers, nor the other way round.
    KEventHandler::RegisterEvent(component, "Hit", Recorder("on component"));
    KEventHandler::RegisterEvent("Hit", Recorder("global"));
    KEventHandler::ExecuteEvent(b, "Hit");
    EXPECT_TRUE(calls.empty());
    KEventHandler::ExecuteEvent(a, "Hit");
    KEventHandler::ExecuteEvent(component, "Hit");
    EXPECT_EQ(calls, (std::vector<std::string>{"on a", "on component"}));
    calls.clear();
    // Only the handlers of this event on this target go. The target keeps its now empty inner map,
    // so the count stays at 2: the node and the component.
    KEventHandler::UnregisterEvent(a, "Hit");
    KEventHandler::ExecuteEvent(a, "Hit");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(KEventHandler::EntityTargetCount(), 2u);  // the inner map stays
}

TEST_F(KEventHandlerTest, NullTargetsWriteTheirLinesAndChangeNothing) {
    Engine::LogCapture capture;
    const Engine::Node* none = nullptr;
    KEventHandler::RegisterEvent(none, "E", Recorder("x"));
    KEventHandler::RegisterEvent<int>(none, "E", [](int) {});
    KEventHandler::UnregisterEvent(none, "E", Recorder("x"));
    KEventHandler::UnregisterEvent(none, "E");
    KEventHandler::ExecuteEvent(none, "E");
    KEventHandler::ExecuteDelayedEvent(none, "E");
    // Two registrations and two removals give four lines. The immediate and the delayed raise add
    // none, and no table entry is made for the null target.
    EXPECT_EQ(capture.Lines(Engine::LogLevel::Info),
              (std::vector<std::string>{"KEventHandler.RegisterEvent error: target object cannot be null.",
                                        "KEventHandler.RegisterEvent error: target object cannot be null.",
                                        "KEventHandler.UnregisterEvent error: target object cannot be null.",
                                        "KEventHandler.UnregisterEvent error: target object cannot be null."}));
    EXPECT_EQ(KEventHandler::EntityTargetCount(), 0u);
}

TEST_F(KEventHandlerTest, ANewObjectNeverInheritsADestroyedOnesHandlers) {
    std::vector<Engine::Node*> made;
    // Repeating the cycle makes it likely that some new node is given the address of a destroyed
    // one, which a table keyed by bare address would confuse.
    for (int i = 0; i < 64; ++i) {
        Engine::Node* old = Engine::Node::Create("old");
        KEventHandler::RegisterEvent(old, "Hit", Recorder("stale"));
        // The node has to be gone at once, so that its memory can be reused by the creation that
        // follows.
        Engine::Object::DestroyImmediate(old);
        // A new node may well take the freed address; it is still another target.
        Engine::Node* fresh = Engine::Node::Create("fresh");
        KEventHandler::ExecuteEvent(fresh, "Hit");
        made.push_back(fresh);
    }
    EXPECT_TRUE(calls.empty());
    // The stale entries stay until ClearTable.
    EXPECT_EQ(KEventHandler::EntityTargetCount(), 64u);
    KEventHandler::ClearTable();
    EXPECT_EQ(KEventHandler::EntityTargetCount(), 0u);
}

TEST_F(KEventHandlerTest, BoundHandlersOfDestroyedComponentsAreSkipped) {
    auto* listener = Engine::Node::Create("l")->AddComponent<ListenerComponent>();
    KEventHandler::RegisterEvent("Ping", KEventDelegate::Bind(listener, &ListenerComponent::OnPing));
    KEventHandler::RegisterEvent("Ping", Recorder("after"));
    KEventHandler::ExecuteEvent("Ping");
    EXPECT_EQ(listener->count, 1);
    // Destroying the node takes the component with it, so listener must not be read from here on;
    // its count was checked before.
    Engine::Object::DestroyImmediate(listener->GetNode());
    KEventHandler::ExecuteEvent("Ping");
    // The second "after" shows that skipping a dead handler does not end the raise for those
    // behind it.
    EXPECT_EQ(calls, (std::vector<std::string>{"after", "after"}));
}

TEST_F(KEventHandlerTest, ClearTableKeepsGlobalsAndThenRaisesOnEventHandlerClear) {
    Engine::Node* node = Engine::Node::Create("n");
    KEventHandler::RegisterEvent(node, "E", Recorder("entity"));
    KEventHandler::RegisterEvent("G", Recorder("global"));
    // The handler records the target count it sees while being called. The value 0 proves that the
    // entity tables are already empty when this event is raised, and that the global registration
    // for it survived.
    KEventHandler::RegisterEvent("OnEventHandlerClear", KEventDelegate::Make([&] {
        calls.push_back("cleared:" + std::to_string(KEventHandler::EntityTargetCount()));
    }));
    KEventHandler::ClearTable();
    KEventHandler::ExecuteEvent(node, "E");
    KEventHandler::ExecuteEvent("G");
    EXPECT_EQ(calls, (std::vector<std::string>{"cleared:0", "global"}));
}

TEST_F(KEventHandlerTest, DelayedRaisesSeeTheHandlersOfTheNextTick) {
    Engine::Node* node = Engine::Node::Create("n");
    KEventDelegate removed = Recorder("removed");
    KEventHandler::RegisterEvent("D", removed);
    std::vector<std::string> texts;
    KEventHandler::ExecuteDelayedEvent("D");
    std::string text = "copied";
    // The arguments are copied when the raise is queued: changing text afterwards does not alter
    // what the handler receives, which is "copied2".
    KEventHandler::ExecuteDelayedEvent(node, "T", text, 2);
    text = "changed";
    // Handlers are looked up when the raise is carried out, not when it is queued. The one removed
    // here is not called, and the one added after queuing is.
    KEventHandler::UnregisterEvent("D", removed);
    KEventHandler::RegisterEvent("D", Recorder("added"));
    KEventHandler::RegisterEvent<std::string, int>(node, "T", [&](const std::string& s, int n) {
        texts.push_back(s + std::to_string(n));
    });
    EXPECT_TRUE(calls.empty());
    // A step of zero length is enough, because a delayed raise waits for the next tick and not for
    // time to pass.
    engine.Step(0.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"added"});
    EXPECT_EQ(texts, std::vector<std::string>{"copied2"});
    // A queued raise is spent once carried out; another step does not repeat it.
    engine.Step(0.1f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(KEventHandlerTest, KEventsValuesEqualTheirNames) {
    // Since each constant equals its own name, code that uses the constant and code that uses the
    // literal text meet at the same event.
    EXPECT_EQ(KEvents::OnTouchDown, "OnTouchDown");
    EXPECT_EQ(KEvents::OnTouchClick, "OnTouchClick");
    EXPECT_EQ(KEvents::OnSceneObjectAssetLoaded, "OnSceneObjectAssetLoaded");
}

TEST_F(KEventHandlerTest, EventTimerRaisesOnItsNodeAfterItsDurationFromActivation) {
    Engine::Node* node = Engine::Node::Create("timer");
    // The node is made inactive before the component is added, so Duration can be set before
    // activation starts the timer.
    node->SetActive(false);
    auto* timer = node->AddComponent<KEventTimer>();
    timer->Duration = 2.0f;
    KEventHandler::RegisterEvent(node, "OnEventTimerEnd", Recorder("end"));
    node->SetActive(true);
    EXPECT_TRUE(timer->IsPlay());
    engine.Step(1.5f);
    node->SetActive(false);  // stops and rewinds
    EXPECT_FALSE(timer->IsPlay());
    // Time that passes while the node is inactive does not count, even though this step is longer
    // than the whole duration.
    engine.Step(5.0f);
    EXPECT_TRUE(calls.empty());
    node->SetActive(true);
    // The timer starts over from 0. Had the earlier 1.5 seconds been kept, this step would bring
    // it to 3.0, past the duration of 2.0.
    engine.Step(1.5f);
    EXPECT_TRUE(calls.empty());
    // The sum 1.5 + 0.5 reaches the duration exactly, and that already counts as the end.
    engine.Step(0.5f);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
    engine.Step(5.0f);
    EXPECT_EQ(calls.size(), 1u);

    // Play counts from 0 again; a custom name; Finish raises at once.
    timer->EventName = "Custom";
    KEventHandler::RegisterEvent(node, "Custom", Recorder("custom"));
    timer->Play();
    engine.Step(1.0f);
    // Calling Play on a running timer restarts it: 1.5 seconds have then passed at the check, not
    // 2.5, so nothing is raised yet.
    timer->Play();
    engine.Step(1.5f);
    EXPECT_EQ(calls.size(), 1u);
    // The raise happens inside this call without a step, under the name set after the timer was
    // created.
    timer->Finish();
    EXPECT_EQ(calls, (std::vector<std::string>{"end", "custom"}));
    EXPECT_FALSE(timer->IsPlay());
}
