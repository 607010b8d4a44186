#pragma once

#include "model/setting_search.h"
#include "ui/qt/core_to_window.h"
#include "ui/qt/field_mirror.h"
#include "ui/qt/field_widgets.h"
#include "ui/qt/window_to_core.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPushButton;
class QScrollArea;
class QTabBar;
class QTabWidget;

namespace qcx::ui::qt {

class HelpWindow;
class PageBuilder;
class TrendChart;

// The main window: every field of the model as a widget in its page and group, kept up to
// date from the mirror, with the operator's actions sent to the core as queued inputs.
class MainWindow final : public QMainWindow {
public:
    // `fields` is the model's state when the mirror was attached; `remoteNames` are the names
    // the setting search finds fields by besides their captions; the window keeps its size and
    // place in `stateFile` (none: it opens anew each time).
    MainWindow(const std::vector<model::Field>& fields, FieldMirror& mirror, WindowToCore& input,
               CoreToWindow& dialogs, const model::RemoteNames& remoteNames,
               std::optional<std::string> stateFile);
    ~MainWindow() override;

    // Applies the changes the mirror holds now; the window does so by itself, at most once
    // per frame.
    void applyChanges();
    // Time the last batch of changes took to apply, in nanoseconds.
    int64_t lastApplyNs() const { return lastApplyNs_; }

    QWidget* fieldWidget(std::string_view name) const;
    QWidget* fieldWidget(model::FieldId id) const;
    // Every field as the window shows it now, indexed by id.
    std::vector<model::Field> shownFields() const;

    // Closing while a firmware update runs asks the operator first; closing while Write
    // Config runs asks whether to wait for it, and the window then closes once it is through.
    // A stop signal asks neither: it waits for the write.
    void setAskBeforeClosing(bool ask) { askBeforeClosing_ = ask; }
    bool firmwareUpdateRunning() const;
    // The window has been closed and stays until the write under way is through.
    bool waitingForWrite() const { return closing_ == Closing::AfterWrite; }
    // Closes without waiting for a write under way (a second stop signal).
    void closeNow();
    TrendChart* trendChart() const { return chart_; }
    HelpWindow* helpWindow() const { return help_; }
    // The status area above the pages, which never scrolls, and the scrolling pages.
    QWidget* statusArea() const { return statusArea_; }
    QScrollArea* pageArea() const { return pageArea_; }

    // The main pages' tabs, which stay in view above the scrolling page.
    QTabBar* pageTabs() const { return pageTabs_; }

    // The size that shows the status area and a whole page without scroll bars.
    QSize wholePageSize() const;
    // Sizes and centres the window as it first opens on a screen with this available area.
    void placeOn(const QRect& available);
    // The window's frame as the window system reports it; assumed while it does not yet.
    QMargins frameExtents() const;
    // Moves the window, and shrinks it where it must, so that it and its frame lie on the screen.
    void pullOnScreen();
    // Shows the next (+1) or previous (-1) page of the main tabs, the focus on the page.
    void stepPage(int step);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFrame(PageBuilder& builder, const std::vector<model::Field>& fields);
    void addKeys();
    void showHelp();
    void clickIfEnabled(std::string_view button);
    void focusPageOf(QTabWidget* tabs);
    void fitTabsToCurrentPage(QTabWidget* tabs);
    void mirrorPageTabs();
    void pullOnScreen(const QMargins& frame);
    void connectInput(model::FieldId id);
    void apply(model::FieldId id, const model::Field& field);
    void syncTabs(model::FieldId tabControl, const model::Field& field);
    void scheduleApply();
    bool askToCloseDuringUpdate();
    bool askToWaitForWrite();
    void writeEnded();

    FieldMirror& mirror_;
    WindowToCore& input_;
    CoreToWindow& dialogs_;
    std::vector<FieldView> views_;
    std::unordered_map<std::string, model::FieldId> ids_;
    TrendChart* chart_ = nullptr;
    QWidget* statusArea_ = nullptr;
    QScrollArea* pageArea_ = nullptr;
    QTabWidget* mainTabs_ = nullptr;
    QTabBar* pageTabs_ = nullptr;
    HelpWindow* help_ = nullptr;
    bool syncingTabs_ = false;
    QTimer* applyTimer_ = nullptr;
    bool placed_ = false;
    bool askBeforeClosing_ = true;
    std::optional<std::string> stateFile_;
    enum class Closing { No, AfterWrite, Now };
    Closing closing_ = Closing::No;
    QElapsedTimer sinceApply_;
    int64_t lastApplyNs_ = 0;
};

} // namespace qcx::ui::qt
