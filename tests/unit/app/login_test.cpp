// The login: the pass word reveals the service pages and groups, once.

#include "app/login.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qcx::app {
namespace {

// Mimics load by removing the three service pages from tabControl1. It returns what remains, in
// its original order, as the baseline the tests compare against.
std::vector<std::string> startPages(model::FieldModel& m) {
    // As at load: the service pages are removed.
    std::vector<std::string> pages;
    for (const auto& p : m.get("tabControl1").items) {
        if (p != "tabPage_ZR" && p != "tabPage_Control" && p != "tabPage_Debug") {
            pages.push_back(p);
        }
    }
    m.setItems(m.id("tabControl1"), pages);
    return pages;
}

// The comparison is exact: a change of case, a leading or trailing space, an extra letter and an
// empty entry all fail. A failed try only empties the entry and leaves the login button enabled.
TEST(LoginTest, WrongPassWordsChangeNothingButEmptyTheEntry) {
    for (std::string_view typed : {"Tovik", " tovik", "tovik ", "", "tovikk", "TOVIK"}) {
        model::FieldModel m;
        const auto pages = startPages(m);
        Login login(m, "tovik");
        m.setText("textBox_login", typed);
        login.button_login_Click();
        EXPECT_EQ(m.text("textBox_login"), "") << typed;
        EXPECT_EQ(m.get("tabControl1").items, pages) << typed;
        EXPECT_FALSE(m.get("groupBoxLaserDiodeCharacteristics").visible);
        EXPECT_FALSE(login.LoginLevelZR());
        EXPECT_TRUE(m.enabled("button_login"));
    }
}

// The right word appends ZR, Control and Debug, in that order, after the remaining pages. It shows
// four groups and disables both the button and the entry.
TEST(LoginTest, PassWordAppendsTheServicePagesInOrderOnce) {
    model::FieldModel m;
    auto pages = startPages(m);
    Login login(m, "secret");
    m.setText("textBox_login", "secret");
    login.button_login_Click();
    pages.insert(pages.end(), {"tabPage_ZR", "tabPage_Control", "tabPage_Debug"});
    EXPECT_EQ(m.get("tabControl1").items, pages);
    for (auto group :
         {"groupBoxPowerStagePhaseMonitoring", "groupBoxPowerStageTemperatureMonitoring",
          "groupBoxLaserDiodeCharacteristics", "groupBox_SystemDebugValues"}) {
        EXPECT_TRUE(m.get(group).visible) << group;
    }
    EXPECT_TRUE(login.LoginLevelZR());
    EXPECT_FALSE(m.enabled("button_login"));
    EXPECT_FALSE(m.enabled("textBox_login"));
    EXPECT_EQ(m.text("textBox_login"), "");
    EXPECT_FALSE(m.get("tabControl_Expert").items.empty());
    const auto& expert = m.get("tabControl_Expert").items;
    // Exactly one tabPage_Display in tabControl_Expert shows that the login leaves the inner pages
    // unchanged.
    EXPECT_EQ(std::count(expert.begin(), expert.end(), "tabPage_Display"), 1)
        << "the login does not touch the inner pages";

    // A second login (through a remote or a stale press) adds nothing.
    m.setText("textBox_login", "secret");
    // The button is disabled but the click is still called, so a repeat must add no duplicate
    // pages.
    login.button_login_Click();
    EXPECT_EQ(m.get("tabControl1").items, pages);
}

} // namespace
} // namespace qcx::app
