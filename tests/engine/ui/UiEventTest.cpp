/*
 * Checks the order in which click and value events call their listeners and what remains after a
 * removal. Listeners append to a vector or raise a counter, so each Invoke leaves a trace that
 * shows who ran and when. Scene listeners and code listeners are kept apart, and only the latter
 * can be cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ClickEvent.h"
#include "engine/ui/ValueEvent.h"

using engine::ClickEvent;
using engine::ValueEvent;

namespace {

TEST(ClickEventTest, SceneListenersRunFirstAndSurviveRemoveAllListeners) {
    std::vector<std::string> calls;
    ClickEvent click;
    click.AddListener([&] { calls.push_back("code1"); });
    // Added between two code listeners to show that the kind comes first and the order of adding
    // counts only within a kind.
    click.AddSceneListener([&] { calls.push_back("scene1"); });
    click.AddListener([&] { calls.push_back("code2"); });
    click.AddSceneListener([&] { calls.push_back("scene2"); });
    click.AddListener(nullptr);  // an empty listener is not kept

    click.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene1", "scene2", "code1", "code2"}));
    EXPECT_EQ(click.CodeListenerCount(), 2u);

    ClickEvent copy = click;  // templates copy their events
    click.RemoveAllListeners();
    EXPECT_EQ(click.CodeListenerCount(), 0u);
    EXPECT_EQ(click.SceneListenerCount(), 2u);
    calls.clear();
    click.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene1", "scene2"}));
    calls.clear();
    copy.Invoke();
    EXPECT_EQ(calls.size(), 4u) << "the copy keeps its own listeners";
}

TEST(ClickEventTest, ListenersThatRewireTheEventTakeEffectNextTime) {
    ClickEvent click;
    int first = 0, added = 0;
    click.AddListener([&] {
        ++first;
        // Clears the list while it is being called, including the listener that is running. Invoke
        // must therefore not depend on the list staying unchanged.
        click.RemoveAllListeners();
        click.AddListener([&] { ++added; });
    });
    click.AddListener([&] { ++first; });  // still runs: it was there when Invoke began

    click.Invoke();
    // Both original listeners add one. The second Invoke finds only the new listener, so this
    // count stays at 2.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(added, 0);
    click.Invoke();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(added, 1);
}

TEST(ValueEventTest, HandsTheValueToSceneThenCodeListeners) {
    ValueEvent<std::string> changed;
    std::vector<std::string> seen;
    changed.AddListener([&](const std::string& s) { seen.push_back("code:" + s); });
    changed.AddSceneListener([&](const std::string& s) { seen.push_back("scene:" + s); });
    changed.Invoke("hi");
    // Leaves the scene listener alone, so "again" is recorded once.
    changed.RemoveAllListeners();
    changed.Invoke("again");
    EXPECT_EQ(seen, (std::vector<std::string>{"scene:hi", "code:hi", "scene:again"}));
}

}  // namespace
