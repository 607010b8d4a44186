// The program's own settings file: the login pass word and where the file lives.

#include "app/operator_settings.h"

#include <gtest/gtest.h>

namespace qcx::app {
namespace {

// Blank or missing values and commented lines keep the default. Whitespace around the value, CR
// included, is trimmed, but inner spaces stay. Only the first '=' splits a line, so "a=b" is kept,
// and the last line wins. The explicit lengths 20 and 3 keep the embedded NUL part of the value.
TEST(OperatorSettingsTest, ReadsThePassWordAndKeepsTheDefaultOtherwise) {
    struct Case {
        std::string_view text;
        std::string_view passWord;
    };
    const Case cases[] = {
        {"", "tovik"},
        {"login_password = secret\n", "secret"},
        {"  login_password=with space inside \r\n", "with space inside"},
        {"# login_password = commented\n", "tovik"},
        {"login_password =\n", "tovik"}, // an empty pass word would open the login to anyone
        {"login_password\n", "tovik"},
        {"other = 1\nlogin_password = a=b\nlast", "a=b"},
        {"login_password = first\nlogin_password = second", "second"},
        {std::string_view("login_password = x\0y", 20), std::string_view("x\0y", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseOperatorSettings(c.text).loginPassWord, c.passWord) << c.text;
    }
}

// An absolute first argument is the base folder. A null or relative one falls back to the home
// folder's .config. With no usable base and no home there is no path.
TEST(OperatorSettingsTest, FileLivesInTheUsersConfigurationFolder) {
    EXPECT_EQ(operatorSettingsPath("/cfg", "/home/u"), "/cfg/qcx-service/settings.conf");
    EXPECT_EQ(operatorSettingsPath(nullptr, "/home/u"),
              "/home/u/.config/qcx-service/settings.conf");
    EXPECT_EQ(operatorSettingsPath("relative", "/home/u"),
              "/home/u/.config/qcx-service/settings.conf");
    EXPECT_EQ(operatorSettingsPath("", nullptr), std::nullopt);
}

} // namespace
} // namespace qcx::app
