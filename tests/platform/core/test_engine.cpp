// The frame loop, delayed calls, sequences, destruction and hook guarding.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/data/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/timed_effect.h"
#include "support/live_engine.h"

using namespace sf;

namespace {

// Drives a live engine frame by frame with small components that record what the engine does to
// them. Recorder hooks append "label:event" to this shared list, which EngineTest empties before
// each test and Only() filters by label; the other components keep counters or lists of their own.
// Tests build objects, step a known number of frames and compare the records, so the order of
// entries matters as much as their presence. The SceneNode and TimedEffect tests at the end make
// their own engines and do not use the list.
std::vector<std::string> g_events;

class Recorder : public Component {
    SF_COMPONENT(Recorder, Component)
public:
    // A test sets this after AddComponent. On an active object create and activate have already
    // run by then and are recorded under "r", so they do not show up under the new label.
    std::string label = "r";
    int calls = 0;
    void OnCreate() override { g_events.push_back(label + ":create"); }
    void OnStart() override { g_events.push_back(label + ":start"); }
    void OnFrame() override { g_events.push_back(label + ":frame"); }
    void OnAfterFrame() override { g_events.push_back(label + ":after"); }
    void OnPhysicsStep() override { g_events.push_back(label + ":physics"); }
    void OnActivate() override { g_events.push_back(label + ":activate"); }
    void OnDeactivate() override { g_events.push_back(label + ":deactivate"); }
    void OnDestroy() override { g_events.push_back(label + ":destroy"); }
    void Ping() { ++calls; g_events.push_back(label + ":ping"); }
    void Add(int n) { calls += n; }
    // Cancels the other recorder's pending Ping from inside a delayed call, while the engine is
    // still working through the calls due in that frame.
    void PingAndCancelOther();
    Recorder* other = nullptr;
};

void Recorder::PingAndCancelOther() {
    g_events.push_back(label + ":cancelling");
    if (other) other->CancelInvoke("Ping");
}

// The tests pass these operation names as strings to Invoke, CancelInvoke, SendRequest and CallOp,
// so a renamed operation must be changed there too.
SF_DEFINE_COMPONENT(Recorder) {
    type.Field("label", &Recorder::label);
    type.Op("Ping", &Recorder::Ping);
    type.Op("Add", &Recorder::Add);
    type.Op("PingAndCancelOther", &Recorder::PingAndCancelOther);
}

// Adds nothing to Recorder; it exists so that a search for the base type has a derived type to
// find.
class LoudRecorder : public Recorder {
    SF_COMPONENT(LoudRecorder, Recorder)
};
SF_DEFINE_COMPONENT(LoudRecorder) {}

class Thrower : public Component {
    SF_COMPONENT(Thrower, Component)
public:
    void OnFrame() override { throw std::runtime_error("boom"); }
};
SF_DEFINE_COMPONENT(Thrower) {}

class Sequencer : public Component {
    SF_COMPONENT(Sequencer, Component)
public:
    std::vector<std::string> steps;
    // Awaited from Run, so Run goes on to "c" only after the one-frame wait in here is over and
    // "inner-b" is recorded.
    Sequence Inner() {
        steps.push_back("inner-a");
        co_await WaitFrames(1);
        steps.push_back("inner-b");
    }
    Sequence Run() {
        steps.push_back("a");
        co_await WaitSeconds(0.5);
        steps.push_back("b");
        co_await Inner();
        steps.push_back("c");
    }
};
SF_DEFINE_COMPONENT(Sequencer) {}

// Classes that override only some of the frame hooks; the engine's walks pass over
// the others.
class Quiet : public Component {
    SF_COMPONENT(Quiet, Component)
};
SF_DEFINE_COMPONENT(Quiet) {}

class FrameOnly : public Component {
    SF_COMPONENT(FrameOnly, Component)
public:
    int frames = 0;
    void OnFrame() override { ++frames; }
};
SF_DEFINE_COMPONENT(FrameOnly) {}

class PrivateAfterFrame : public Component {
    SF_COMPONENT(PrivateAfterFrame, Component)
public:
    int afterFrames = 0;
private:
    // Private on purpose of the test: access is checked against the class a call is made through,
    // so a virtual call through Component still gets here.
    void OnAfterFrame() override { ++afterFrames; }
};
SF_DEFINE_COMPONENT(PrivateAfterFrame) {}

// Not described on its own: its type is Quiet's, its hooks are its own.
class UndescribedStepper : public Quiet {
public:
    int steps = 0, frames = 0;
    void OnPhysicsStep() override { ++steps; }
    void OnFrame() override { ++frames; }
};

// An effect that keeps the progress of every frame it was shown at.
class Fade : public TimedEffect {
    SF_COMPONENT(Fade, TimedEffect)
public:
    float seconds = 0;
    std::vector<float> shown;

private:
    // Returns a field rather than a constant because the test sets seconds after AddComponent,
    // before the first frame.
    float Duration() const override { return seconds; }
    void Apply(float t) override { shown.push_back(t); }
};
SF_DEFINE_COMPONENT(Fade) {}

// One frame at 60 per second, so 15 frames are 0.25 s and 30 frames are 0.5 s of unscaled time.
constexpr double kFrame = 1.0 / 60.0;

struct EngineTest : ::testing::Test, support::LiveEngine {
    // The event list is global and outlives each fixture, so without this a test would see the
    // entries of the one before it.
    void SetUp() override { g_events.clear(); }
    Object& Make(const std::string& name) { return engine.ActiveScene().CreateObject(name); }
};

// Returns the events of one label in order, with the prefix cut off: "a:start" gives "start" for
// label "a". rfind at position 0 is a starts-with test, and the colon in it keeps label "a" from
// matching an entry of a label such as "ab".
std::vector<std::string> Only(const std::string& label) {
    std::vector<std::string> out;
    for (auto& e : g_events)
        if (e.rfind(label + ":", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

}  // namespace

TEST_F(EngineTest, FrameRunsHooksInOrder) {
    auto& r = Make("a").AddComponent<Recorder>();
    r.label = "a";
    g_events.clear();
    r.Invoke("Ping", 0);  // due at once: runs after OnFrame, before OnAfterFrame
    engine.Frame(kFrame);
    EXPECT_EQ(Only("a"), (std::vector<std::string>{"start", "frame", "ping", "after"}));
    g_events.clear();
    engine.Frame(kFrame);
    // The second frame has no start entry, as that hook runs once, and the physics step comes
    // ahead of the frame hook.
    EXPECT_EQ(Only("a"), (std::vector<std::string>{"physics", "frame", "after"}));
}

TEST_F(EngineTest, EachHookReachesTheClassesThatOverrideIt) {
    auto& quiet = Make("quiet").AddComponent<Quiet>();
    Object& frameObject = Make("frame");
    auto& frameOnly = frameObject.AddComponent<FrameOnly>();
    auto& after = Make("after").AddComponent<PrivateAfterFrame>();
    auto& stepper = Make("stepper").AddComponent<UndescribedStepper>();
    Frames(3);  // the first frame starts them; no physics step is due before the second
    // Quiet overrides no hook at all, yet it still has to be marked as started.
    EXPECT_TRUE(quiet.HasStarted());
    EXPECT_EQ(frameOnly.frames, 3);
    EXPECT_EQ(after.afterFrames, 3);
    EXPECT_EQ(stepper.steps, 2);
    EXPECT_EQ(stepper.frames, 3);
    // Switched off and on, each is walked for its own hooks again.
    frameObject.SetActive(false);
    Frames(2);
    EXPECT_EQ(frameOnly.frames, 3);
    frameObject.SetActive(true);
    // Switching off and on with no frame between must leave the component listed once: two more
    // frames take the count from 3 to 5, while a double entry would give 7.
    frameOnly.SetEnabled(false);
    frameOnly.SetEnabled(true);
    Frames(2);
    EXPECT_EQ(frameOnly.frames, 5);
}

TEST_F(EngineTest, CreateWaitsUntilTheObjectIsActive) {
    Object& parent = Make("parent");
    parent.SetActive(false);
    Object& child = engine.ActiveScene().CreateObject("child", &parent);
    auto& r = child.AddComponent<Recorder>();
    // Nothing has run yet under the inactive parent, so here even the create entry will carry the
    // new label.
    r.label = "c";
    Frames(2);
    EXPECT_TRUE(Only("c").empty());
    parent.SetActive(true);
    // Both hooks run inside SetActive, before any frame, and create comes first.
    EXPECT_EQ(Only("c"), (std::vector<std::string>{"create", "activate"}));
    engine.Frame(kFrame);
    parent.SetActive(false);
    // This was the engine's third frame but the child's first, so start precedes frame and there
    // is no physics entry. Deactivation is recorded at once, without another frame.
    EXPECT_EQ(Only("c"), (std::vector<std::string>{"create", "activate", "start", "frame", "after", "deactivate"}));
}

TEST_F(EngineTest, TimeScaleZeroFreezesDelayedCallsAndSequences) {
    Object& o = Make("o");
    auto& r = o.AddComponent<Recorder>();
    auto& s = o.AddComponent<Sequencer>();
    r.Invoke("Ping", 0.5);
    s.StartSequence(s.Run());
    // StartSequence runs the body up to its first wait right away, so "a" is there before any
    // frame.
    EXPECT_EQ(s.steps, std::vector<std::string>{"a"});
    Frames(15);  // 0.25 s
    engine.SetTimeScale(0);
    Frames(600);  // ten seconds of real time pass while frozen
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(s.steps, std::vector<std::string>{"a"});
    engine.SetTimeScale(1);
    // 15 + 14 frames are 29/60 s, about 0.483 s, just short of the 0.5 s both waits need. The 600
    // frozen frames add nothing.
    Frames(14);
    EXPECT_EQ(r.calls, 0);
    Frames(1);  // 0.5 s of game time have now passed
    EXPECT_EQ(r.calls, 1);
    // Once the wait ends, the sequence runs on through "b" and into Inner within the same frame,
    // up to the next wait.
    EXPECT_EQ(s.steps, (std::vector<std::string>{"a", "b", "inner-a"}));
    Frames(1);
    // Inner's end resumes Run in the same frame, so "c" needs no frame of its own.
    EXPECT_EQ(s.steps, (std::vector<std::string>{"a", "b", "inner-a", "inner-b", "c"}));
    EXPECT_EQ(engine.Timers().SequenceCount(), 0u);
}

TEST_F(EngineTest, RepeatingCallsAndCancel) {
    auto& r = Make("o").AddComponent<Recorder>();
    r.InvokeRepeating("Ping", 0.1, 0.2);
    Frames(60);  // fires at 0.1, 0.3, 0.5, 0.7, 0.9
    // The first number is the delay and the second the interval. 60 frames are 1 s, and a sixth
    // call would be due at 1.1 s.
    EXPECT_EQ(r.calls, 5);
    EXPECT_TRUE(r.IsInvoking("Ping"));
    r.CancelInvoke("Ping");
    EXPECT_FALSE(r.IsInvoking("Ping"));
    Frames(60);
    EXPECT_EQ(r.calls, 5);
}

TEST_F(EngineTest, CallCancelledDuringATickNeverFiresInIt) {
    auto& a = Make("a").AddComponent<Recorder>();
    auto& b = Make("b").AddComponent<Recorder>();
    a.label = "a";
    b.label = "b";
    a.other = &b;
    a.Invoke("PingAndCancelOther", 0.1);
    b.Invoke("Ping", 0.1);  // same due time, added later: runs after a's call
    Frames(10);
    // Shows that the cancelling call did run, so b's zero calls below come from the cancel and not
    // from too few frames; 10 frames are about 0.167 s, past the 0.1 s due time.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a:cancelling"), 1);
    EXPECT_EQ(b.calls, 0);
    EXPECT_FALSE(b.IsInvoking("Ping"));
}

TEST_F(EngineTest, DestroyedObjectHandlesEmptyAndCallsNeverRun) {
    Object& o = Make("victim");
    engine.ActiveScene().CreateObject("kid", &o);
    auto& r = o.AddComponent<Recorder>();
    r.label = "v";
    auto& s = o.AddComponent<Sequencer>();
    s.StartSequence(s.Run());
    // Handles are taken to the object, its component and its child, because the plain references o
    // and r must not be used once the destroying frame has ended.
    Handle<Object> ho(o);
    Handle<Recorder> hr(r);
    Handle<Object> kid(o.Child(0));
    r.Invoke("Ping", 0.1);
    // Only two frames, about 0.033 s, pass before the object goes, so the Ping due at 0.1 s and
    // the sequence waiting 0.5 s are both still pending at that point.
    engine.Frame(kFrame);
    Destroy(&o);
    // Destruction waits for the end of the frame.
    EXPECT_TRUE(ho.Alive());
    EXPECT_TRUE(o.IsDestroying());
    engine.Frame(kFrame);
    EXPECT_FALSE(ho.Alive());
    EXPECT_FALSE(hr.Alive());
    EXPECT_FALSE(kid.Alive());
    EXPECT_EQ(ho.Get(), nullptr);
    EXPECT_TRUE(ho == nullptr);
    // Two seconds go past both due times, so a call that had outlived its object would have run by
    // now.
    Frames(120);
    // Destroy must be the last thing recorded; a late ping would stand after it.
    EXPECT_EQ(Only("v").back(), "destroy");
    EXPECT_EQ(engine.Timers().PendingCount(), 0u);
    EXPECT_EQ(engine.Timers().SequenceCount(), 0u);
    // Only the victim was passed to Destroy, so a count of zero means its child went with it.
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 0u);
}

TEST_F(EngineTest, ExceptionInOneHookLeavesTheOthersRunning) {
    Make("bad").AddComponent<Thrower>();
    auto& r = Make("good").AddComponent<Recorder>();
    r.label = "g";
    std::vector<std::string> errors;
    auto old = Log::SetListener([&](LogLevel l, const std::string& t) { if (l == LogLevel::Error) errors.push_back(t); });
    Frames(3);
    // The listener holds a reference to the local errors list, so the old one is put back before
    // that list goes out of scope.
    Log::SetListener(old);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "g:frame"), 3);
    // One error for each of the three frames: a component that threw is still called in the next
    // frame.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("Thrower.OnFrame"), std::string::npos);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(EngineTest, NamedRequestsReachEveryComponentThatHasTheOperation) {
    Object& o = Make("o");
    auto& r1 = o.AddComponent<Recorder>();
    auto& r2 = o.AddComponent<Recorder>();
    o.AddComponent<Thrower>();
    // The result is the number of components that took the request: the two recorders count, and
    // Thrower, which has no Add, is passed over.
    EXPECT_EQ(o.SendRequest("Add", 3), 2);
    EXPECT_EQ(r1.calls, 3);
    EXPECT_EQ(r2.calls, 3);
    EXPECT_EQ(o.SendRequest("NoSuchOperation"), 0);
    EXPECT_TRUE(r1.CallOp("Ping"));
    EXPECT_FALSE(r1.CallOp("Nope"));
    // 3 from Add plus 1 from Ping; the unknown name changed nothing.
    EXPECT_EQ(r1.calls, 4);
}

TEST_F(EngineTest, SequenceEndsWhenItsObjectIsDeactivated) {
    Object& o = Make("o");
    auto& s = o.AddComponent<Sequencer>();
    s.StartSequence(s.Run());
    o.SetActive(false);
    // The sequence is dropped inside SetActive, with no frame needed.
    EXPECT_EQ(engine.Timers().SequenceCount(), 0u);
    o.SetActive(true);
    // One second is past the 0.5 s wait, so a sequence that had resumed would have added "b", and
    // one that had restarted a second "a".
    Frames(60);
    EXPECT_EQ(s.steps, std::vector<std::string>{"a"});
}

TEST_F(EngineTest, FindComponentIncludesDerivedTypesAndSkipsInactive) {
    Object& hidden = Make("hidden");
    hidden.AddComponent<Recorder>().label = "hidden";
    hidden.SetActive(false);
    Object& shown = Make("shown");
    shown.AddComponent<Recorder>().label = "shown";
    Recorder* found = FindComponent<Recorder>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->label, "shown");
    EXPECT_EQ(FindComponent<Sequencer>(), nullptr);
    // A derived class is found by its base type, on objects and in the scene.
    Destroy(&shown);
    // Destruction waits for the end of a frame, so this one clears "shown" away before the derived
    // recorder is looked for.
    engine.Frame(kFrame);
    Object& loud = Make("loud");
    loud.AddComponent<LoudRecorder>().label = "loud";
    EXPECT_EQ(FindComponent<Recorder>(), loud.GetComponent<Recorder>());
    EXPECT_EQ(FindComponent<Recorder>()->label, "loud");
    EXPECT_EQ(loud.GetComponent<LoudRecorder>(), loud.GetComponent<Recorder>());
}

TEST(SceneNode, WorldAndLocalRoundTrip) {
    Engine engine;
    Scene& s = engine.ActiveScene();
    Object& parent = s.CreateObject("p");
    parent.SetLocalPosition({2, 1, 0});
    parent.SetLocalRotation(90);
    parent.SetLocalScale({2, 2, 1});
    Object& child = s.CreateObject("c", &parent);
    child.SetLocalPosition({1, 0, 0});
    // World position is scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns by 90
    // degrees to (0, 2), and moved by (2, 1) gives (2, 3).
    Vec3 w = child.Position();
    EXPECT_NEAR(w.x, 2.0f, 1e-5f);
    EXPECT_NEAR(w.y, 3.0f, 1e-5f);
    // Setting a world position works backwards through the parent: the local position becomes
    // (-0.5, 1), which the parent's scale, turn and offset take to (0, 0).
    child.SetPosition({0, 0, 0});
    EXPECT_NEAR(child.Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child.Position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(child.Rotation(), 90.0f, 1e-4f);
    // Re-parenting keeps the world placement.
    Object& other = s.CreateObject("o");
    other.SetLocalPosition({-5, 0, 0});
    // The second argument asks for the world placement to be kept. The new parent has no scale of
    // its own, so the child must take over the factor 2 it had from the old one.
    child.SetParent(&other, true);
    EXPECT_NEAR(child.Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child.Position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(child.LossyScale().x, 2.0f, 1e-5f);
    EXPECT_EQ(other.FindChild("c"), &child);
    EXPECT_EQ(s.Find("o/c"), &child);
}

TEST(SceneNode, PersistentObjectsSurviveASceneSwitch) {
    EngineConfig cfg;
    // The fixture path is joined to "/engine" as adjacent string literals, so the macro has to be
    // a quoted literal.
    cfg.assetsDir = SLINGFALL_TEST_FIXTURES "/engine";
    Engine engine(cfg);
    Object& keep = engine.ActiveScene().CreateObject("keep");
    Object& drop = engine.ActiveScene().CreateObject("drop");
    DontDestroyOnLoad(keep);
    // The switch destroys "drop", so from then on the test asks the handles and leaves the plain
    // reference alone.
    Handle<Object> hk(keep), hd(drop);
    engine.LoadScene(0);
    EXPECT_TRUE(hd.Alive());  // the switch happens at the end of the frame
    engine.Frame(kFrame);
    EXPECT_EQ(engine.ActiveScene().Name(), "Empty");
    EXPECT_TRUE(hk.Alive());
    EXPECT_FALSE(hd.Alive());
    // The kept object must also be found by name from the new scene, and be the same object as
    // before, not a copy.
    EXPECT_EQ(Find("keep"), hk.Get());
    EXPECT_NE(Find("fresh"), nullptr);
}

TEST(TimedEffect, ShowsItsProgressOnGameTimeThenRemovesItsObject) {
    // Frames of 1/16 s keep the sums exact.
    struct Row {
        const char* name;
        // Progress per frame is (1/16) * timeScale / seconds: 0.0625 / 0.25 = 0.25 at full speed
        // and 0.125 at half speed. With seconds 0 the effect ends in its first frame.
        float seconds, timeScale;
        int frames;
        // The progress values up to the last frame that left the object alive.
        std::vector<float> shown;
        bool alive;
    } rows[] = {
        {"short of its end", 0.25f, 1, 3, {0.25f, 0.5f, 0.75f}, true},
        {"at its end", 0.25f, 1, 4, {0.25f, 0.5f, 0.75f}, false},
        {"paused", 0.25f, 0, 3, {0, 0, 0}, true},
        {"half speed", 0.25f, 0.5f, 4, {0.125f, 0.25f, 0.375f, 0.5f}, true},
        {"no span", 0, 1, 1, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh engine for each row keeps the time scale and objects of one row out of the next.
        support::LiveEngine live;
        live.engine.SetTimeScale(row.timeScale);
        Object& o = live.engine.ActiveScene().CreateObject("Popup");
        auto& fade = o.AddComponent<Fade>();
        fade.seconds = row.seconds;
        Handle<Object> handle(o);
        std::vector<float> shown;
        for (int i = 0; i < row.frames && handle.Alive(); ++i) {
            live.Frames(1, 1.0 / 16);
            // The effect goes away with its object, so its list is copied after each frame that
            // the object survives.
            if (handle.Alive()) shown = fade.shown;
        }
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(handle.Alive(), row.alive);
    }
}
