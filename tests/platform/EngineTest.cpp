// The engine semantics the game's timelines rely on.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingletonComponent.h"

namespace {

// Shared by all tracers, so calls from several objects land in one sequence. The fixture empties
// it before each test.
std::vector<std::string> g_trace;
// The frame number comes first, so "2:A.late" means that A's LateUpdate ran in frame 2.
void Trace(const std::string& s) { g_trace.push_back(std::to_string(Time::frameCount) + ":" + s); }

// Records every hook and every routine resume.
class Tracer : public Component {
 public:
  std::string tag = "T";
  void Awake() override { Trace(tag + ".awake"); }
  void OnEnable() override { Trace(tag + ".enable"); }
  // A routine runs up to its first wait inside StartCoroutine, so r0 is traced right after start
  // and before the first update.
  void Start() override {
    Trace(tag + ".start");
    StartCoroutine(Frames());
    StartCoroutine(EndOfFrame());
  }
  void Update() override { Trace(tag + ".tick"); }
  void LateUpdate() override { Trace(tag + ".late"); }
  void OnDisable() override { Trace(tag + ".disable"); }
  void OnDestroy() override { Trace(tag + ".destroy"); }
  // Passes one wait per frame. Its steps land between Update and LateUpdate, and r1 comes in the
  // frame after r0.
  Routine Frames() {
    Trace(tag + ".r0");
    co_await NextFrame();
    Trace(tag + ".r1");
    co_await NextFrame();
    Trace(tag + ".r2");
  }
  // Traces nothing before its wait, so its single entry marks where the end of the frame lies:
  // after the draw hook.
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame();
    Trace(tag + ".eof");
  }
};

// The harness is a member, so each test gets its own. The trace is cleared after the harness has
// been built and before the test body runs.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
  Harness h;
};

TEST_F(EngineTest, FrameOrderOverThreeFrames) {
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Tracer>()->tag = "A";
  // Awake and on-enable run at once outside a construction scope, before the tag is set.
  g_trace.clear();
  // The draw hook marks the point between the late updates and the end of the frame.
  Engine::GetHooks().draw = [] { Trace("draw"); };
  h.Step(3);
  // Start runs once, ahead of the first update. From frame 2 on, routines resume after all updates
  // and before the late updates.
  std::vector<std::string> want = {
      "1:A.start", "1:A.r0", "1:A.tick", "1:A.late", "1:draw", "1:A.eof",
      "2:A.tick",  "2:A.r1", "2:A.late", "2:draw",
      "3:A.tick",  "3:A.r2", "3:A.late", "3:draw"};
  EXPECT_EQ(g_trace, want);
}

TEST_F(EngineTest, StepsRunInCreationOrderAndDestroyIsLast) {
  {
    ConstructionScope scope;  // as in a scene build: fields are set before awake
    GameObject::Create("A")->AddComponent<Tracer>()->tag = "A";
    GameObject::Create("B")->AddComponent<Tracer>()->tag = "B";
  }
  // Hooks wait for the scope to close, so they see the tags. Each component is awoken and enabled
  // before the next one is awoken, and no frame has run yet.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"0:A.awake", "0:A.enable", "0:B.awake", "0:B.enable"}));
  g_trace.clear();
  h.Step(1);
  // Destroy only marks the object here. A still updates, resumes its routine and draws in frame 2,
  // and its disable and destroy hooks come after the draw.
  Destroy(GameObject::Find("A"));
  g_trace.clear();
  Engine::GetHooks().draw = [] { Trace("draw"); };
  h.Step(1);
  std::vector<std::string> want = {"2:A.tick", "2:B.tick", "2:A.r1", "2:B.r1", "2:A.late", "2:B.late",
                                   "2:draw", "2:A.disable", "2:A.destroy"};
  EXPECT_EQ(g_trace, want);
}

// Game and Real note the frame in which they resumed, with 0 meaning not yet. Frames never ends by
// itself and counts how often it was resumed.
class Waiter : public Component {
 public:
  int game = 0, real = 0, frames = 0;
  Routine Game() { co_await WaitForSeconds(0.5f); game = Time::frameCount; }
  Routine Real() { co_await WaitForSecondsRealtime(0.5f); real = Time::frameCount; }
  Routine Frames() {
    for (;;) {
      co_await NextFrame();
      ++frames;
    }
  }
};

TEST_F(EngineTest, GameWaitsFreezeAtTimeScaleZeroRealTimeAndFramesGoOn) {
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  w->StartCoroutine(w->Game());
  w->StartCoroutine(w->Real());
  w->StartCoroutine(w->Frames());
  Time::timeScale = 0.f;
  h.Step(120);
  EXPECT_EQ(w->game, 0);
  // Half a second at 1/60 second a frame is 30 frames, whatever the time scale.
  EXPECT_EQ(w->real, 30);
  EXPECT_EQ(w->frames, 120);
  EXPECT_DOUBLE_EQ(Time::time, 0.0);
  Time::timeScale = 1.f;
  h.Step(30);
  // No game time passed during the first 120 frames, so the whole half second still lay ahead: 120
  // + 30 = 150.
  EXPECT_EQ(w->game, 150);
}

TEST_F(EngineTest, SecondsWaitResumesOnFirstFrameAtOrPastItsTime) {
  // 0.42 s at 1/60 s is 25.2 frames: the 26th frame is the first at or past it; 0.5 s is exact.
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  struct Case { float s; int frame; };
  // A wait of 0 seconds still gives up the current frame and resumes in the next one, hence 1.
  for (Case c : {Case{0.42f, 26}, Case{0.5f, 30}, Case{0.f, 1}}) {
    // The frame count runs on from case to case, so the result is measured from here.
    int start = Time::frameCount;
    int resumed = -1;
    struct Probe : Component {
      Routine Run(float s, int* out) { co_await WaitForSeconds(s); *out = Time::frameCount; }
    };
    auto* p = w->gameObject->AddComponent<Probe>();
    p->StartCoroutine(p->Run(c.s, &resumed));
    // Forty frames outlast the longest wait of 30. The routine has therefore written through its
    // pointer before the local variable it points to goes away.
    h.Step(40);
    EXPECT_EQ(resumed - start, c.frame) << c.s;
  }
}

class SelfStopper : public Component {
 public:
  int after = 0, other = 0;
  Routine Other() {
    for (;;) {
      co_await NextFrame();
      ++other;
    }
  }
  // Stopping all routines includes the one that is running. It is not cut off in the middle of a
  // step, so the first count is reached and the second is not.
  Routine Stopper() {
    co_await NextFrame();
    StopAllCoroutines();
    ++after;  // runs on to the next wait, then ends there
    co_await NextFrame();
    ++after;
  }
};

TEST_F(EngineTest, StopAllCoroutinesFromInsideARunningRoutine) {
  auto* s = GameObject::Create("S")->AddComponent<SelfStopper>();
  // Started first, so it is resumed first within each frame. In the opposite order the stop would
  // come before its first resume and leave other at 0.
  s->StartCoroutine(s->Other());
  s->StartCoroutine(s->Stopper());
  h.Step(5);
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(s->other, 1);  // resumed once in frame 1 before the stop came
  EXPECT_EQ(Scheduler::ActiveCount(), 0u);
}

TEST_F(EngineTest, StopCoroutineOfTheRunningRoutineIsSafe) {
  // The routine stops itself by its own handle. It must not be freed while its code is still
  // running, so it goes on to the next wait and ends there.
  struct C : Component {
    RoutineHandle self;
    int steps = 0;
    Routine Run() {
      co_await NextFrame();
      ++steps;
      StopCoroutine(self);
      co_await NextFrame();
      ++steps;
    }
  };
  auto* c = GameObject::Create("C")->AddComponent<C>();
  // The handle is assigned after Run has already reached its first wait. Run uses it only after
  // that wait, so it is set by then.
  c->self = c->StartCoroutine(c->Run());
  h.Step(4);
  EXPECT_EQ(c->steps, 1);
  EXPECT_EQ(Scheduler::ActiveCount(), 0u);
}

TEST_F(EngineTest, DeactivationEndsRoutinesOfTheObjectAndItsChildren) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", &parent->transform);
  auto* wp = parent->AddComponent<Waiter>();
  auto* wc = child->AddComponent<Waiter>();
  wp->StartCoroutine(wp->Frames());
  wc->StartCoroutine(wc->Frames());
  h.Step(2);
  // Hiding the parent ends the child's routine as well. Showing it again does not bring them back,
  // so both counts stay at 2 despite three more frames.
  parent->SetActive(false);
  h.Step(3);
  parent->SetActive(true);
  h.Step(3);
  EXPECT_EQ(wp->frames, 2);
  EXPECT_EQ(wc->frames, 2);
  EXPECT_EQ(Scheduler::ActiveCount(), 0u);
}

TEST_F(EngineTest, ExceptionEndsOnlyThatRoutine) {
  struct C : Component {
    int survivor = 0;
    // Throws only after a wait, so the exception rises while the frame loop resumes the routine
    // and not inside StartCoroutine.
    Routine Boom() {
      co_await NextFrame();
      throw std::runtime_error("boom");
    }
    Routine Survivor() {
      for (;;) {
        co_await NextFrame();
        ++survivor;
      }
    }
  };
  auto* c = GameObject::Create("C")->AddComponent<C>();
  c->StartCoroutine(c->Boom());
  c->StartCoroutine(c->Survivor());
  h.Step(3);
  EXPECT_EQ(c->survivor, 3);
  // The routine that threw is no longer counted, while its neighbour on the same component goes
  // on.
  EXPECT_EQ(Scheduler::ActiveCount(), 1u);
}

TEST_F(EngineTest, AwaitedRoutineRunsAtOnceAndParentResumesWhenItEnds) {
  struct C : Component {
    std::vector<std::string> log;
    Routine Child() {
      log.push_back("child0");
      co_await WaitForSeconds(0.1f);
      log.push_back("child1@" + std::to_string(Time::frameCount));
    }
    Routine Instant() {
      log.push_back("instant");
      co_return;
    }
    Routine Parent() {
      log.push_back("p0");
      co_await Child();
      log.push_back("p1@" + std::to_string(Time::frameCount));
      co_await Instant();
      log.push_back("p2");
      // The log never grows past a handful of entries, so this wait keeps the parent alive for the
      // count at the end.
      co_await WaitUntil([this] { return log.size() > 100; });
    }
  };
  auto* c = GameObject::Create("C")->AddComponent<C>();
  c->StartCoroutine(c->Parent());
  // No frame has run yet: starting the parent runs it and its awaited child up to the first real
  // wait.
  EXPECT_EQ(c->log, (std::vector<std::string>{"p0", "child0"}));
  h.Step(10);
  // 0.1 s is 6 frames at 1/60 s. The parent goes on in the same frame in which its child ends, and
  // a child that never waits costs no frame, so "p2" follows without a break.
  EXPECT_EQ(c->log, (std::vector<std::string>{"p0", "child0", "child1@6", "p1@6", "instant", "p2"}));
  EXPECT_EQ(Scheduler::ActiveCount(), 1u);  // the parent, waiting on its condition
}

TEST_F(EngineTest, RefIsTrueUntilTheEndOfTheFrameOfItsDestroy) {
  GameObject* obj = GameObject::Create("X");
  auto* comp = obj->AddComponent<Waiter>();
  Ref<GameObject> ro(obj);
  Ref<Waiter> rc(comp);
  // Destroys its target in frame 2 and looks at the reference straight away, within the same
  // update.
  struct Destroyer : Component {
    Ref<GameObject> target;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      if (target && Time::frameCount == 2) {
        Destroy(target.get());
        sawAliveAfterDestroy = static_cast<bool>(target);
      }
    }
  };
  auto* d = GameObject::Create("D")->AddComponent<Destroyer>();
  d->target = ro;
  h.Step(1);
  EXPECT_TRUE(ro && rc);
  h.Step(1);
  EXPECT_TRUE(d->sawAliveAfterDestroy);
  EXPECT_FALSE(ro);
  // The component goes together with its object, so a reference to it turns false without being
  // destroyed by name.
  EXPECT_FALSE(rc);
  EXPECT_EQ(rc.get(), nullptr);
  EXPECT_EQ(GameObject::Find("X"), nullptr);
}

TEST_F(EngineTest, InstantiateNamesCloneAndWakesAfterTheTemplateFilledIt) {
  // The start value of -1 tells an Awake that never ran apart from one that ran before the value
  // was filled in, which would see 0.
  struct Probe : Component {
    int value = 0, seenAtAwake = -1;
    void Awake() override { seenAtAwake = value; }
  };
  // The function fills each copy and may create children. Awake waits until it has returned, so
  // the probe sees 7.
  Template tpl{"Jewel", [](GameObject& o) {
                 o.AddComponent<Probe>()->value = 7;
                 GameObject::Create("Glow", &o.transform);
               }};
  GameObject* parent = GameObject::Create("Parent");
  GameObject* a = Instantiate(tpl, &parent->transform);
  GameObject* b = Instantiate(tpl, Vector3{2, 3, 0}, &parent->transform);
  EXPECT_EQ(a->name, "Jewel(Clone)");
  EXPECT_EQ(a->GetComponent<Probe>()->seenAtAwake, 7);
  EXPECT_EQ(parent->transform.childCount(), 2);
  EXPECT_EQ(parent->transform.GetChild(1)->gameObject, b);
  // The parent sits at the origin without scale or rotation, so this check does not tell world
  // from local coordinates.
  EXPECT_EQ(b->transform.position(), (Vector3{2, 3, 0}));
  EXPECT_NE(a->transform.Find("Glow"), nullptr);
}

// Gives the test a name for the base class's live pointer and counts set-ups and tear-downs. The
// counters are static because they have to outlive single instances.
class Keeper : public SingletonComponent<Keeper> {
 public:
  inline static Keeper*& instance = live;
  inline static int setUps = 0;
  inline static int teardowns = 0;

 protected:
  void AwakeInstance() override { ++setUps; }
  void OnDestroyInstance() override { ++teardowns; }
};

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndLaterCopiesRemoveThemselves) {
  // Static counters keep their values between runs in one process, so they start from zero here.
  Keeper::setUps = Keeper::teardowns = 0;
  // Both scenes build the same objects, so the second load makes another Keeper next to the one
  // that survived.
  auto build = [] {
    GameObject::Create("Keeper")->AddComponent<Keeper>();
    GameObject::Create("Scenery");
  };
  SceneManager::Register("One", build);
  SceneManager::Register("Two", build);
  h.LoadScene("One");
  Keeper* first = Keeper::instance;
  ASSERT_NE(first, nullptr);
  Ref<GameObject> scenery(GameObject::Find("Scenery"));
  SceneManager::LoadScene("Two");
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "One");  // loads at the end of the frame
  h.Step(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Two");
  // The reference still points at the first scene's object, which is gone. The look-up by name on
  // the next line finds the one the second scene built.
  EXPECT_FALSE(scenery);
  EXPECT_NE(GameObject::Find("Scenery"), nullptr);
  // One more frame lets the surplus copy leave before the roots are counted.
  h.Step(1);
  EXPECT_EQ(Keeper::instance, first);
  int keepers = 0;
  for (GameObject* r : GameObject::Roots()) keepers += r->name == "Keeper";
  EXPECT_EQ(keepers, 1);
  // The later copy neither set itself up nor, when removed, cleared the live pointer.
  EXPECT_EQ(Keeper::setUps, 1);
  // Only the live instance may run its tear-down hook. A count of 1 here would mean that the
  // surplus copy had run it too.
  EXPECT_EQ(Keeper::teardowns, 0);
  Destroy(first->gameObject);
  h.Step(1);
  EXPECT_EQ(Keeper::instance, nullptr);
  EXPECT_EQ(Keeper::teardowns, 1);
}

// A singleton type that this file never adds to an object, so its live pointer stays null.
class Absent : public SingletonComponent<Absent> {
 public:
  inline static Absent*& instance = live;
};

TEST_F(EngineTest, ANeededSingletonThatIsMissingIsReportedOnce) {
  std::vector<std::string> errors;
  // The listener refers to a local vector, so it is unset before the checks. The ASSERT below may
  // leave the function early and would otherwise keep a listener to a dead vector.
  Log::SetListener([&](Log::Level level, std::string_view text) {
    if (level == Log::Level::Error) errors.emplace_back(text);
  });
  EXPECT_EQ(Absent::instance, nullptr);  // an optional look-up stays quiet
  EXPECT_EQ(Absent::Need("the test"), nullptr);
  EXPECT_EQ(Absent::Need("the test"), nullptr);
  Log::SetListener(nullptr);
  // Need was called twice with the same text and must report once. The message has to name both
  // the missing type and who needed it.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Absent"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("the test"), std::string::npos) << errors[0];
}

TEST_F(EngineTest, LookUpsByNameTagChildAndType) {
  GameObject* root = GameObject::Create("Board");
  GameObject* cell = GameObject::Create("Cell", &root->transform);
  GameObject* fx = GameObject::Create("Effect", &cell->transform);
  fx->tag = "Fx";
  fx->AddComponent<Waiter>();
  EXPECT_EQ(GameObject::Find("Board/Cell/Effect"), fx);
  EXPECT_EQ(GameObject::FindWithTag("Fx"), fx);
  EXPECT_EQ(root->transform.GetChild(0)->gameObject, cell);
  EXPECT_EQ(root->GetComponentInChildren<Waiter>(), fx->GetComponent<Waiter>());
  // A hidden object is skipped by the look-up by name and by the default search in children. Only
  // the search called with true still reaches it.
  fx->SetActive(false);
  EXPECT_EQ(GameObject::Find("Effect"), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Waiter>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Waiter>(true), nullptr);
}

TEST_F(EngineTest, TransformWorldPositionThroughScaledRotatedParents) {
  GameObject* p = GameObject::Create("P");
  p->transform.localPosition = {1, 2, 0};
  p->transform.localScale = {2, 2, 1};
  p->transform.localRotationZ = 90.f;
  GameObject* c = GameObject::Create("C", &p->transform);
  c->transform.localPosition = {1, 0, -0.2f};
  // The child's (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by (1,
  // 2), which gives (1, 4). A z scale of 1 leaves -0.2 as it is.
  Vector3 w = c->transform.position();
  EXPECT_NEAR(w.x, 1.f, 1e-5);
  EXPECT_NEAR(w.y, 4.f, 1e-5);
  EXPECT_NEAR(w.z, -0.2f, 1e-5);
  // Takes a world position, so the parent's move, turn and scale must be undone to find the local
  // one.
  c->transform.SetPosition({5, 5, 0});
  EXPECT_NEAR(c->transform.position().x, 5.f, 1e-5);
  // Leaving the parent must keep the world position, so the local position has to be worked out
  // again.
  c->transform.SetParent(nullptr);
  EXPECT_NEAR(c->transform.position().y, 5.f, 1e-5);
  EXPECT_EQ(c->transform.parent(), nullptr);
}

TEST(RandomTest, SeededDrawsRepeatAndQueuedValuesComeFirst) {
  Random::InitState(42);
  std::vector<int> a;
  // The upper bound is excluded for integers: the draws are 0 to 5, as checked below.
  for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 6));
  Random::InitState(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 6), a[i]);
  for (int v : a) EXPECT_TRUE(v >= 0 && v < 6);
  // Queued values come back as they are: 5 is returned even for a range of 0 to 3. Integers and
  // floats wait in separate queues, so the float drawn in between does not disturb the second 5.
  Random::QueueInts({5, 5});
  Random::QueueFloats({0.25f});
  EXPECT_EQ(Random::Range(0, 3), 5);
  EXPECT_FLOAT_EQ(Random::value(), 0.25f);
  EXPECT_EQ(Random::Range(0, 3), 5);
  // An empty range gives its lower bound.
  EXPECT_EQ(Random::Range(4, 4), 4);
  float f = Random::Range(2.f, 3.f);
  EXPECT_TRUE(f >= 2.f && f <= 3.f);
  // Looks draw from their own generator.
  Random::InitState(42);
  Random::Decor().Next();
  // Seeded as before, the main generator still gives its first value, so the draw from Decor did
  // not advance it.
  EXPECT_EQ(Random::Range(0, 6), a[0]);
}

// The clock is driven by hand here, without a harness. One second is capped to 1/3 for the game
// but stays 1 unscaled, and 0.1 s at half speed gives 0.05.
TEST(ClockTest, DeltaIsCappedScaledAndSmoothed) {
  Time::Reset();
  Time::Advance(1.0);
  EXPECT_FLOAT_EQ(Time::deltaTime, 1.f / 3.f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.f);
  Time::timeScale = 0.5f;
  Time::Advance(0.1);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0.05f);
  // The smoothed value lies strictly between the latest step and the capped one before it, so it
  // neither jumps to the new step nor stays at the old.
  EXPECT_GT(Time::smoothDeltaTime, 0.05f);
  EXPECT_LT(Time::smoothDeltaTime, 1.f / 3.f);
  EXPECT_EQ(Time::frameCount, 2);
  // Real time adds up the raw steps, 1.0 + 0.1, without the cap or the scale.
  EXPECT_NEAR(Time::realtimeSinceStartup, 1.1, 1e-9);
  // The clock is global, so the half speed must not leak into the next test.
  Time::Reset();
}

}  // namespace

namespace {
// The block runs in a child process, where std::exit destroys static objects but not the locals of
// this function. A crash during that teardown would change the exit code, and the empty pattern
// accepts whatever is printed.
TEST(EngineExitTest, ObjectsLeftAtExitGoQuietly) {
  // A process may end with objects still in the scene; static teardown must not trip over them.
  EXPECT_EXIT(
      {
        GameObject* root = GameObject::Create("Left");
        GameObject::Create("Child", &root->transform)->AddComponent<Waiter>();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
}  // namespace

namespace {
TEST(EngineTickTest, ComponentsWithoutTicksStillStartAndLeave) {
  Harness h;
  // Overrides neither Update nor LateUpdate, so it is not marked as ticking. Start and OnDestroy
  // must work without that mark.
  struct Quiet : Component {
    int starts = 0, destroys = 0;
    void Start() override { ++starts; }
    void OnDestroy() override { ++destroys; }
  };
  struct Loud : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
  };
  GameObject* o = GameObject::Create("O");
  auto* q = o->AddComponent<Quiet>();
  auto* l = o->AddComponent<Loud>();
  EXPECT_FALSE(q->ticks_);
  EXPECT_TRUE(l->ticks_);
  h.Step(3);
  EXPECT_EQ(q->starts, 1);
  EXPECT_EQ(l->ticks, 3);
  // Kept outside the components, since their own counters cannot be read once the object is
  // destroyed.
  int destroys = 0;
  struct Probe : Component {
    int* out = nullptr;
    void OnDestroy() override { ++*out; }
  };
  o->AddComponent<Probe>()->out = &destroys;
  Destroy(o);
  h.Step(1);
  EXPECT_EQ(destroys, 1);
  EXPECT_EQ(GameObject::Find("O"), nullptr);
}
}  // namespace

namespace {
TEST(EngineTickTest, StartWaitsForActivationOrEnablingInAnyLaterFrame) {
  Harness h;
  // Start must come exactly once, whether the component was held back by a hidden object or by its
  // own switch.
  struct Starter : Component {
    int starts = 0;
    void Start() override { ++starts; }
  };
  GameObject* hidden = GameObject::Create("Hidden");
  // Hidden before the component is added, while the other one is switched off after it was added.
  // Start has to remember both.
  hidden->SetActive(false);
  auto* a = hidden->AddComponent<Starter>();
  auto* b = GameObject::Create("Off")->AddComponent<Starter>();
  b->SetEnabled(false);
  h.Step(5);  // quiet frames in between must not lose them
  EXPECT_EQ(a->starts + b->starts, 0);
  hidden->SetActive(true);
  h.Step(1);
  EXPECT_EQ(a->starts, 1);
  h.Step(5);
  b->SetEnabled(true);
  h.Step(1);
  EXPECT_EQ(b->starts, 1);
  // Extra frames after both have started, to catch a Start that runs twice.
  h.Step(3);
  EXPECT_EQ(a->starts + b->starts, 2);
}
}  // namespace

namespace {
// Each pass has its own list: types with one hook, the other or both keep creation order in
// each, through resting, rejoining, additions mid-pass and removals.
TEST(EngineTickTest, EachPassKeepsCreationOrderThroughRestsAndRemovals) {
  Harness h;
  // Static because member functions of a local struct cannot use the local variables of the
  // function around it. It outlives the test, hence the clear.
  static std::vector<std::string> log;
  log.clear();
  struct Early : Component {
    std::string tag;
    void Update() override { log.push_back("U" + tag); }
  };
  struct Late : Component {
    std::string tag;
    void LateUpdate() override { log.push_back("L" + tag); }
  };
  struct Both : Component {
    std::string tag;
    bool restNext = false;
    void Update() override {
      log.push_back("U" + tag);
      // Rests from inside its own update, after the log entry. "Ub" therefore still appears in
      // that frame while "Lb" does not.
      if (restNext) {
        restNext = false;
        RestTicks();
      }
    }
    void LateUpdate() override { log.push_back("L" + tag); }
  };
  // Adds a component in the middle of the update pass, and only once. It logs nothing itself, so
  // it never shows up in the expected order.
  struct Spawner : Component {
    bool spawn = false;
    void Update() override {
      if (!spawn) return;
      spawn = false;
      // Starts in the next frame's start step, then ticks in both passes.
      gameObject->AddComponent<Both>()->tag = "n";
    }
  };
  GameObject* o = GameObject::Create("O");
  auto* a = o->AddComponent<Early>();
  a->tag = "a";
  auto* b = o->AddComponent<Both>();
  b->tag = "b";
  auto* c = o->AddComponent<Late>();
  c->tag = "c";
  auto* s = o->AddComponent<Spawner>();
  auto* d = o->AddComponent<Both>();
  d->tag = "d";
  h.Step(1);
  // Each pass holds only the types that override its hook: c is missing from the updates and a
  // from the late updates.
  EXPECT_EQ(log, (std::vector<std::string>{"Ua", "Ub", "Ud", "Lb", "Lc", "Ld"}));

  // b rests from its update: out of the late pass too, until it rejoins in creation order.
  log.clear();
  b->restNext = true;
  s->spawn = true;
  h.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Ua", "Ub", "Ud", "Lc", "Ld"}));
  log.clear();
  b->RejoinTicks();
  h.Step(1);
  // The spawned component was created last, so it comes last in both passes. The rejoined b takes
  // its old place and does not go to the end.
  EXPECT_EQ(log, (std::vector<std::string>{"Ua", "Ub", "Ud", "Un", "Lb", "Lc", "Ld", "Ln"}));

  // A removed component leaves both lists; the rest keep their order after compaction.
  log.clear();
  // The frame in which d is removed is run and then cleared from the log, so only the frame after
  // it is compared.
  DestroyComponent(d);
  h.Step(1);
  log.clear();
  h.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Ua", "Ub", "Un", "Lb", "Lc", "Ln"}));
}
}  // namespace

namespace {
// However many rest and come back in one frame, in whatever order, twice over, switched off,
// hidden or removed meanwhile, both passes tick them in creation order from the next pass.
TEST(EngineTickTest, RejoiningInAnyNumberKeepsCreationOrder) {
  Harness h;
  static std::vector<int> log;
  struct Both : Component {
    int id = 0;
    void Update() override { log.push_back(id); }
    // The negative id marks the late pass, so one list of numbers shows both the pass and the
    // order. Ids start at 1 because 0 has no sign.
    void LateUpdate() override { log.push_back(-id); }
  };
  // None of these sizes is a multiple of 7, so the index (i * 7) % n below reaches each component
  // once. For 8 the order is 0, 7, 6, 5, 4, 3, 2, 1, and for 20 it begins 0, 7, 14, 1.
  for (int n : {1, 3, 8, 9, 20}) {
    SCOPED_TRACE(testing::Message() << n << " rejoining");
    std::vector<Both*> all;
    std::vector<GameObject*> objects;
    for (int i = 1; i <= n; ++i) {
      objects.push_back(GameObject::Create("O"));
      all.push_back(objects.back()->AddComponent<Both>());
      all.back()->id = i;
    }
    // One normal frame starts all components before any of them rests.
    h.Step(1);
    for (Both* b : all) b->RestTicks();
    // Back in a scrambled order, the last one twice.
    for (int i = 0; i < n; ++i) all[static_cast<size_t>((i * 7) % n)]->RejoinTicks();
    // Rejoining twice must not list the component twice, or its id would be logged twice in a
    // pass.
    all.back()->RejoinTicks();
    // With more than two objects, id 2 is switched off and id 3 is hidden after they rejoined.
    // Neither may tick until it is turned on again below.
    if (n > 2) {
      all[1]->SetEnabled(false);
      objects[2]->SetActive(false);
    }
    if (n > 4) Destroy(objects[4]);
    log.clear();
    h.Step(2);
    std::vector<int> want;
    for (int frame = 0; frame < 2; ++frame)
      for (int sign : {1, -1})
        for (int i = 1; i <= n; ++i)
          if (n <= 2 || (i != 2 && i != 3 && (n <= 4 || i != 5))) want.push_back(sign * i);
    EXPECT_EQ(log, want);
    // Switched on and shown again: back in their places.
    if (n > 2) {
      // These two left while rejoining was still pending. They must come back between their
      // neighbours and not behind the last id.
      all[1]->SetEnabled(true);
      objects[2]->SetActive(true);
      log.clear();
      h.Step(1);
      std::vector<int> back;
      for (int sign : {1, -1})
        for (int i = 1; i <= n; ++i)
          if (n <= 4 || i != 5) back.push_back(sign * i);
      EXPECT_EQ(log, back);
    }
    // The object at index 4 was already destroyed above for the larger sizes, so its pointer must
    // not be used again. The extra frame then clears the scene for the next size.
    for (size_t i = 0; i < objects.size(); ++i)
      if (n <= 4 || i != 4) Destroy(objects[i]);
    h.Step(1);
  }
}
}  // namespace

namespace {
// The passes tick a component only while its object is active in the hierarchy, whichever way
// that changes: its own switch, a parent's, a move under an inactive parent, or being added to
// an object already hidden.
TEST(EngineTickTest, TicksFollowActivityThroughParentsAndMoves) {
  Harness h;
  struct Counter : Component {
    int ticks = 0, late = 0;
    void Update() override { ++ticks; }
    void LateUpdate() override { ++late; }
  };
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", &root->transform);
  GameObject* other = GameObject::Create("Other");
  auto* c = child->AddComponent<Counter>();
  h.Step(1);
  // Runs one frame and compares the change in both counters, so each call checks a single state
  // whatever came before it.
  const auto step = [&](const char* what, bool ticks) {
    const int before = c->ticks, lateBefore = c->late;
    h.Step(1);
    EXPECT_EQ(c->ticks - before, ticks ? 1 : 0) << what;
    EXPECT_EQ(c->late - lateBefore, ticks ? 1 : 0) << what;
  };
  step("active", true);
  root->SetActive(false);
  step("parent off", false);
  // The object's own switch goes off while its parent is off too. Turning only the parent back on
  // must not make it tick.
  child->SetActive(false);
  root->SetActive(true);
  step("parent on, own switch off", false);
  child->SetActive(true);
  step("both on", true);
  other->SetActive(false);
  // The object's own switch stays on here: the new parent alone has to stop the ticks, and moving
  // back has to resume them.
  child->transform.SetParent(&other->transform);
  step("moved under a hidden parent", false);
  child->transform.SetParent(&root->transform);
  step("moved back", true);
  auto* late = GameObject::Create("Late", &other->transform)->AddComponent<Counter>();
  h.Step(2);
  EXPECT_EQ(late->ticks, 0) << "added under a hidden parent";
  other->SetActive(true);
  h.Step(2);
  // At least one and not an exact number, since the check is only that ticks begin within two
  // frames of showing it.
  EXPECT_GE(late->ticks, 1) << "shown";
}
}  // namespace

namespace {
// Switched-off and hidden components leave the tick lists and come back in creation order. A
// change made during a pass acts as if they had stayed listed: one placed after the component
// making the change ticks in that pass, one before it from the next, one added during the pass
// only from the next.
TEST(EngineTickTest, ShowingOrEnablingDuringAPassTicksByCreationOrder) {
  Harness h;
  static std::vector<std::string> log;
  struct Counter : Component {
    std::string tag;
    void Update() override { log.push_back("U" + tag); }
    void LateUpdate() override { log.push_back("L" + tag); }
  };
  // Runs a given action once, from inside one of the two passes. This is how the cases change
  // other components while a pass is under way.
  struct Switcher : Component {
    std::function<void()> early, late;
    void Update() override {
      log.push_back("Us");
      // The function is taken out of the member before it is called, so it runs in one frame only
      // and leaves the member empty.
      if (early) std::exchange(early, nullptr)();
    }
    void LateUpdate() override {
      log.push_back("Ls");
      if (late) std::exchange(late, nullptr)();
    }
  };
  // Objects are created in the order b, switcher, a. A change made by the switcher therefore meets
  // one component whose turn has passed and one whose turn is still to come.
  GameObject* before = GameObject::Create("Before");
  auto* b = before->AddComponent<Counter>();
  b->tag = "b";
  auto* s = GameObject::Create("Switcher")->AddComponent<Switcher>();
  GameObject* after = GameObject::Create("After");
  auto* a = after->AddComponent<Counter>();
  a->tag = "a";
  GameObject* spare = GameObject::Create("Spare");
  spare->SetActive(false);
  h.Step(1);
  using Log = std::vector<std::string>;
  // Uses both ways of stopping ticks: b is hidden through its object, a is switched off by itself.
  const auto hideBoth = [&] {
    before->SetActive(false);
    a->SetEnabled(false);
  };
  const auto showBoth = [&] {
    before->SetActive(true);
    a->SetEnabled(true);
  };
  // The frame log covers the frame in which the change is made, and next covers the one after it.
  // With startHidden, both components are already off when that frame begins.
  struct Case {
    const char* what;
    bool startHidden;
    std::function<void()> early, late;
    Log frame, next;
  };
  // The log of a frame in which everything ticks. When b is shown during the update pass, only
  // "Ub" is missing, because b's turn had gone by; its late tick still comes.
  const Log all = {"Ub", "Us", "Ua", "Lb", "Ls", "La"};
  const std::vector<Case> cases = {
      {"shown in the tick", true, showBoth, nullptr, {"Us", "Ua", "Lb", "Ls", "La"}, all},
      {"shown in the late tick", true, nullptr, showBoth, {"Us", "Ls", "La"}, all},
      {"hidden in the tick", false, hideBoth, nullptr, {"Ub", "Us", "Ls"}, {"Us", "Ls"}},
      {"hidden in the late tick", false, nullptr, hideBoth, {"Ub", "Us", "Ua", "Lb", "Ls"}, {"Us", "Ls"}},
      {"hidden and shown again in the tick", false, [&] { hideBoth(); showBoth(); }, nullptr, all, all},
      {"shown, hidden, shown in two passes", true, [&] { showBoth(); hideBoth(); }, showBoth,
       {"Us", "Ls", "La"}, all},
      {"added hidden and shown in the tick", false,
       [&] {
         spare->AddComponent<Counter>()->tag = "n";
         spare->SetActive(true);
       },
       nullptr, all, {"Ub", "Us", "Ua", "Un", "Lb", "Ls", "La", "Ln"}},
  };
  for (const Case& c : cases) {
    if (c.startHidden) hideBoth();
    h.Step(2);  // the lists compact in between
    // Clears what the settling frames logged, so the two comparisons below cover one frame each.
    log.clear();
    s->early = c.early;
    s->late = c.late;
    h.Step(1);
    EXPECT_EQ(log, c.frame) << c.what;
    log.clear();
    h.Step(1);
    EXPECT_EQ(log, c.next) << c.what;
    // Puts the scene back as it was: both components on, the added one removed and the spare
    // object hidden. The step lets the removal take effect before the next case.
    showBoth();
    if (Counter* n = spare->GetComponent<Counter>()) DestroyComponent(n);
    spare->SetActive(false);
    h.Step(1);
  }
}
}  // namespace
