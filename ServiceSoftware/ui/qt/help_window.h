#pragma once

#include <QWidget>

#include <functional>

namespace qcx::ui::qt {

// The display format help: one read-only list of the help lines, and the button that saves a
// support bundle. Closing only hides it, so that the link shows the same window again.
class HelpWindow final : public QWidget {
public:
    HelpWindow(QWidget* owner, std::function<void()> saveSupportBundle);

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace qcx::ui::qt
