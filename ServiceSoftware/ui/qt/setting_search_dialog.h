#pragma once

#include "model/field.h"
#include "model/setting_search.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;

namespace qcx::ui::qt {

class MainWindow;

// The search for a setting (Ctrl+F): the rows of the shown pages whose caption, field name or
// remote name hold the words typed; choosing one brings it into view and marks it. It searches
// the window's own copy of the fields and never waits for the core.
class SettingSearchDialog final : public QDialog {
public:
    using FieldsNow = std::function<std::vector<model::Field>()>;
    using WidgetOf = std::function<QWidget*(model::FieldId)>;

    SettingSearchDialog(QWidget* parent, FieldsNow fields, model::RemoteNames remoteNames,
                        WidgetOf widgetOf);

    // Shows the dialog with the last query selected, ready for a new one.
    void open() override;
    QLineEdit* query() const { return query_; }
    QListWidget* hits() const { return list_; }
    // Brings hit `index` of the list into view and closes the dialog.
    void choose(int index);

private:
    void search(const QString& text);

    FieldsNow fields_;
    model::RemoteNames remoteNames_;
    WidgetOf widgetOf_;
    QLineEdit* query_;
    QListWidget* list_;
    std::vector<model::SettingHit> found_;
};

// Shows the pages that hold the first widget in each tab control on the way, scrolls it into
// view and marks the widgets for a moment with a frame named "settingHighlight".
void revealWidgets(const std::vector<QWidget*>& row);

// Ctrl+F opens the window's setting search.
void installSettingSearch(MainWindow& window, const model::RemoteNames& remoteNames);

} // namespace qcx::ui::qt
