// Finding a setting by caption, field name or remote name on the pages the window shows.

#include "app/login.h"
#include "model/setting_search.h"
#include "remote/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qcx::app {
namespace {

// The window's fields as the program shows them after loading: the service pages, the display
// page and the detail page of the GPIOs removed.
class SettingSearch : public testing::Test {
protected:
    SettingSearch() {
        for (auto [tabs, page] : {std::pair{"tabControl1", "tabPage_ZR"},
                                  {"tabControl1", "tabPage_Control"},
                                  {"tabControl1", "tabPage_Debug"},
                                  {"tabControl_Expert", "tabPage_Display"},
                                  {"tabControl_GPIO", "tabPage_GPIODetail"}}) {
            std::vector<std::string> items = fields.get(tabs).items;
            std::erase(items, page);
            fields.setItems(fields.id(tabs), items);
        }
    }

    std::vector<model::SettingHit> find(std::string_view query) {
        std::vector<model::Field> all;
        for (model::FieldId id = 0; id < fields.size(); ++id) {
            all.push_back(fields.get(id));
        }
        return model::findSettings(all, remote::remoteNamesByField(), query);
    }
    // The name of each hit's first field.
    std::vector<std::string> names(std::string_view query) {
        std::vector<std::string> out;
        for (const model::SettingHit& hit : find(query)) {
            out.push_back(fields.get(hit.field).name);
        }
        return out;
    }

    model::FieldModel fields;
};

TEST_F(SettingSearch, FindsACaptionWhateverTheCaseAndTellsWhereItIs) {
    const auto hits = find("kp");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(fields.get(hits[0].field).name, "label_PAR_QCX_PID_KP");
    EXPECT_EQ(hits[0].caption, fields.get("label_PAR_QCX_PID_KP").caption);
    EXPECT_TRUE(hits[0].place.starts_with("Operation > ")) << hits[0].place;
    EXPECT_EQ(hits[0].matched, "");
    // The row holds the entry beside the value.
    std::vector<std::string> row;
    for (model::FieldId id : hits[0].row) {
        row.push_back(fields.get(id).name);
    }
    EXPECT_EQ(row, (std::vector<std::string>{"label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP"}));
}

TEST_F(SettingSearch, FindsFieldNamesAndRemoteNamesAndSaysWhichMatched) {
    struct Case {
        std::string_view query;
        std::string_view firstField;
        std::string_view matched;
    };
    for (const Case& c : {
             Case{"textBox_PAR_QCX_PID_TI", "label_PAR_QCX_PID_TI", "textBox_PAR_QCX_PID_TI"},
             Case{"qcx measurement current calibration.offset", "label_PAR_QCX_CURRENT_CAL_A0",
                  "Advanced.Qcx Measurement.Current Calibration.Offset"},
             Case{"ACT_AVG voltage", "label_PAR_QCX_VOLTAGE_ACT_AVG",
                  "label_PAR_QCX_VOLTAGE_ACT_AVG"},
         }) {
        const auto hits = find(c.query);
        ASSERT_EQ(hits.size(), 1u) << c.query;
        EXPECT_EQ(fields.get(hits[0].field).name, c.firstField) << c.query;
        EXPECT_EQ(hits[0].matched, c.matched) << c.query;
    }
}

TEST_F(SettingSearch, EveryWordMustMatchAndNothingIsFoundForNothing) {
    EXPECT_TRUE(find("kp voltage").empty());
    EXPECT_TRUE(find("").empty());
    EXPECT_TRUE(find(" \t ").empty());
}

TEST_F(SettingSearch, LooksOnlyAtThePagesAndGroupsTheWindowShows) {
    // The factory serial number is on a service page; the Monitor page shows the device's.
    EXPECT_EQ(names("hw_sernr"), std::vector<std::string>{"labelM_PAR_VER_HW_SERNR"});
    EXPECT_TRUE(find("phase current").empty()); // a group hidden until login
    EXPECT_TRUE(find("default text").empty());  // the display page is never shown

    Login login(fields, "tovik");
    fields.setText("textBox_login", "tovik");
    login.button_login_Click();
    EXPECT_EQ(names("hw_sernr"),
              (std::vector<std::string>{"labelM_PAR_VER_HW_SERNR", "label_PAR_VER_HW_SERNR"}));
    EXPECT_EQ(find("phase current").size(), 3u);
    EXPECT_TRUE(find("default text").empty());
}

TEST_F(SettingSearch, FindsASwitchByItsText) {
    const auto hits = find("import calibration settings");
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(fields.get(hits[0].field).name, "checkBox_ImportExpertSettings_EXTT");
}

} // namespace
} // namespace qcx::app
