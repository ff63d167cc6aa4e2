// The action table keys and pad buttons run: the newest live binding acts, an
// owner that unbinds or is destroyed hands the action back or leaves it unbound
// (never a call into a dead owner), a guard gates the action, and a name no
// device knows is refused when it is bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input_actions.h"
#include "tests/platform/log_lines.h"

namespace cb {
namespace {

struct InputActionsTest : ::testing::Test {
    Log log;
    InputActions actions{log};
    std::vector<std::string> calls;

    InputActions::Handler recording(const std::string& who) {
        return {[this, who] { calls.push_back(who + " press"); }, [this, who] { calls.push_back(who + " release"); }};
    }
};

TEST_F(InputActionsTest, TheNewestLiveOwnerActsAndAGoneOneHandsBack) {
    Object older;
    auto newer = std::make_unique<Object>();
    EXPECT_FALSE(actions.press(action::kHorn)) << "unbound: nothing acts";
    actions.bind(action::kHorn, older, recording("older"));
    actions.bind(action::kHorn, *newer, recording("newer"));
    actions.bind(action::kHorn, *newer, recording("newer again"));  // replaces its own binding
    EXPECT_TRUE(actions.press(action::kHorn));
    actions.release(action::kHorn);
    newer.reset();  // destroyed without unbinding
    EXPECT_TRUE(actions.press(action::kHorn));
    actions.unbind(older);
    EXPECT_FALSE(actions.press(action::kHorn));
    EXPECT_FALSE(actions.bound(action::kHorn));
    EXPECT_EQ(calls, (std::vector<std::string>{"newer again press", "newer again release", "older press"}));
}

TEST_F(InputActionsTest, AGuardedActionActsOnlyWhileItsGuardHolds) {
    Object owner;
    bool open = false;
    InputActions::Handler pan = recording("pan");
    pan.applies = [&open] { return open; };
    actions.bind(action::kMapLeft, owner, pan);
    EXPECT_TRUE(actions.bound(action::kMapLeft));
    EXPECT_FALSE(actions.press(action::kMapLeft)) << "a key passes the press on while the map is shut";
    open = true;
    EXPECT_TRUE(actions.press(action::kMapLeft));
    EXPECT_EQ(calls, (std::vector<std::string>{"pan press"}));
}

TEST_F(InputActionsTest, ANameNoDeviceKnowsIsRefusedWhenBound) {
    Object owner;
    test::LogLines lines(log);
    EXPECT_DEBUG_DEATH(actions.bind("throtle", owner, recording("typo")), "programmer error");
#ifdef NDEBUG
    ASSERT_FALSE(lines.lines().empty());
    EXPECT_EQ(lines.lines().back(), "INPUT: no action is called \"throtle\"; bind one of kGameActions");
    EXPECT_FALSE(actions.bound("throtle"));
#endif
}

}  // namespace
}  // namespace cb
