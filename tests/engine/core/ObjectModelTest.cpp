/*
 * Checks the object model: component callbacks, deferred destruction, references, the transform
 * tree, templates and copies, lookup, messages and scene loads. Recorder components write each
 * callback to a journal shared through a global pointer, and Take returns and empties it, so an
 * expectation covers just what happened since the previous Take. Creation and enabling are
 * reported at once, while first-frame, frame and destroy callbacks need a Step. Destruction and
 * scene loads requested during a frame land at its end, which is why many tests check once before
 * and once after stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/SceneTestContext.h"

using engine::Component;
using engine::GameObject;
using engine::Ref;

namespace {

// A global, so that recorders copied by Instantiate or added in the middle of a frame reach the
// running test's journal without being handed it. The fixture sets it, and it must be set whenever
// a recorder can receive a callback.
std::vector<std::string>* journal = nullptr;

/// Writes every callback it receives to the journal as "<name>:<callback>".
class Recorder : public Component {
public:
    explicit Recorder(std::string name = "r") : tagName(std::move(name)) {}
    std::string tagName;
    // Makes the next frame add one more recorder to the same object. The flag is cleared before
    // the add, so this happens once per request.
    bool addLateComer = false;
    void OnCreated() override { Write("create"); }
    void OnEnabled() override { Write("enable"); }
    void OnFirstFrame() override { Write("first"); }
    void OnFrame() override {
        Write("frame");
        if (addLateComer) {
            addLateComer = false;
            Owner().Add<Recorder>("late");
        }
    }
    void OnDisabled() override { Write("disable"); }
    void OnDestroyed() override { Write("destroy"); }

private:
    void Write(const char* what) { journal->push_back(tagName + ":" + what); }
};

class ObjectModelTest : public testsupport::SceneTestContext {
protected:
    ObjectModelTest() { journal = &lines; }
    // `lines` belongs to this class and is destroyed before the base class and its engine. Without
    // the reset here, the last callbacks would write to a vector that no longer exists.
    ~ObjectModelTest() override {
        engine.reset();  // destroy callbacks still write to the journal
        journal = nullptr;
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

TEST_F(ObjectModelTest, CallbacksRunInLifecycleOrder) {
    GameObject* go = E().CreateObject("A");
    auto* a = go->Add<Recorder>("a");
    GameObject* inactive = E().CreateObject("B");
    inactive->SetActive(false);
    // Nothing is recorded for b yet: on an inactive object even the creation callback waits until
    // the object is first activated.
    auto* b = inactive->Add<Recorder>("b");
    b->SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"a:create", "a:enable"}));

    Step();
    EXPECT_EQ(Take(), (Lines{"a:first", "a:frame"}));

    inactive->SetActive(true);  // disabled component: creation only
    EXPECT_EQ(Take(), (Lines{"b:create"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"a:frame"}));

    b->SetEnabled(true);
    Step();
    // b:first comes before a:frame because first-frame callbacks run for all waiting components
    // before the frame callbacks begin.
    EXPECT_EQ(Take(), (Lines{"b:enable", "b:first", "a:frame", "b:frame"}));

    a->addLateComer = true;  // added during a frame: starts on the next one
    Step();
    EXPECT_EQ(Take(), (Lines{"a:frame", "late:create", "late:enable", "b:frame"}));
    Step();
    // The late recorder runs its frame after b although it shares an object with a, so frame order
    // here follows the order of arrival and not the object.
    EXPECT_EQ(Take(), (Lines{"late:first", "a:frame", "b:frame", "late:frame"}));

    go->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"a:disable", "late:disable"}));
    E().Destroy(go);
    E().Destroy(inactive);
    Step();
    // b still gets a frame because destruction waits for the end of it. The first object was
    // already inactive, so a and late are destroyed with no second disable, while b is disabled
    // first.
    EXPECT_EQ(Take(), (Lines{"b:frame", "a:destroy", "late:destroy", "b:disable", "b:destroy"}));
}

TEST_F(ObjectModelTest, DisabledAtCreationStillCreatesButNeverStarts) {
    GameObject* go = E().CreateObject("A");
    go->SetActive(false);
    auto* r = go->Add<Recorder>();
    r->SetEnabled(false);
    go->SetActive(true);
    Step(3);
    EXPECT_EQ(Take(), (Lines{"r:create"}));
}

TEST_F(ObjectModelTest, RefTellsEmptyFromMissingAndDestroyIsIdempotent) {
    Ref<GameObject> never;
    EXPECT_TRUE(never.IsEmpty());
    EXPECT_FALSE(never);

    GameObject* go = E().CreateObject("A");
    Ref<Recorder> comp = go->Add<Recorder>();
    Ref<GameObject> obj = go;
    E().Destroy(go);
    // The second request must not add a second pair of disable and destroy lines to the journal
    // checked below.
    E().Destroy(go);
    EXPECT_TRUE(obj) << "destroy takes effect at the end of the frame";
    Step();
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(obj.IsMissing());
    EXPECT_FALSE(obj.IsEmpty());
    EXPECT_EQ(Take(),
              (Lines{"r:create", "r:enable", "r:first", "r:frame", "r:disable", "r:destroy"}));
    E().Destroy(obj.Get());  // destroying a missing object is harmless
    Step();
}

TEST_F(ObjectModelTest, DestroyingAComponentLeavesItsObjectAndSiblings) {
    GameObject* go = E().CreateObject("A");
    Ref<Recorder> gone = go->Add<Recorder>("gone");
    Ref<Recorder> kept = go->Add<Recorder>("kept");
    Step();
    // Drops the create, enable and first-frame lines, so the next check sees only the frame in
    // which the component goes.
    Take();
    E().Destroy(gone.Get());
    EXPECT_TRUE(gone) << "until the end of the frame";
    Step();
    EXPECT_EQ(Take(), (Lines{"gone:frame", "kept:frame", "gone:disable", "gone:destroy"}));
    EXPECT_FALSE(gone);
    EXPECT_TRUE(kept);
    EXPECT_EQ(go->Components().size(), 1u);
    EXPECT_EQ(go->Get<Recorder>(), kept.Get());
    Step();
    EXPECT_EQ(Take(), (Lines{"kept:frame"}));
}

TEST_F(ObjectModelTest, DelayedDestroyWaitsScaledTime) {
    Ref<GameObject> obj = E().CreateObject("A");
    E().Destroy(obj.Get(), 0.5f);
    // The two calls add up to 0.49 s and then 0.51 s, one on each side of the 0.5 s delay.
    Simulate(0.49);
    EXPECT_TRUE(obj);
    Simulate(0.02);
    EXPECT_FALSE(obj);
}

/// Destroys or re-parents its object's children while walking them.
class ChildWalker : public Component {
public:
    void OnFrame() override {
        // A copy of the list, because SetParent(nullptr) takes the child out of the live one
        // during the loop. Destroyed children stay valid until the end of the frame, so the copied
        // pointers hold throughout.
        std::vector<engine::Transform*> children = Xform().Children();
        for (engine::Transform* child : children) {
            if (child->Owner().Name() == "move")
                child->SetParent(nullptr);
            else
                GetEngine().Destroy(&child->Owner());
        }
    }
};

TEST_F(ObjectModelTest, SetAsLastSiblingMovesAChildToTheEnd) {
    GameObject* parent = E().CreateObject("P");
    std::vector<GameObject*> kids;
    for (const char* name : {"a", "b", "c"})
        kids.push_back(E().CreateObject(name, &parent->transform));
    kids[0]->transform.SetLocalPosition({1, 2, 3});
    // Turns a, b, c into b, c, a; only the order may change, so the local position set above is
    // checked afterwards.
    kids[0]->transform.SetAsLastSibling();
    const auto& order = parent->transform.Children();
    EXPECT_EQ(order, (std::vector<engine::Transform*>{&kids[1]->transform, &kids[2]->transform,
                                                      &kids[0]->transform}));
    EXPECT_EQ(kids[0]->transform.LocalPosition(), (engine::Vec3{1, 2, 3}));
    parent->transform.SetAsLastSibling();  // a root has no siblings to pass
    EXPECT_EQ(parent->transform.Parent(), nullptr);
}

TEST_F(ObjectModelTest, ChangingChildListWhileWalkingIsSafe) {
    GameObject* parent = E().CreateObject("P");
    for (const char* name : {"x", "move", "y"}) E().CreateObject(name, &parent->transform);
    parent->Add<ChildWalker>();
    Step();
    // Both ways of leaving count: x and y were destroyed, and "move" lives on as a root.
    EXPECT_EQ(parent->transform.ChildCount(), 0);
    ASSERT_NE(E().Find("move"), nullptr);
    EXPECT_EQ(E().Find("move")->transform.Parent(), nullptr);
    EXPECT_EQ(E().Find("x"), nullptr);

    // Destroying a parent takes its children along.
    GameObject* p2 = E().CreateObject("P2");
    Ref<GameObject> child = E().CreateObject("c", &p2->transform);
    E().Destroy(p2);
    Step();
    EXPECT_FALSE(child);
}

TEST_F(ObjectModelTest, InstantiateCopiesTreeWithSuffixAndRunsCallbacksOnce) {
    GameObject* tmpl = E().assets.CreateTemplate("Coin");
    tmpl->SetTag("Stone");
    tmpl->SetLayer(4);
    tmpl->Add<Recorder>("coin");
    // Parenting under a template makes the child part of the template, so it is not updated
    // either.
    GameObject* child = E().CreateObject("Mesh", &tmpl->transform);
    child->transform.SetLocalPosition({0, 1, 0});
    EXPECT_TRUE(child->IsTemplate());
    Step();
    EXPECT_TRUE(Take().empty()) << "templates are never updated";

    GameObject* copy = E().Instantiate(*tmpl, engine::Vec3{5, 0, 0}, engine::Quat::Identity());
    EXPECT_EQ(copy->Name(), "Coin (Copy)");
    EXPECT_EQ(copy->Tag(), "Stone");
    EXPECT_EQ(copy->Layer(), 4);
    ASSERT_EQ(copy->transform.ChildCount(), 1);
    EXPECT_EQ(copy->transform.Child(0)->Owner().Name(), "Mesh");
    // The copy's position (5, 0, 0) plus the child's local (0, 1, 0).
    EXPECT_EQ(copy->transform.Child(0)->Position(), (engine::Vec3{5, 1, 0}));
    EXPECT_EQ(copy->Get<Recorder>()->tagName, "coin");
    EXPECT_NE(copy->Get<Recorder>(), tmpl->Get<Recorder>());
    // Only the copy reports here, and at once, before any Step; the template's own recorder has
    // never written a line.
    EXPECT_EQ(Take(), (Lines{"coin:create", "coin:enable"}));
    EXPECT_EQ(E().Instantiate(*copy)->Name(), "Coin (Copy) (Copy)");
}

TEST_F(ObjectModelTest, FindsByNamePathTagAndType) {
    GameObject* canvas = E().CreateObject("Canvas");
    GameObject* button = E().CreateObject("PauseButton", &canvas->transform);
    GameObject* hidden = E().CreateObject("Hidden", &canvas->transform);
    hidden->SetActive(false);
    button->SetTag("Player");
    button->Add<Recorder>()->SetEnabled(false);
    Take();

    // Paths start at a root and name every level, so "PauseButton" alone finds nothing although
    // Find, which goes by name at any depth, does. An inactive object at the end of a path is not
    // found.
    struct Case {
        const char* path;
        GameObject* expected;
    };
    for (const Case& c : {Case{"Canvas/PauseButton", button}, Case{"Canvas", canvas},
                          Case{"Canvas/Hidden", nullptr}, Case{"PauseButton", nullptr},
                          Case{"Canvas/PauseButton/None", nullptr}}) {
        EXPECT_EQ(E().FindPath(c.path), c.expected) << c.path;
    }
    EXPECT_EQ(E().Find("PauseButton"), button);
    EXPECT_EQ(E().Find("Hidden"), nullptr) << "finds see active objects only";
    EXPECT_EQ(E().FindWithTag("Player"), button);
    EXPECT_NE(E().FindFirst<Recorder>(), nullptr) << "disabled components are found";
    EXPECT_EQ(canvas->GetInChildren<Recorder>(), button->Get<Recorder>());
}

TEST_F(ObjectModelTest, MessagesReachEveryComponentIncludingDisabled) {
    struct Receiver : Component {
        int jumps = 0;
        // Binds the message name to a member function. The handler has to run on the component
        // that received the message, which the copy at the end of the test checks.
        Receiver() { Receive("OnJump", &Receiver::OnJump); }
        void OnJump() { ++jumps; }
    };
    GameObject* go = E().CreateObject("Runner");
    auto* a = go->Add<Receiver>();
    auto* b = go->Add<Receiver>();
    b->SetEnabled(false);
    EXPECT_TRUE(go->SendMessage("OnJump"));
    EXPECT_FALSE(go->SendMessage("OnFly")) << "a message with no receiver is dropped";
    EXPECT_EQ(a->jumps, 1);
    EXPECT_EQ(b->jumps, 1);
    // The copy is made after the first message and so starts with jumps at 1. Its own message
    // brings it to 2, while a stays at 1; a handler still bound to the original would have raised
    // a instead.
    auto* copy = E().Instantiate(*go)->Get<Receiver>();
    copy->Owner().SendMessage("OnJump");
    EXPECT_EQ(copy->jumps, 2) << "a copy's receivers call the copy";
    EXPECT_EQ(a->jumps, 1);
}

TEST_F(ObjectModelTest, QueuedSceneLoadKeepsSurvivors) {
    int builds = 0;
    E().RegisterScene(0, "Home", [&](engine::Engine& e) {
        ++builds;
        e.CreateObject("HomeThing");
    });
    E().RegisterScene(1, "Run", [](engine::Engine& e) { e.CreateObject("RunThing"); });
    // Builds the scene immediately, unlike LoadScene, so HomeThing can be looked up without a
    // Step.
    E().LoadSceneNow(0);
    Ref<GameObject> keeper = E().CreateObject("Leaderboard");
    Ref<GameObject> homeThing = E().Find("HomeThing");
    E().KeepAcrossLoads(keeper.Get());

    E().LoadScene(1);
    EXPECT_EQ(E().ActiveSceneIndex(), 0) << "a load is queued to the end of the frame";
    Step();
    EXPECT_EQ(E().ActiveSceneIndex(), 1);
    EXPECT_FALSE(homeThing);
    EXPECT_TRUE(keeper);
    EXPECT_NE(E().Find("RunThing"), nullptr);
    EXPECT_EQ(E().Find("Leaderboard"), keeper.Get());

    E().LoadScene(0);
    Step();
    // One build from LoadSceneNow and one from the return to scene 0, so a scene is built afresh
    // on each load.
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(E().Find("RunThing"), nullptr);

    // No scene is registered under 7; the error is logged by the call itself, without waiting for
    // the end of the frame.
    E().LoadScene(7);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "scene 7"));
}

TEST_F(ObjectModelTest, TransformEulerOrderIsZThenXThenYAboutWorldAxes) {
    // (90, 90, 0): x first tips forward down to -y, then y turns nothing of a vertical axis.
    struct Case {
        engine::Vec3 euler, local, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  // up -> +z by x, then +z -> +x by y
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  // z first: +x -> +y, y leaves +y alone
    };
    for (const Case& c : cases) {
        engine::Vec3 got = engine::Quat::Euler(c.euler) * c.local;
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
        // Compares rotations, not angles, since different Euler angles can describe the same
        // rotation, as when x is 90 degrees. The trip through EulerAngles must only lead back to
        // the same orientation.
        engine::Quat back = engine::Quat::Euler(engine::Quat::Euler(c.euler).EulerAngles());
        EXPECT_LT(engine::AngleBetween(back, engine::Quat::Euler(c.euler)), 0.01f);
    }

    GameObject* parent = E().CreateObject("P");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEuler({0, 90, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    GameObject* child = E().CreateObject("C");
    child->transform.SetPosition({10, 0, 4});
    // Passing true keeps the child's place in the world, so its local values must be worked out
    // again. It lies 4 along world z from the parent. Turned 90 degrees about y, the parent has
    // its x axis along world -z, which gives -4, and its scale of 2 halves that to -2. The world
    // scale stays 1.
    child->transform.SetParent(&parent->transform, true);
    EXPECT_NEAR(child->transform.Position().z, 4, 1e-5f);
    EXPECT_NEAR(child->transform.LocalPosition().x, -2, 1e-5f);
    EXPECT_NEAR(child->transform.LossyScale().x, 1, 1e-5f);
}

}  // namespace
