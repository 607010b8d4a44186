/*
 * Runs the setting search and shows what it finds. Each change to the query runs
 * model::findSettings again over the fields the window shows at that moment, which the FieldsNow
 * callback supplies, and lists the hits. Choosing a hit closes the dialog. WidgetOf maps the hit's
 * field ids to widgets, dropping ids that have none, and revealWidgets receives what is left.
 * revealWidgets switches each enclosing tab page, frames the widgets for a moment, focuses a
 * trailing line edit and scrolls the first widget into view after layout. installSettingSearch
 * connects the platform's Find key sequence to the dialog for the whole application.
 */
#include "ui/qt/setting_search_dialog.h"

#include "ui/qt/field_widgets.h"
#include "ui/qt/main_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qcx::ui::qt {

namespace {

constexpr int kHighlightMs = 2500;

// A hit's line is its caption, then the place after a dash, then the matched text in parentheses.
// Empty parts are left out: caption "Gain", place "Input" and nothing matched give "Gain  —
// Input".
QString hitText(const model::SettingHit& hit) {
    QString text = fromUtf8(hit.caption);
    if (!hit.place.empty()) {
        text += QString::fromUtf8("  —  ") + fromUtf8(hit.place);
    }
    if (!hit.matched.empty()) {
        text += "  (" + fromUtf8(hit.matched) + ")";
    }
    return text;
}

// Moves the list's selection with the arrow keys while the query keeps the focus.
class ListKeys final : public QObject {
public:
    explicit ListKeys(QListWidget* list, QObject* parent) : QObject(parent), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Down || key == Qt::Key_Up) && list_->count() > 0) {
                const int step = key == Qt::Key_Down ? 1 : -1;
                // The clamp stops at the ends instead of wrapping: Down on the last row keeps the
                // last row. Returning true keeps the arrow from also reaching the line edit.
                const int row = std::clamp(list_->currentRow() + step, 0, list_->count() - 1);
                list_->setCurrentRow(row);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* list_;
};

} // namespace

SettingSearchDialog::SettingSearchDialog(QWidget* parent, FieldsNow fields,
                                         model::RemoteNames remoteNames, WidgetOf widgetOf)
    : QDialog(parent), fields_(std::move(fields)), remoteNames_(std::move(remoteNames)),
      widgetOf_(std::move(widgetOf)), query_(new QLineEdit(this)), list_(new QListWidget(this)) {
    setObjectName("settingSearch");
    setWindowTitle("Find a Setting");
    setModal(false);
    query_->setObjectName("settingSearch_query");
    query_->setPlaceholderText("Caption, field name or remote name");
    query_->setClearButtonEnabled(true);
    // The filter's parent is the dialog, so it is deleted along with the dialog.
    query_->installEventFilter(new ListKeys(list_, this));
    list_->setObjectName("settingSearch_hits");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(query_);
    layout->addWidget(list_, 1);
    resize(720, 360);

    connect(query_, &QLineEdit::textChanged, this, [this](const QString& t) { search(t); });
    // With no current row, currentRow() is -1 and Enter picks hit 0. With an empty list, choose
    // returns at once.
    connect(query_, &QLineEdit::returnPressed, this,
            [this] { choose(std::max(0, list_->currentRow())); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });
}

void SettingSearchDialog::open() {
    search(query_->text()); // the pages shown may have changed since the last search
    show();
    raise();
    activateWindow();
    query_->setFocus();
    query_->selectAll();
}

void SettingSearchDialog::search(const QString& text) {
    // found_ is replaced as a whole and the list is rebuilt from it, so list row i always stands
    // for found_[i]. choose depends on this.
    const std::vector<model::Field> fields = fields_();
    found_ = model::findSettings(fields, remoteNames_, text.toStdString());
    list_->clear();
    for (const model::SettingHit& hit : found_) {
        list_->addItem(hitText(hit));
    }
    if (!found_.empty()) {
        list_->setCurrentRow(0);
    }
}

void SettingSearchDialog::choose(int index) {
    // Guards against rows outside found_, such as -1 from an empty list.
    if (index < 0 || static_cast<size_t>(index) >= found_.size()) {
        return;
    }
    std::vector<QWidget*> row;
    for (model::FieldId id : found_[static_cast<size_t>(index)].row) {
        if (QWidget* w = widgetOf_(id)) {
            row.push_back(w);
        }
    }
    close();
    revealWidgets(row);
}

void revealWidgets(const std::vector<QWidget*>& row) {
    if (row.empty()) {
        return;
    }
    QWidget* target = row.front();
    // Outermost page first, so that each inner tab control is on screen when it switches.
    std::vector<std::pair<QTabWidget*, QWidget*>> pages;
    // Walks from the target up to the top level. A widget whose parent is a QStackedWidget inside
    // a QTabWidget is a tab page, so the pairs are collected innermost first. This is why the loop
    // below runs in reverse.
    for (QWidget* w = target; w != nullptr; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs != nullptr) {
            pages.emplace_back(tabs, w);
        }
    }
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        it->first->setCurrentWidget(it->second);
    }
    // geometry() is in parent coordinates, so only widgets that share the first widget's parent
    // join the framed area. The area always contains at least the target's own rectangle.
    QWidget* holder = target->parentWidget();
    QRect area;
    for (QWidget* w : row) {
        if (w->parentWidget() == holder) {
            area = area.united(w->geometry());
        }
    }
    auto* mark = new QFrame(holder);
    mark->setObjectName("settingHighlight");
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setStyleSheet("#settingHighlight { border: 2px solid rgb(230, 150, 0); "
                        "background: rgba(255, 200, 0, 50); }");
    // The frame extends 4 px past the widgets on each side and 3 px above and below.
    mark->setGeometry(area.adjusted(-4, -3, 4, 3));
    mark->raise();
    mark->show();
    // The mark is the timer's context object, so if the holder deletes the mark first, the
    // deletion callback is dropped.
    QTimer::singleShot(kHighlightMs, mark, [mark] { mark->deleteLater(); });
    // Focus moves only when the row's last widget is an enabled line edit.
    if (auto* edit = qobject_cast<QLineEdit*>(row.back()); edit != nullptr && edit->isEnabled()) {
        edit->setFocus(); // the operator can type the new value at once
    }
    // After the switched pages have been laid out, so that the target has its place.
    QTimer::singleShot(0, target, [target] {
        // Every enclosing scroll area is asked to show the target with 40 px margins, so nested
        // scroll areas all move.
        for (QWidget* w = target->parentWidget(); w != nullptr; w = w->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(target, 40, 40);
            }
        }
    });
}

void installSettingSearch(MainWindow& window, const model::RemoteNames& remoteNames) {
    // The dialog is a child of the window, so the window reference that both callbacks capture
    // outlives the dialog.
    auto* dialog = new SettingSearchDialog(
        &window, [&window] { return window.shownFields(); }, remoteNames,
        [&window](model::FieldId id) { return window.fieldWidget(id); });
    auto* shortcut = new QShortcut(QKeySequence::Find, &window);
    // From the window and from the windows it opens (help, tables), as the search is the
    // program's own and not one window's.
    shortcut->setContext(Qt::ApplicationShortcut);
    // Each activation reopens the same dialog, so the last query is kept.
    QObject::connect(shortcut, &QShortcut::activated, dialog, [dialog] { dialog->open(); });
}

} // namespace qcx::ui::qt
