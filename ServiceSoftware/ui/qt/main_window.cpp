#include "ui/qt/main_window.h"

#include "model/chart_series.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/help_window.h"
#include "ui/qt/page_builder.h"
#include "ui/qt/page_keys.h"
#include "ui/qt/setting_search_dialog.h"
#include "ui/qt/trend_chart.h"
#include "ui/qt/window_geometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace qcx::ui::qt {

using K = model::FieldKind;

namespace {
// A service cycle's changes are shown together, at once after a quiet spell and at most five
// times a second while the readings stream in: more often nobody can read them, and painting
// them costs more than the cycles that read them. Changes the core has not settled yet (a long
// read, an operator's action) are shown a little later, in groups, as a cycle spreads its
// changes over its transactions.
constexpr int kMinApplyGapMs = 200;
constexpr int kUnsettledMs = 100;
} // namespace

MainWindow::MainWindow(const std::vector<model::Field>& fields, FieldMirror& mirror,
                       WindowToCore& input, CoreToWindow& dialogs,
                       const model::RemoteNames& remoteNames, std::optional<std::string> stateFile)
    : mirror_(mirror), input_(input), dialogs_(dialogs), stateFile_(std::move(stateFile)) {
    setObjectName("Form1");
    setWindowIcon(appIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    help_ = new HelpWindow(this);

    PageBuilder builder(fields, views_);
    for (model::FieldId id = 0; id < fields.size(); ++id) {
        ids_.emplace(fields[id].name, id);
    }
    setCentralWidget(buildFrame(builder, fields));
    addKeys();

    for (model::FieldId id = 0; id < fields.size(); ++id) {
        apply(id, fields[id]);
        connectInput(id);
    }
    dialogs_.attach(this);
    sinceApply_.start();
    applyTimer_ = new QTimer(this);
    applyTimer_->setSingleShot(true);
    connect(applyTimer_, &QTimer::timeout, this, &MainWindow::applyChanges);
    mirror_.setWake([this] {
        QMetaObject::invokeMethod(
            this, [this] { scheduleApply(); }, Qt::QueuedConnection);
    });
    installSettingSearch(*this, remoteNames);
}

MainWindow::~MainWindow() {
    mirror_.setWake(nullptr);
    dialogs_.shutDown();
}

QWidget* MainWindow::buildFrame(PageBuilder& builder, const std::vector<model::Field>& fields) {
    // The status area on top, the buttons and the login below it: both stay in view while the
    // pages below them scroll.
    auto* status = new QHBoxLayout;
    auto* actions = new QHBoxLayout;
    for (model::FieldId id : builder.topLevel()) {
        const model::FieldKind kind = fields[id].kind;
        QWidget* w = views_[id].widget;
        if (w == nullptr) {
            continue;
        }
        switch (kind) {
        case K::TabControl:
            mainTabs_ = static_cast<QTabWidget*>(w);
            for (model::FieldId page : builder.children(id)) {
                builder.fillPage(page);
                mainTabs_->addTab(views_[page].widget, QString());
            }
            break;
        case K::Button:
            w->setSizePolicy(QSizePolicy::Preferred, w->sizePolicy().verticalPolicy());
            actions->addWidget(w);
            break;
        case K::TextBox:
            actions->addStretch(1);
            actions->addWidget(w);
            break;
        default:
            // Each value takes the width its text needs where there is room, and the values
            // share the room left, the captions keeping theirs: a long status such as a
            // communication error is shown whole.
            if (kind == K::Label && w->minimumWidth() == 0) {
                w->setSizePolicy(QSizePolicy::Maximum, w->sizePolicy().verticalPolicy());
            }
            status->addWidget(w);
            break;
        }
    }
    auto* help = new FieldButton(tr("Help"));
    help->setSizePolicy(QSizePolicy::Preferred, help->sizePolicy().verticalPolicy());
    help->setObjectName("button_Help");
    help->setToolTip(tr("Help (F1)"));
    connect(help, &QPushButton::clicked, this, &MainWindow::showHelp);
    actions->addWidget(help);

    statusArea_ = new QWidget;
    statusArea_->setObjectName("statusArea");
    auto* top = new QVBoxLayout(statusArea_);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(status);
    top->addLayout(actions);

    // The main tabs stand above the scrolling page, so that the page in view is always named;
    // the tab control's own tabs are hidden and follow these.
    if (mainTabs_ != nullptr) {
        pageTabs_ = new QTabBar;
        pageTabs_->setObjectName("pageTabs");
        pageTabs_->setExpanding(false);
        pageTabs_->setFocusPolicy(Qt::TabFocus);
        mainTabs_->tabBar()->hide();
        connect(pageTabs_, &QTabBar::currentChanged, this, [this](int index) {
            if (index >= 0 && index < mainTabs_->count()) {
                mainTabs_->setCurrentIndex(index);
            }
        });
        connect(mainTabs_, &QTabWidget::currentChanged, this, [this] { mirrorPageTabs(); });
    }

    pageArea_ = new QScrollArea;
    pageArea_->setObjectName("pageArea");
    pageArea_->setWidgetResizable(true);
    pageArea_->setFrameShape(QFrame::NoFrame);
    if (mainTabs_ != nullptr) {
        pageArea_->setWidget(mainTabs_);
    }
    if (auto page = builder.find(model::kChartPage)) {
        chart_ = new TrendChart;
        static_cast<QBoxLayout*>(views_[*page].widget->layout())->addWidget(chart_, 1);
    }
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(statusArea_);
    if (pageTabs_ != nullptr) {
        layout->addWidget(pageTabs_);
        layout->addSpacing(-layout->spacing()); // the tabs sit on the page they name
    }
    layout->addWidget(pageArea_, 1);
    return content;
}

void MainWindow::addKeys() {
    auto* pageKeys = new PageKeys(*this, [this](int step) { stepPage(step); });
    pageKeys->setParent(this);
    auto add = [this](QKeySequence keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    add(QKeySequence(Qt::Key_F1), [this] { showHelp(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { clickIfEnabled("button_ReadConfig"); });
    add(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { clickIfEnabled("button_WriteConfig"); });
}

void MainWindow::showHelp() {
    help_->show();
    help_->raise();
    help_->activateWindow();
}

// A key runs a button's action only when the button itself could be clicked.
void MainWindow::clickIfEnabled(std::string_view name) {
    auto* button = qobject_cast<QPushButton*>(fieldWidget(name));
    if (button != nullptr && button->isEnabled() && button->isVisible()) {
        button->click();
    }
}

void MainWindow::stepPage(int step) {
    if (mainTabs_ == nullptr || mainTabs_->count() == 0) {
        return;
    }
    const int count = mainTabs_->count();
    mainTabs_->setCurrentIndex((mainTabs_->currentIndex() + step + count) % count);
    focusPageOf(mainTabs_);
}

// A tab control as high as the page it shows, not as its highest page: a short page needs no
// scroll bar because another is long.
void MainWindow::fitTabsToCurrentPage(QTabWidget* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        const auto policy =
            i == tabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        page->setSizePolicy(policy, policy);
    }
    tabs->updateGeometry();
}

void MainWindow::mirrorPageTabs() {
    if (pageTabs_ == nullptr) {
        return;
    }
    const QSignalBlocker quiet(pageTabs_);
    while (pageTabs_->count() > mainTabs_->count()) {
        pageTabs_->removeTab(pageTabs_->count() - 1);
    }
    for (int i = 0; i < mainTabs_->count(); ++i) {
        if (i == pageTabs_->count()) {
            pageTabs_->addTab(mainTabs_->tabText(i));
        } else if (pageTabs_->tabText(i) != mainTabs_->tabText(i)) {
            pageTabs_->setTabText(i, mainTabs_->tabText(i));
        }
    }
    pageTabs_->setCurrentIndex(mainTabs_->currentIndex());
}

// The page takes the focus, so that no drop-down on it holds a key meant for something else.
void MainWindow::focusPageOf(QTabWidget* tabs) {
    if (QWidget* page = tabs->currentWidget()) {
        page->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* MainWindow::fieldWidget(std::string_view name) const {
    auto it = ids_.find(std::string(name));
    return it == ids_.end() ? nullptr : views_[it->second].widget;
}

QWidget* MainWindow::fieldWidget(model::FieldId id) const {
    return id < views_.size() ? views_[id].widget : nullptr;
}

std::vector<model::Field> MainWindow::shownFields() const {
    std::vector<model::Field> fields;
    fields.reserve(views_.size());
    for (const FieldView& view : views_) {
        fields.push_back(view.shown);
    }
    return fields;
}

void MainWindow::connectInput(model::FieldId id) {
    QWidget* w = views_[id].widget;
    FieldView* view = &views_[id];
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        connect(edit, &QLineEdit::textEdited, this, [this, id, view](const QString& text) {
            ++view->pendingInputs;
            input_.typeText(id, text.toStdString());
        });
        if (auto button = ids_.find(view->shown.submitButton); button != ids_.end()) {
            connect(edit, &QLineEdit::returnPressed, this,
                    [this, button = button->second] { input_.pressButton(button); });
        }
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        connect(box, &QComboBox::activated, this, [this, id, view](int index) {
            ++view->pendingInputs;
            input_.chooseItem(id, index);
        });
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        connect(check, &QCheckBox::clicked, this, [this, id, view](bool on) {
            ++view->pendingInputs;
            input_.switchCheckBox(id, on);
        });
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        connect(button, &QPushButton::clicked, this, [this, id] { input_.pressButton(id); });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        fitTabsToCurrentPage(tabs);
        connect(tabs, &QTabWidget::currentChanged, this, [this, id, view, tabs](int index) {
            fitTabsToCurrentPage(tabs);
            // Switching pages hands the focus to the new page's first widget; a drop-down
            // would then take the next key as a choice.
            QWidget* focus = QApplication::focusWidget();
            if (focus != nullptr && tabs->isAncestorOf(focus) && focus != tabs->tabBar()) {
                focusPageOf(tabs);
            }
            if (!syncingTabs_ && index >= 0) {
                ++view->pendingInputs;
                input_.selectPage(id, index);
            }
        });
    } else if (view->shown.kind == K::LinkLabel) {
        connect(static_cast<QLabel*>(w), &QLabel::linkActivated, this, &MainWindow::showHelp);
    }
}

void MainWindow::syncTabs(model::FieldId tabControl, const model::Field& field) {
    auto* tabs = static_cast<QTabWidget*>(views_[tabControl].widget);
    std::vector<model::FieldId> wanted;
    for (const std::string& pageName : field.items) {
        auto it = ids_.find(pageName);
        if (it != ids_.end() && views_[it->second].widget != nullptr) {
            wanted.push_back(it->second);
        }
    }
    syncingTabs_ = true;
    bool same = static_cast<size_t>(tabs->count()) == wanted.size();
    for (size_t i = 0; same && i < wanted.size(); ++i) {
        same = tabs->widget(static_cast<int>(i)) == views_[wanted[i]].widget;
    }
    if (!same) {
        QWidget* current = tabs->currentWidget();
        while (tabs->count() > 0) {
            tabs->removeTab(0);
        }
        for (model::FieldId page : wanted) {
            tabs->addTab(views_[page].widget, fromUtf8(views_[page].shown.text));
        }
        const int keep = tabs->indexOf(current);
        tabs->setCurrentIndex(keep >= 0 ? keep : 0);
        fitTabsToCurrentPage(tabs);
    }
    if (views_[tabControl].pendingInputs == 0 && field.selectedIndex >= 0 &&
        field.selectedIndex < tabs->count()) {
        tabs->setCurrentIndex(field.selectedIndex);
    }
    syncingTabs_ = false;
}

void MainWindow::apply(model::FieldId id, const model::Field& field) {
    FieldView& view = views_[id];
    switch (field.kind) {
    case K::Window:
        setWindowTitle(fromUtf8(field.text));
        view.shown = field;
        return;
    case K::TabControl:
        applyField(view, field);
        syncTabs(id, field);
        if (view.widget == mainTabs_) {
            mirrorPageTabs();
        }
        return;
    case K::TabPage:
        if (view.shown.text != field.text || view.shown.name.empty()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(
                    view.widget->parentWidget() ? view.widget->parentWidget()->parentWidget()
                                                : nullptr)) {
                const int index = tabs->indexOf(view.widget);
                if (index >= 0) {
                    tabs->setTabText(index, fromUtf8(field.text));
                }
                if (tabs == mainTabs_) {
                    mirrorPageTabs();
                }
            }
        }
        applyField(view, field);
        return;
    default:
        applyField(view, field);
    }
}

void MainWindow::scheduleApply() {
    const int gap = kMinApplyGapMs - static_cast<int>(sinceApply_.elapsed());
    const int due = std::max(mirror_.settled() ? 0 : kUnsettledMs, gap);
    if (!applyTimer_->isActive() || applyTimer_->remainingTime() > due) {
        applyTimer_->start(due);
    }
}

void MainWindow::applyChanges() {
    applyTimer_->stop();
    QElapsedTimer took;
    took.start();
    for (FieldMirror::Change& change : mirror_.take()) {
        FieldView& view = views_.at(change.id);
        view.pendingInputs = std::max(0, view.pendingInputs - change.inputsApplied);
        if (change.hasState) {
            apply(change.id, change.field);
        }
    }
    lastApplyNs_ = took.nsecsElapsed();
    sinceApply_.restart();
}

QSize MainWindow::wholePageSize() const {
    // The tabs size themselves to the page they show; the window makes room for the largest.
    QSize pages;
    if (mainTabs_ != nullptr) {
        QSize largest;
        for (int i = 0; i < mainTabs_->count(); ++i) {
            largest = largest.expandedTo(mainTabs_->widget(i)->sizeHint());
        }
        const QWidget* current = mainTabs_->currentWidget();
        const QSize around = mainTabs_->sizeHint() - (current ? current->sizeHint() : QSize());
        pages = largest + around.expandedTo(QSize(0, 0));
    }
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    QSize status = statusArea_->sizeHint();
    if (pageTabs_ != nullptr) {
        status.rheight() += pageTabs_->sizeHint().height();
    }
    const int frame = 2 * pageArea_->frameWidth();
    return QSize(std::max(status.width(), pages.width() + frame) + margins.left() + margins.right(),
                 status.height() + centralWidget()->layout()->spacing() + pages.height() + frame +
                     margins.top() + margins.bottom());
}

QMargins MainWindow::frameExtents() const {
    const QRect inside = geometry();
    const QRect outside = frameGeometry();
    if (inside == outside) {
        return kAssumedFrame; // not shown yet, or no frame reported
    }
    return {inside.left() - outside.left(), inside.top() - outside.top(),
            outside.right() - inside.right(), outside.bottom() - inside.bottom()};
}

void MainWindow::placeOn(const QRect& available) {
    setGeometry(startGeometry(wholePageSize(), available.marginsRemoved(frameExtents())));
}

void MainWindow::pullOnScreen() {
    pullOnScreen(frameExtents());
}

void MainWindow::pullOnScreen(const QMargins& frame) {
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (screen == nullptr) {
        screen = this->screen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect pulled = pulledOnScreen(geometry(), frame, screen->availableGeometry());
    if (pulled != geometry()) {
        setGeometry(pulled);
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placed_) {
        return;
    }
    placed_ = true;
    bool restored = false;
    if (const QByteArray saved =
            stateFile_ ? loadWindowGeometry(QString::fromStdString(*stateFile_)) : QByteArray();
        !saved.isEmpty() && restoreGeometry(saved)) {
        restored = true;
        // The screen may be smaller than the one it was saved on. The place was saved with the
        // frame it had, so only the window itself is pulled on screen until the frame shows.
        pullOnScreen(QMargins());
    } else if (QScreen* screen = this->screen()) {
        placeOn(screen->availableGeometry());
    }
    // The window manager reports the frame it put around the window a moment after it shows:
    // a first start is placed again by that frame, which is mostly smaller than the one
    // assumed, and any window is pulled onto the screen by it.
    for (const int ms : {150, 500, 1500}) {
        QTimer::singleShot(ms, this, [this, restored, replaced = std::make_shared<bool>(false)] {
            if (!restored && !*replaced && frameGeometry() != geometry()) {
                *replaced = true;
                if (QScreen* screen = this->screen()) {
                    placeOn(screen->availableGeometry());
                }
            }
            pullOnScreen();
        });
    }
}

bool MainWindow::firmwareUpdateRunning() const {
    const auto* step = qobject_cast<const QLabel*>(fieldWidget("label_BootloaderStatus"));
    // The bootloader shows "Idle" between updates and the step it is at during one.
    return step != nullptr && !step->text().isEmpty() && step->text() != "Idle";
}

bool MainWindow::askToCloseDuringUpdate() {
    return QMessageBox::question(this, "Firmware update running",
                                 "A firmware update is running; closing now leaves the device "
                                 "without firmware until the update is repeated.\n\nClose anyway?",
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool MainWindow::askToWaitForWrite() {
    return QMessageBox::question(this, "Write Config running",
                                 "Write Config is writing the entries to the device; closing now "
                                 "leaves the device with only part of them.\n\nWait for the "
                                 "write to end, then close?",
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_ == Closing::No) {
        if (askBeforeClosing_ && firmwareUpdateRunning() && !askToCloseDuringUpdate()) {
            event->ignore();
            return;
        }
        // The core hears of the close before the question, so that no write begins after it.
        const bool writing = input_.stopCore([this] {
            QMetaObject::invokeMethod(
                this, [this] { writeEnded(); }, Qt::QueuedConnection);
        });
        closing_ = writing ? Closing::AfterWrite : Closing::Now;
        if (writing && !askBeforeClosing_) {
            // Nobody is at the window to answer a message box the write may raise.
            dialogs_.shutDown();
        }
    }
    if (closing_ == Closing::AfterWrite) {
        if (!askBeforeClosing_ || askToWaitForWrite()) {
            event->ignore(); // the window goes on mirroring the write, and closes after it
            return;
        }
        input_.stopCoreNow();
        closing_ = Closing::Now;
    }
    if (stateFile_) {
        saveWindowGeometry(QString::fromStdString(*stateFile_), saveGeometry());
    }
    // A core waiting on a message box or dialog gets its answer, so that it can stop.
    dialogs_.shutDown();
    help_->hide();
    event->accept();
}

void MainWindow::writeEnded() {
    if (closing_ == Closing::AfterWrite) {
        closing_ = Closing::Now;
        close();
    }
}

void MainWindow::closeNow() {
    if (closing_ == Closing::Now) {
        return; // closed already
    }
    input_.stopCoreNow();
    closing_ = Closing::Now;
    close();
}

} // namespace qcx::ui::qt
