#pragma once

#include "ui/qt/field_mirror.h"
#include "ui/qt/field_widgets.h"
#include "ui/qt/operator_dialogs.h"
#include "ui/qt/operator_input.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <string_view>
#include <vector>

class QTabWidget;

namespace qcx::ui::qt {

class HelpWindow;
class PageBuilder;
class TrendChart;

// The main window: every field of the model as a widget in its page and group, kept up to
// date from the mirror, with the operator's actions sent to the core as queued inputs.
class MainWindow final : public QMainWindow {
public:
    // `fields` is the model's state when the mirror was attached.
    MainWindow(const std::vector<model::Field>& fields, FieldMirror& mirror, OperatorInput& input,
               OperatorDialogs& dialogs);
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

    // Closing while a firmware update runs asks the operator first; a stop signal does not.
    void setAskBeforeClosing(bool ask) { askBeforeClosing_ = ask; }
    // The question; true closes. Tests answer it themselves.
    void setCloseQuestion(std::function<bool()> question) { closeQuestion_ = std::move(question); }
    bool firmwareUpdateRunning() const;
    TrendChart* trendChart() const { return chart_; }
    HelpWindow* helpWindow() const { return help_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFrame(PageBuilder& builder, const std::vector<model::Field>& fields);
    void connectInput(model::FieldId id);
    void apply(model::FieldId id, const model::Field& field);
    void syncTabs(model::FieldId tabControl, const model::Field& field);
    void scheduleApply();

    FieldMirror& mirror_;
    OperatorInput& input_;
    OperatorDialogs& dialogs_;
    std::vector<FieldView> views_;
    std::unordered_map<std::string, model::FieldId> ids_;
    TrendChart* chart_ = nullptr;
    HelpWindow* help_ = nullptr;
    bool syncingTabs_ = false;
    bool applyScheduled_ = false;
    bool centred_ = false;
    bool askBeforeClosing_ = true;
    std::function<bool()> closeQuestion_;
    QElapsedTimer sinceApply_;
    int64_t lastApplyNs_ = 0;
};

} // namespace qcx::ui::qt
