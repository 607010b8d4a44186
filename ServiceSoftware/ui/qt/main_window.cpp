#include "ui/qt/main_window.h"

#include "model/chart_series.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/help_window.h"
#include "ui/qt/page_builder.h"
#include "ui/qt/setting_search_dialog.h"
#include "ui/qt/trend_chart.h"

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
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qcx::ui::qt {

using K = model::FieldKind;

namespace {
constexpr int kFrameMs = 16; // the window applies changes at most once per frame
} // namespace

MainWindow::MainWindow(const std::vector<model::Field>& fields, FieldMirror& mirror,
                       OperatorInput& input, OperatorDialogs& dialogs)
    : mirror_(mirror), input_(input), dialogs_(dialogs) {
    setObjectName("Form1");
    setWindowIcon(appIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    help_ = new HelpWindow(this);

    PageBuilder builder(fields, views_);
    for (model::FieldId id = 0; id < fields.size(); ++id) {
        ids_.emplace(fields[id].name, id);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildFrame(builder, fields));
    setCentralWidget(scroll);

    for (model::FieldId id = 0; id < fields.size(); ++id) {
        apply(id, fields[id]);
        connectInput(id);
    }
    dialogs_.attach(this);
    sinceApply_.start();
    mirror_.setWake([this] {
        QMetaObject::invokeMethod(
            this, [this] { scheduleApply(); }, Qt::QueuedConnection);
    });
    installSettingSearch(*this);
}

MainWindow::~MainWindow() {
    mirror_.setWake(nullptr);
    dialogs_.shutDown();
}

QWidget* MainWindow::buildFrame(PageBuilder& builder, const std::vector<model::Field>& fields) {
    // The status area on top, the buttons and the login below it, then the tabs.
    auto* status = new QHBoxLayout;
    auto* actions = new QHBoxLayout;
    QWidget* tabs = nullptr;
    for (model::FieldId id : builder.topLevel()) {
        const model::FieldKind kind = fields[id].kind;
        QWidget* w = views_[id].widget;
        if (w == nullptr) {
            continue;
        }
        switch (kind) {
        case K::TabControl:
            tabs = w;
            for (model::FieldId page : builder.children(id)) {
                builder.fillPage(page);
                static_cast<QTabWidget*>(w)->addTab(views_[page].widget, QString());
            }
            break;
        case K::Button:
            actions->addWidget(w);
            break;
        case K::TextBox:
            actions->addStretch(1);
            actions->addWidget(w);
            break;
        default:
            status->addWidget(w, kind == K::Label && w->minimumWidth() > 0 ? 1 : 0);
            break;
        }
    }
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(status);
    layout->addLayout(actions);
    if (tabs != nullptr) {
        layout->addWidget(tabs, 1);
    }
    if (auto page = builder.find(model::kChartPage)) {
        chart_ = new TrendChart;
        static_cast<QBoxLayout*>(views_[*page].widget->layout())->addWidget(chart_, 1);
    }
    return content;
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
        connect(tabs, &QTabWidget::currentChanged, this, [this, id, view](int index) {
            if (!syncingTabs_ && index >= 0) {
                ++view->pendingInputs;
                input_.selectPage(id, index);
            }
        });
    } else if (view->shown.kind == K::LinkLabel) {
        connect(static_cast<QLabel*>(w), &QLabel::linkActivated, this, [this] {
            help_->show();
            help_->raise();
            help_->activateWindow();
        });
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
            }
        }
        applyField(view, field);
        return;
    default:
        applyField(view, field);
    }
}

void MainWindow::scheduleApply() {
    if (applyScheduled_) {
        return;
    }
    applyScheduled_ = true;
    const int wait = std::max<int>(0, kFrameMs - static_cast<int>(sinceApply_.elapsed()));
    QTimer::singleShot(wait, this, [this] {
        applyScheduled_ = false;
        applyChanges();
    });
}

void MainWindow::applyChanges() {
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

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_) {
        return;
    }
    centred_ = true;
    if (QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        const QSize wanted = centralWidget()->sizeHint().boundedTo(available.size());
        resize(wanted);
        move(available.center() - rect().center());
    }
}

bool MainWindow::firmwareUpdateRunning() const {
    const auto* step = qobject_cast<const QLabel*>(fieldWidget("label_BootloaderStatus"));
    // The bootloader shows "Idle" between updates and the step it is at during one.
    return step != nullptr && !step->text().isEmpty() && step->text() != "Idle";
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (askBeforeClosing_ && firmwareUpdateRunning()) {
        const bool close = closeQuestion_ ? closeQuestion_() : [this] {
            return QMessageBox::question(
                       this, "Firmware update running",
                       "A firmware update is running; closing now leaves the device without "
                       "firmware until the update is repeated.\n\nClose anyway?",
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        }();
        if (!close) {
            event->ignore();
            return;
        }
    }
    // A core waiting on a message box or dialog gets its answer, so that it can stop.
    dialogs_.shutDown();
    help_->hide();
    event->accept();
}

} // namespace qcx::ui::qt
