// The technician's tools of the window on the simulated device: finding a setting with Ctrl+F
// and comparing the device with a configuration file before importing it.

#include "simulator/sim_device.h"
#include "ui/qt/setting_search_dialog.h"
#include "ui/qt/table_dialog.h"
#include "unit/files/temp_folder.h"
#include "window_fixture.h"

#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>

namespace qcx::test {
namespace {

class WindowTools : public WindowFixture {
protected:
    void SetUp() override {
        startProgram(true);
        ASSERT_TRUE(waitConnected());
    }

    ui::qt::SettingSearchDialog* openSearch() {
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
        return waitForVisible<ui::qt::SettingSearchDialog>("settingSearch");
    }

    // A picture of the widget beside the window's screenshots.
    static void saveShot(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("QCX_SCREENSHOT_DIR", QCX_SCREENSHOT_DIR);
        if (QDir().mkpath(folder)) {
            w.grab().save(folder + "/" + name);
        }
    }

    // Whether the widget lies within the visible part of every scroll area that holds it.
    static bool inView(QWidget* w) {
        if (!w->isVisible()) {
            return false;
        }
        for (QWidget* up = w->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                const QRect seen = scroll->viewport()->rect();
                const QRect at(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
                if (!seen.contains(at)) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(WindowTools, CtrlFFindsASettingOnAnotherPageAndBringsItIntoView) {
    window().resize(700, 420); // small enough that the page must scroll
    auto* search = openSearch();
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search->query(), "dac_adj_a1");
    ASSERT_EQ(search->hits()->count(), 1);
    saveShot(*search, "search.png");
    EXPECT_TRUE(search->hits()->item(0)->text().startsWith("Gain"));
    EXPECT_TRUE(search->hits()->item(0)->text().contains("Advanced > Analog Interfaces"));
    QTest::keyClick(search->query(), Qt::Key_Return);

    EXPECT_FALSE(search->isVisible());
    auto* tabs = widget<QTabWidget>("tabControl1");
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tabPage_Advanced");
    EXPECT_EQ(widget<QTabWidget>("tabControl_Expert")->currentWidget()->objectName(), "tab_DAC");
    QWidget* entry = widget("textBox_PAR_DAC_ADJ_A1");
    EXPECT_TRUE(processEventsUntil([&] { return inView(entry); }));
    EXPECT_NE(entry->parentWidget()->findChild<QFrame*>("settingHighlight"), nullptr);
    saveShot(window(), "search-hit.png");
    // The page switch reached the core, as the operator's own would.
    EXPECT_TRUE(processEventsUntil([&] {
        return onCore([](CoreInternals& c) {
                   const model::Field& t = c.fields.get("tabControl1");
                   return t.items.at(static_cast<size_t>(t.selectedIndex));
               }) == "tabPage_Advanced";
    }));
}

TEST_F(WindowTools, TheSearchLeavesOutServicePagesUntilTheLogin) {
    auto* search = openSearch();
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search->query(), "hw_sernr");
    EXPECT_EQ(search->hits()->count(), 1); // the Monitor page's serial number only
    search->close();

    logIn();
    search = openSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->query()->text(), "hw_sernr"); // kept, and searched again
    EXPECT_EQ(search->hits()->count(), 2);
}

TEST_F(WindowTools, ALongReadShowsItsProgressAndTakesTheLoginMeanwhile) {
    window().resize(1300, 500); // the whole status area in the picture
    ASSERT_TRUE(processEventsUntil([&] { return widget("button_ReadConfig")->isEnabled(); }));
    sim::SimFaults slow;
    slow.delayMs = 300; // a slow device: the read takes seconds
    program->simulator()->device().setFaults(slow);
    QTest::mouseClick(widget("button_ReadConfig"), Qt::LeftButton);
    ASSERT_TRUE(
        processEventsUntil([&] { return text("label_PassProgress").startsWith("Reading: "); }));

    logIn(); // takes effect between two transactions of the read
    EXPECT_TRUE(text("label_PassProgress").startsWith("Reading: "));
    saveShot(window(), "progress.png");
    program->simulator()->device().setFaults({});
    EXPECT_TRUE(processEventsUntil([&] { return text("label_PassProgress").isEmpty(); }));
}

TEST_F(WindowTools, CompareWithFileShowsTheDifferencesAndChangesNothing) {
    TempFolder dir;
    const std::string path = dir.file("other device.ini");
    TempFolder::write(path, "[SRV_PAR]\r\nlabel_PAR_QCX_CURRENT_ACT_AVG=99\r\n"
                            "label_PAR_VER_HW_SERNR=4711\r\nlabel_PAR_QCX_PID_KP=75\r\n");
    ASSERT_TRUE(waitForText("label_PAR_QCX_PID_KP", "25"));
    EXPECT_EQ(text("button_CompareConfig"), "Compare with file...");

    QTest::mouseClick(widget("button_CompareConfig"), Qt::LeftButton);
    auto* open = waitForVisible<QFileDialog>("openFileDialog_Ini");
    ASSERT_NE(open, nullptr);
    open->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    static_cast<QDialog*>(open)->done(QDialog::Accepted);

    auto* shown = waitForVisible<ui::qt::TableDialog>("tableDialog");
    ASSERT_NE(shown, nullptr);
    QTableWidget* table = shown->table();
    ASSERT_EQ(table->rowCount(), 3);
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c) {
            cells << table->item(r, c)->text();
        }
        return cells;
    };
    // What an import would change first, named as the window names it, the key on hover; the
    // settings it keeps next; the measurements folded away under their count.
    EXPECT_EQ(row(0), QStringList({"PID Kp [%/A]", "Operation", "25", "75", "yes"}));
    EXPECT_EQ(table->item(0, 0)->toolTip(), "label_PAR_QCX_PID_KP");
    EXPECT_EQ(row(1).mid(3), QStringList({"4711", "no: factory setting"}));
    EXPECT_EQ(row(2).mid(3), QStringList({"99", "no: display only"}));
    EXPECT_EQ(table->horizontalHeaderItem(4)->text(), "Import");
    EXPECT_FALSE(table->isRowHidden(1));
    EXPECT_TRUE(table->isRowHidden(2));
    auto* fold = shown->findChild<QPushButton*>("tableDialog_fold");
    ASSERT_NE(fold, nullptr);
    EXPECT_TRUE(fold->text().endsWith("1 measurement differs (not imported)"));
    fold->click();
    EXPECT_FALSE(table->isRowHidden(2));
    EXPECT_TRUE(shown->findChild<QLabel*>("tableDialog_summary")
                    ->text()
                    .startsWith("1 setting would change; 1 setting differs but would be kept; "
                                "1 measurement differs (not imported) (3 entries compared)"));
    EXPECT_TRUE(shown->windowTitle().endsWith("other device.ini"));

    // Nothing was imported: the entry is still empty, in the window and in the core.
    EXPECT_EQ(text("textBox_PAR_QCX_PID_KP"), "");
    EXPECT_EQ(onCore([](CoreInternals& c) { return c.fields.text("textBox_PAR_QCX_PID_KP"); }), "");

    saveShot(*shown, "compare.png");
}

} // namespace
} // namespace qcx::test
