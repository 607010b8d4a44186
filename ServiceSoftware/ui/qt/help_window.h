#pragma once

#include <QWidget>

namespace qcx::ui::qt {

// The display format help: one read-only list of the help lines. Closing only hides it, so
// that the link shows the same window again.
class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(QWidget* owner);

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace qcx::ui::qt
