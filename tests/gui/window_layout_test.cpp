// Every field of the model becomes one widget of its kind, in its page and group.

#include "model/field_model.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <map>

namespace qcx::test {
namespace {

using K = model::FieldKind;

// The tests only build the program and never start it, so the layout is checked as built, with no
// core running.
class WindowLayoutTest : public WindowFixture {};

// The widget class that stands for each kind of field.
const std::map<K, const char*> kWidgetClass = {
    {K::Label, "QLabel"},        {K::ComboBox, "QComboBox"},
    {K::CheckBox, "QCheckBox"},  {K::Button, "QPushButton"},
    {K::GroupBox, "QGroupBox"},  {K::TabControl, "QTabWidget"},
    {K::TabPage, "QWidget"},     {K::Panel, "QFrame"},
    {K::ListBox, "QListWidget"}, {K::ProgressBar, "QProgressBar"},
    {K::Picture, "QLabel"},      {K::LinkLabel, "QLabel"},
};

// The nearest holder of a widget that is itself a field's widget.
QString holderOf(QWidget* w, const model::FieldModel& model) {
    // The walk goes up the parent chain and skips parents whose object names are not fields. It
    // stops at the first field that is not the main window. A widget whose only field ancestor is
    // the window gets an empty string.
    for (QWidget* up = w->parentWidget(); up != nullptr; up = up->parentWidget()) {
        const std::string name = up->objectName().toStdString();
        if (model.contains(name) && model.get(name).kind != K::Window) {
            return up->objectName();
        }
    }
    return {};
}

TEST_F(WindowLayoutTest, EveryFieldHasOneWidgetOfItsKindInItsHolder) {
    buildProgram(false);
    const model::FieldModel model;
    // The loop visits every field id from 0 to size() - 1.
    for (model::FieldId id = 0; id < model.size(); ++id) {
        const model::Field& f = model.get(id);
        const QString name = QString::fromStdString(f.name);
        if (f.kind == K::Window) {
            continue; // the main window itself
        }
        const auto found = window().findChildren<QWidget*>(name);
        // Exactly one match means every field's object name is unique in the window. The ASSERT
        // ends the test at the first field that breaks this.
        ASSERT_EQ(found.size(), 1) << f.name;
        QWidget* w = found.front();
        if (f.kind == K::TextBox) {
            // Text boxes are missing from kWidgetClass because their class depends on the
            // MultiLine flag. A multi-line box must be a QPlainTextEdit and any other a QLineEdit.
            const char* cls = (f.flags & model::flags::MultiLine) ? "QPlainTextEdit" : "QLineEdit";
            EXPECT_STREQ(w->metaObject()->className(), cls) << f.name;
        } else {
            // at() throws for a kind missing from the map, so any new field kind needs an entry
            // there.
            EXPECT_STREQ(w->metaObject()->className(), kWidgetClass.at(f.kind)) << f.name;
        }
        // The nearest field holder must match the parent recorded in the model.
        EXPECT_EQ(holderOf(w, model), QString::fromStdString(f.parent)) << f.name;
    }
}

TEST_F(WindowLayoutTest, RowsShowTheirCaptionsBesideTheirFieldsUnderActualAndNew) {
    buildProgram(false);
    auto* group = widget<QGroupBox>("groupBox_CurrentControllerSettings");
    ASSERT_NE(group, nullptr);
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    ASSERT_NE(grid, nullptr);
    // Returns an empty string for an empty cell or for a cell whose widget is not a label.
    const auto cellText = [&](int row, int column) {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        return label ? label->text() : QString();
    };
    const auto cellName = [&](int row, int column) {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item && item->widget() ? item->widget()->objectName() : QString();
    };
    // Row 0 holds the column headers. Each later row has its caption in column 0, the current
    // value label in column 1 and the new-value entry in column 2.
    EXPECT_EQ(cellText(0, 1), "Actual");
    EXPECT_EQ(cellText(0, 2), "New");
    EXPECT_EQ(cellText(1, 0), "PID Kp [%/A]");
    EXPECT_EQ(cellName(1, 1), "label_PAR_QCX_PID_KP");
    EXPECT_EQ(cellName(1, 2), "textBox_PAR_QCX_PID_KP");
    EXPECT_EQ(cellText(4, 0), "Slope Limit [A/s]");
    EXPECT_EQ(cellName(4, 2), "textBox_PAR_QCX_NOM_SLOPE_LIMIT");

    // The GPIO grid: pin captions over their columns, each value column split in two.
    auto* gpio = qobject_cast<QGridLayout*>(widget("groupBox_GpioConfiguration")->layout());
    ASSERT_NE(gpio, nullptr);
    const auto gpioName = [&](int row, int column) {
        QLayoutItem* item = gpio->itemAtPosition(row, column);
        return item && item->widget() ? item->widget()->objectName() : QString();
    };
    EXPECT_EQ(gpioName(0, 1), "caption_GpioColumnFunction");
    // "label24" is the plain object name the GPIO layout uses for this caption widget.
    EXPECT_EQ(gpioName(0, 3), "label24"); // "IN" over the input states
    EXPECT_EQ(gpioName(0, 8), "caption_GpioColumnHardware");
    EXPECT_EQ(gpioName(2, 3), "label_PAR_PBC_GPIO1_InputState");
    // The pin number sets the row: GPIO1 sits in row 2, so GPIO n sits in row n + 1, which puts
    // GPIO10 in row 11.
    EXPECT_EQ(gpioName(11, 9), "comboBox_PAR_PBC_GPIO_HWCONF10");

    // A copy button sits between the display text and its entry; a row without one keeps
    // its choice in the entry column.
    auto* display = qobject_cast<QGridLayout*>(widget("groupBox_DisplayConfiguration")->layout());
    ASSERT_NE(display, nullptr);
    // -1 means not found. Scanning column 3 top to bottom, the last matching row wins.
    int copyRow = -1, modeRow = -1;
    for (int r = 0; r < display->rowCount(); ++r) {
        QLayoutItem* item = display->itemAtPosition(r, 3);
        const QString name = item && item->widget() ? item->widget()->objectName() : QString();
        copyRow = name == "textBox_PAR_DISP_DEF_TEXT1" ? r : copyRow;
        modeRow = name == "comboBox_PAR_DISP_ALT_MODE1" ? r : modeRow;
    }
    // A positive copyRow means the text entry sits below the header row. The mode choice must come
    // in a later row.
    EXPECT_GT(copyRow, 0);
    EXPECT_GT(modeRow, copyRow);
}

TEST_F(WindowLayoutTest, PagesKeepTheirReadingOrderInColumns) {
    buildProgram(false);
    // Sensor 1 in the left column, sensor 2 in the right, each top to bottom.
    QWidget* left = widget("groupBox_ExtTempSettings1");
    QWidget* below = widget("groupBox_ExtTempMeasurementLimits1");
    QWidget* right = widget("groupBox_ExtTempSettings2");
    // The window must be shown so the widgets become visible and get real geometry to compare.
    window().show();
    // Selecting the external temperature page makes its groups visible and lays them out.
    widget<QTabWidget>("tabControl1")->setCurrentWidget(widget("tabPage_TemperatureExt"));
    ASSERT_TRUE(waitUntil([&] { return left->isVisible(); }));
    // Positions are mapped to the window's origin. Left comes before right on x, both share the
    // same top, and the limits group sits below the settings group.
    EXPECT_LT(left->mapTo(&window(), QPoint()).x(), right->mapTo(&window(), QPoint()).x());
    EXPECT_EQ(left->mapTo(&window(), QPoint()).y(), right->mapTo(&window(), QPoint()).y());
    EXPECT_LT(left->mapTo(&window(), QPoint()).y(), below->mapTo(&window(), QPoint()).y());
}

} // namespace
} // namespace qcx::test
