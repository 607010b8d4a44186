// How the console shows a field.
#include "ui/headless/console_fields.h"

#include <gtest/gtest.h>

namespace qcx::ui {
namespace {

TEST(ConsoleFields, ShowsKindStateCaptionAndEscapedText) {
    model::Field entry;
    entry.name = "textBox_PramID";
    entry.kind = model::FieldKind::TextBox;
    entry.caption = "Parameter ID";
    // The text holds a tab, a carriage return, a newline and a backslash, and each comes out as a
    // backslash pair, so the five tab-separated columns (name, kind word, state, caption, text)
    // stay on one line.
    entry.text = "10\t00\r\nx\\";
    EXPECT_EQ(describeField(entry),
              "textBox_PramID\tentry\tenabled\tParameter ID\t10\\t00\\r\\nx\\\\");

    model::Field check;
    check.name = "checkBox_ExportAllValuesToCSV";
    check.kind = model::FieldKind::CheckBox;
    check.checked = true;
    check.enabled = false;
    check.visible = false;
    // With no caption and no text, the line ends in two empty columns, and the state column lists
    // disabled, hidden and then the checked flag as on.
    EXPECT_EQ(describeField(check), "checkBox_ExportAllValuesToCSV\tcheck\tdisabled,hidden,on\t\t");

    model::Field choice;
    choice.name = "comboBox_X";
    choice.kind = model::FieldKind::ComboBox;
    // A selected index adds item=2 to the state column, after enabled.
    choice.selectedIndex = 2;
    choice.text = "Channel 2";
    EXPECT_EQ(describeField(choice), "comboBox_X\tchoice\tenabled,item=2\t\tChannel 2");
}

} // namespace
} // namespace qcx::ui
