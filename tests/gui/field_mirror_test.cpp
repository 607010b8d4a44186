// The mirror between the core's field model and the window: batching, and the operator's
// typing never overwritten by changes the core made before it saw that typing.

#include "model/field_model.h"
#include "ui/qt/core_to_window.h"
#include "ui/qt/field_mirror.h"
#include "ui/qt/main_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace qcx::test {
namespace {

using ui::qt::FieldMirror;

// Three changes to two fields give two entries, ordered by each field's first change and holding
// its latest text. The inputApplied call on kp is counted in kp's entry.
TEST(FieldMirrorTest, KeepsTheLatestStateOfEachFieldInFirstChangeOrder) {
    model::FieldModel model;
    FieldMirror mirror;
    int wakes = 0;
    mirror.setWake([&] { ++wakes; });
    mirror.attach(model);
    const model::FieldId status = model.id("label_status");
    const model::FieldId kp = model.id("label_PAR_QCX_PID_KP");
    model.setText(status, "one");
    model.setText(kp, "25");
    model.setText(status, "two");
    mirror.inputApplied(kp);
    EXPECT_EQ(wakes, 1) << "one wake per batch";

    const auto batch = mirror.take();
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0].id, status);
    EXPECT_EQ(batch[0].field.text, "two");
    EXPECT_EQ(batch[1].field.text, "25");
    EXPECT_EQ(batch[1].inputsApplied, 1);
    // take empties the pending batch, so a second take right away returns nothing.
    EXPECT_TRUE(mirror.take().empty());

    model.setText(status, "three");
    EXPECT_EQ(wakes, 2) << "a new batch wakes the window again";
    // With the wake cleared, later changes still queue but call nothing, so the count stays at 2.
    mirror.setWake(nullptr);
    model.setText(status, "four");
    EXPECT_EQ(wakes, 2);
}

// Settling with nothing pending wakes nothing. After a change and settling, the mirror reports
// settled and wakes a second time. take clears settled, and the next change starts a new batch
// with its own wake.
TEST(FieldMirrorTest, ASettledBatchWakesTheWindowOnceMore) {
    model::FieldModel model;
    FieldMirror mirror;
    int wakes = 0;
    mirror.setWake([&] { ++wakes; });
    mirror.attach(model);
    model.settle();
    EXPECT_EQ(wakes, 0) << "nothing to show";
    model.setText("label_status", "one");
    EXPECT_FALSE(mirror.settled());
    model.settle();
    model.settle();
    EXPECT_TRUE(mirror.settled());
    EXPECT_EQ(wakes, 2) << "the first change and the settling";
    mirror.take();
    EXPECT_FALSE(mirror.settled());
    model.setText("label_status", "two");
    EXPECT_EQ(wakes, 3);
}

// Records the operator's actions without delivering them: the test plays the core.
class HeldInput final : public ui::qt::WindowToCore {
public:
    // Only typed text and chosen indices are recorded. Every other action is dropped, and stopCore
    // reports false.
    void pressButton(model::FieldId) override {}
    void typeText(model::FieldId, std::string text) override { typed.push_back(std::move(text)); }
    void chooseItem(model::FieldId, int index) override { chosen.push_back(index); }
    void switchCheckBox(model::FieldId, bool) override {}
    void selectPage(model::FieldId, int) override {}
    void saveSupportBundle(std::string, std::function<void(std::optional<std::string>)>) override {}
    bool stopCore(std::function<void()>) override { return false; }
    void stopCoreNow() override {}
    std::vector<std::string> typed;
    std::vector<int> chosen;
};

class MirrorWindowTest : public testing::Test {
protected:
    // Members initialise in declaration order, so model and mirror exist before attach fills
    // `fields` and the window is built from them. Reordering the members would break this.
    MirrorWindowTest()
        : fields(mirror.attach(model)), window(fields, mirror, input, dialogs, {}, std::nullopt) {}

    model::FieldModel model;
    FieldMirror mirror;
    std::vector<model::Field> fields;
    HeldInput input;
    ui::qt::CoreToWindow dialogs;
    ui::qt::MainWindow window;
};

// keyClicks sends one typeText per key, "1" then "12". The core has applied only the first of the
// two, so the mirror must keep the widget's "12". The colour change is not typing and still shows
// as pink, QColor(255, 192, 192).
TEST_F(MirrorWindowTest, TypingInFlightIsNotOverwrittenByOlderCoreState) {
    auto* entry = qobject_cast<QLineEdit*>(window.fieldWidget("textBox_PAR_QCX_PID_KP"));
    ASSERT_NE(entry, nullptr);
    const model::FieldId id = model.id("textBox_PAR_QCX_PID_KP");
    QTest::keyClicks(entry, "12");
    ASSERT_EQ(input.typed, (std::vector<std::string>{"1", "12"}));

    // The core has applied the first key only, and marks the entry pink meanwhile.
    model.setText(id, "1");
    mirror.inputApplied(id);
    model.setBackColor(id, model::colors::Invalid);
    window.applyChanges();
    EXPECT_EQ(entry->text(), "12");
    EXPECT_EQ(entry->palette().color(QPalette::Base), QColor(255, 192, 192));

    // Once the core has the whole text, its own later changes show again.
    model.setText(id, "12");
    // This second inputApplied matches the second typed text, so nothing is in flight any more and
    // later core texts reach the widget.
    mirror.inputApplied(id);
    window.applyChanges();
    EXPECT_EQ(entry->text(), "12");
    model.setText(id, "7"); // for example an imported configuration
    window.applyChanges();
    EXPECT_EQ(entry->text(), "7");
}

// The operator's index 2 survives a change to the enabled state while in flight. Then 100 label
// updates collapse into one applyChanges, which shows only the last text.
TEST_F(MirrorWindowTest, ChoiceInFlightIsKeptAndChangesApplyInOneBatch) {
    auto* choice = qobject_cast<QComboBox*>(window.fieldWidget("comboBox_PAR_QCX_ENABLE_SOURCE"));
    ASSERT_NE(choice, nullptr);
    const model::FieldId id = model.id("comboBox_PAR_QCX_ENABLE_SOURCE");
    choice->setCurrentIndex(2);
    Q_EMIT choice->activated(2);
    ASSERT_EQ(input.chosen, std::vector<int>{2});
    model.setEnabled(id, false);
    window.applyChanges();
    EXPECT_EQ(choice->currentIndex(), 2);
    EXPECT_FALSE(choice->isEnabled());

    model.setSelectedIndex(id, 2);
    mirror.inputApplied(id);
    for (int i = 0; i < 100; ++i) {
        model.setText("label_status", std::to_string(i));
    }
    window.applyChanges();
    EXPECT_EQ(choice->currentIndex(), 2);
    EXPECT_EQ(qobject_cast<QLabel*>(window.fieldWidget("label_status"))->text(), "99");
}

TEST_F(MirrorWindowTest, ProgressBarShowsItsMaximumAndTheBusyStyle) {
    auto* bar = qobject_cast<QProgressBar*>(window.fieldWidget("progressBar_Bootloader"));
    ASSERT_NE(bar, nullptr);
    const model::FieldId id = model.id("progressBar_Bootloader");
    // The maximum is set before the value, so 300 fits under 400 instead of being clipped to the
    // old maximum.
    model.setProgressMaximum(id, 400);
    model.setProgress(id, 300);
    window.applyChanges();
    EXPECT_EQ(bar->maximum(), 400);
    EXPECT_EQ(bar->value(), 300) << "a value above the old maximum of 100 is not lost";
    // A QProgressBar whose maximum is 0 draws the busy animation. Clearing the marquee must
    // restore the stored maximum of 400.
    model.setProgressMarquee(id, true);
    window.applyChanges();
    EXPECT_EQ(bar->maximum(), 0) << "busy, without a fill level";
    model.setProgressMarquee(id, false);
    window.applyChanges();
    EXPECT_EQ(bar->maximum(), 400);
}

} // namespace
} // namespace qcx::test
