// What a technician meets first: the window's start size and place, the status area that stays
// above the scrolling pages, values that show when they are no longer live, keys that switch
// pages without touching a setting, hints on hover, and help.

#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "ui/qt/help_window.h"
#include "ui/qt/trend_chart.h"
#include "ui/qt/window_geometry.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <gmock/gmock.h>

#include <bit>

namespace qcx::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Each test starts and ends with no saved window state, so placement comes from the screen alone.
class WindowFirstLookTest : public WindowFixture {
protected:
    // A newcomer's window: nothing remembered, before and after.
    static void forgetGeometry() {
        // windowStatePath may be empty, in which case there is no file to remove.
        if (auto path = app::windowStatePath()) {
            QFile::remove(QString::fromStdString(*path));
        }
    }
    void SetUp() override { forgetGeometry(); }
    void TearDown() override {
        // The order matters: the window writes its geometry while closing, so the file is removed
        // only after the program is gone.
        WindowFixture::TearDown(); // closing the window saves its geometry
        program.reset();
        forgetGeometry();
    }
    void connect() {
        startProgram(true);
        ASSERT_TRUE(waitConnected());
    }
    QScrollArea* pages() { return window().pageArea(); }
    // A whole page is in view when neither scroll bar of the page area shows.
    bool scrollBarsShown() {
        return pages()->verticalScrollBar()->isVisible() ||
               pages()->horizontalScrollBar()->isVisible();
    }
    // Several rounds let layout and events that post further events run out.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }
    QTabWidget* mainTabs() { return widget<QTabWidget>("tabControl1"); }
    // Selects the tab with this caption, the last one if several match. The assertion fails when
    // none does.
    void showPage(const QString& caption) {
        QTabWidget* tabs = mainTabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption) {
                tabs->setCurrentIndex(i);
            }
        }
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), caption);
    }
    // Stale means the tooltip mentions the last reading and the text has the default palette's
    // disabled window-text colour.
    bool looksStale(std::string_view name) {
        QWidget* w = widget(name);
        return w->toolTip().contains("last reading at") &&
               w->palette().color(QPalette::WindowText) ==
                   QPalette().color(QPalette::Disabled, QPalette::WindowText);
    }
    // Reads the index the core holds, not the widget's, so it shows whether a choice reached the
    // core.
    int coreChoice(std::string_view name) {
        const std::string field(name);
        return onCore([&](CoreInternals& c) { return c.fields.get(field).selectedIndex; });
    }
};

// On each screen the frame must lie inside the available area and be centred to within 1 pixel.
// Only the 800×600 screen is too small for a whole page and needs scroll bars.
TEST_F(WindowFirstLookTest, OpensCentredWithAWholePageInViewBoundedByTheScreen) {
    connect();
    struct Screen {
        QRect available;
        bool wholePageFits;
    };
    for (const Screen& s :
         {Screen{QRect(0, 0, 1366, 768), true}, Screen{QRect(1920, 0, 1920, 1080), true},
          Screen{QRect(0, 0, 800, 600), false}}) {
        SCOPED_TRACE(s.available.width());
        window().placeOn(s.available);
        settle();
        const QRect placed = window().frameGeometry();
        EXPECT_TRUE(s.available.contains(placed));
        EXPECT_LE(std::abs(placed.center().x() - s.available.center().x()), 1);
        EXPECT_EQ(!scrollBarsShown(), s.wholePageFits);
        if (s.wholePageFits) {
            // The trend chart below the Monitor page's groups is in view, whole.
            ui::qt::TrendChart* chart = window().trendChart();
            // The chart's rectangle is mapped into viewport coordinates, so it counts as in view
            // only when all of it is visible.
            const QRect inView(chart->mapTo(pages()->viewport(), QPoint(0, 0)), chart->size());
            EXPECT_TRUE(pages()->viewport()->rect().contains(inView));
        }
    }
    // On a large screen the window is just as big as the largest page needs.
    window().placeOn(QRect(0, 0, 2560, 1440));
    settle();
    EXPECT_LT(window().width(), 2560);
    EXPECT_LT(window().height(), 1440);
    for (int i = 0; i < mainTabs()->count(); ++i) {
        mainTabs()->setCurrentIndex(i);
        settle();
        EXPECT_FALSE(scrollBarsShown()) << mainTabs()->tabText(i).toStdString();
    }
}

TEST_F(WindowFirstLookTest, StatusAreaStaysInViewWhileThePagesScroll) {
    connect();
    // 500 pixels of height forces the pages to scroll vertically.
    window().placeOn(QRect(0, 0, 800, 500));
    settle();
    QWidget* status = window().statusArea();
    for (std::string_view name :
         {"panel_connect", "label_status", "label_DriverStatus", "label_Bar_ActCurrent",
          "button_ReadConfig", "button_Reset", "textBox_login", "button_login"}) {
        EXPECT_TRUE(status->isAncestorOf(widget(name))) << name;
    }
    EXPECT_FALSE(pages()->isAncestorOf(status));
    // The page tabs too: the page in view stays named.
    QTabBar* tabs = window().pageTabs();
    EXPECT_FALSE(pages()->isAncestorOf(tabs));
    EXPECT_FALSE(mainTabs()->tabBar()->isVisible());
    ASSERT_EQ(tabs->count(), mainTabs()->count());
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_EQ(tabs->tabText(i), mainTabs()->tabText(i));
    }
    tabs->setCurrentIndex(1);
    EXPECT_EQ(mainTabs()->currentIndex(), 1);
    mainTabs()->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    const QPoint tabsBefore = tabs->mapTo(&window(), QPoint(0, 0));
    const QPoint before = status->mapTo(&window(), QPoint(0, 0));
    QScrollBar* bar = pages()->verticalScrollBar();
    // Without a scroll range the check that nothing moves would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(status->mapTo(&window(), QPoint(0, 0)), before);
    EXPECT_EQ(tabs->mapTo(&window(), QPoint(0, 0)), tabsBefore);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(tabs->isVisible());
}

TEST_F(WindowFirstLookTest, RemembersItsSizeAndPlaceAndPullsItBackOntoASmallerScreen) {
    struct Case {
        const char* what;
        QRect closedAt;
        bool fits;
    };
    // The test screen is 800 by 600; the window is at least 784 wide.
    for (const Case& c : {Case{"where it was", QRect(8, 50, 784, 400), true},
                          Case{"larger than the screen", QRect(0, 0, 1200, 900), false},
                          Case{"partly off the screen", QRect(300, 300, 784, 400), false}}) {
        // Each case runs a full cycle: connect, set the geometry, close (which saves it), stop,
        // then start a new program that restores it.
        SCOPED_TRACE(c.what);
        connect();
        window().setGeometry(c.closedAt);
        settle();
        window().close();
        program->stop();
        program.reset();
        startProgram(true);
        settle();
        // Pulled within the screen with its frame once the frame is known (here: assumed).
        const QRect available = window().screen()->availableGeometry();
        // The frame extents may arrive only after the window is shown, so the check waits until
        // the framed geometry fits the available area.
        EXPECT_TRUE(processEventsUntil([&] {
            return available.contains(window().geometry().marginsAdded(window().frameExtents()));
        }));
        // Only a geometry that already fitted must come back unchanged. The others are only
        // required to end up inside the screen.
        if (c.fits) {
            EXPECT_EQ(window().geometry(), c.closedAt);
        }
        window().close();
        program->stop();
        program.reset();
    }
}

TEST_F(WindowFirstLookTest, ValuesAreMarkedStaleWhileTheLinkIsDownAndLiveWithTheNextReading) {
    connect();
    // Waits until both a monitored value and a configuration value have real readings before stale
    // can be judged.
    ASSERT_TRUE(processEventsUntil(
        [&] { return text("label_PAR_MPWR") != "NA" && text("label_PAR_QCX_PID_KP") != "?"; }));
    const std::string_view values[] = {"label_PAR_MPWR",           "label_PAR_QCX_CURRENT_ACT_AVG",
                                       "label_Bar_ActCurrent",     "label_DriverStatus",
                                       "label_CurrentErrorNumber", "label_PAR_QCX_PID_KP"};
    for (std::string_view name : values) {
        EXPECT_FALSE(looksStale(name)) << name;
    }
    sim::SimFaults pulled;
    // A silent device stops answering, which takes the link down.
    pulled.silent = true;
    program->simulator()->device().setFaults(pulled);
    ASSERT_TRUE(processEventsUntil([&] { return looksStale("label_PAR_MPWR"); }));
    EXPECT_NE(text("label_status"), "Connected");
    for (std::string_view name : values) {
        EXPECT_TRUE(looksStale(name)) << name << " " << widget(name)->toolTip().toStdString();
    }
    // Clearing the faults lets the link return. Only two values are then waited on to look live,
    // each with its own wait.
    program->simulator()->device().setFaults({});
    ASSERT_TRUE(waitConnected());
    for (std::string_view name : {"label_PAR_MPWR", "label_Bar_ActCurrent"}) {
        EXPECT_TRUE(processEventsUntil([&] { return !looksStale(name); })) << name;
        EXPECT_THAT(widget(name)->toolTip().toStdString(), Not(HasSubstr("last reading")));
    }
}

TEST_F(WindowFirstLookTest, PageKeysSwitchPagesAndNeverChangeADropDown) {
    connect();
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    };
    // Ctrl+Tab and Ctrl+PageDown step forward. Ctrl+Shift+Backtab and Ctrl+PageUp step back; Qt
    // reports Shift+Tab as Backtab.
    const Key keys[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                        {Qt::Key_PageDown, Qt::ControlModifier, 1},
                        {Qt::Key_PageUp, Qt::ControlModifier, -1}};
    window().activateWindow();
    const std::string_view choice = "comboBox_PAR_QCX_ENABLE_SOURCE";
    for (const Key& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        // Each key starts from Operation with focus in the drop-down. The page must move by the
        // step, the drop-down must keep item 0, and focus must move to the new page.
        showPage("Operation");
        auto* box = widget<QComboBox>(choice);
        box->setFocus();
        const int page = mainTabs()->currentIndex();
        QTest::keyClick(box, k.key, k.modifiers);
        settle();
        EXPECT_EQ(mainTabs()->currentIndex(), page + k.step);
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), mainTabs()->currentWidget());
    }
    // A closed drop-down ignores the keys and the wheel that would step its item.
    showPage("Operation");
    auto* box = widget<QComboBox>(choice);
    box->setFocus();
    // These keys include E, which a QComboBox would otherwise use to jump to an item starting with
    // that letter.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_E}) {
        QTest::keyClick(box, key);
    }
    // An angle delta of -120 is one wheel notch downwards.
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    settle();
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(coreChoice(choice), 0);
    // Opened, its list takes the arrow keys: a deliberate choice reaches the core.
    box->showPopup();
    ASSERT_TRUE(processEventsUntil([&] { return box->view()->isVisible(); }));
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(processEventsUntil([&] { return coreChoice(choice) == 1; }));
}

TEST_F(WindowFirstLookTest, HoverShowsLimitsUnitRemoteNameAndWhatAPinkEntrySends) {
    connect();
    auto* entry = widget<QLineEdit>("textBox_PAR_QCX_PID_KP");
    ASSERT_TRUE(processEventsUntil([&] { return entry->toolTip().contains("Limits read"); }));
    EXPECT_THAT(entry->toolTip().toStdString(),
                HasSubstr("Limits read from the device: 0 to 1000 %/A"));
    EXPECT_THAT(entry->toolTip().toStdString(),
                HasSubstr("Remote name: Operation.Current Controller Settings.Kp"));
    EXPECT_THAT(widget("label_PAR_QCX_PID_KP")->toolTip().toStdString(), HasSubstr("0 to 1000"));
    // 5000 is above the limit of 1000, and the tooltip must say the clamped value that a write
    // would send.
    QTest::keyClicks(entry, "5000");
    EXPECT_TRUE(processEventsUntil(
        [&] { return entry->toolTip().contains("will be written as 1000 %/A"); }));
}

TEST_F(WindowFirstLookTest, HelpAndTheConfigKeysFollowTheButtons) {
    // Without a device the status shows the USB scan, and both config buttons stay disabled.
    startProgram(false); // no device: Read and Write Config are disabled
    ASSERT_TRUE(waitForText("label_status", "Scanning USB: ..."));
    window().activateWindow();
    ui::qt::HelpWindow* help = window().helpWindow();
    // F1 works from any focused widget, here the login box.
    QTest::keyClick(widget("textBox_login"), Qt::Key_F1);
    EXPECT_TRUE(help->isVisible());
    help->close();
    auto* helpButton = window().findChild<QPushButton*>("button_Help");
    ASSERT_NE(helpButton, nullptr);
    EXPECT_TRUE(window().statusArea()->isAncestorOf(helpButton));
    QTest::mouseClick(helpButton, Qt::LeftButton);
    EXPECT_TRUE(help->isVisible());
    help->close();

    // True once the core has seen a Read or Write Config request.
    auto requested = [&] {
        return onCore([](CoreInternals& c) {
            return c.requests.gbButton_ReadConfig_Clicked ||
                   c.requests.gbButton_WriteConfig_Clicked;
        });
    };
    ASSERT_FALSE(widget("button_ReadConfig")->isEnabled());
    // With the buttons disabled, Ctrl+R and Ctrl+W must set neither request.
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&window(), Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(requested()) << "a disabled button's key does nothing";
}

TEST_F(WindowFirstLookTest, CtrlRReadsTheConfigurationOfAConnectedDevice) {
    connect();
    ASSERT_TRUE(waitForText("label_PAR_QCX_PID_KP", "25"));
    // The device stores 0.75 as float bits. The test expects the label to change from 25 to 75
    // after the read.
    ASSERT_TRUE(
        program->simulator()->device().setParameter(0x00010107, 1, std::bit_cast<uint32_t>(0.75f)));
    ASSERT_TRUE(processEventsUntil([&] { return widget("button_ReadConfig")->isEnabled(); }));
    window().activateWindow();
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(waitForText("label_PAR_QCX_PID_KP", "75"));
}

// What a newcomer sees first, logged out on the Monitor page, on the two most common screens.
TEST_F(WindowFirstLookTest, ScreenshotsOfTheFirstLook) {
    connect();
    ASSERT_TRUE(processEventsUntil([&] { return text("label_PAR_MPWR") != "NA"; }));
    ASSERT_TRUE(
        processEventsUntil([&] { return window().trendChart()->history().samples().size() > 6; }));
    const QString folder = qEnvironmentVariable("QCX_SCREENSHOT_DIR", QCX_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    // For each screen size the window is placed, grabbed and painted at its placed position onto a
    // filled image the size of the screen, so the picture also shows where the window sits.
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        window().placeOn(QRect(QPoint(0, 0), screen));
        settle();
        const QString file =
            folder + QString("/first-look-%1x%2.png").arg(screen.width()).arg(screen.height());
        QImage shot(screen, QImage::Format_RGB32);
        shot.fill(QColor(40, 44, 52));
        QPainter painter(&shot);
        painter.drawPixmap(window().geometry().topLeft(), window().grab());
        painter.end();
        ASSERT_TRUE(shot.save(file)) << file.toStdString();
    }
}

} // namespace
} // namespace qcx::test
