#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace qcx::ui::qt {

// Ctrl+Tab, Ctrl+PageDown (next page) and Ctrl+Shift+Tab, Ctrl+PageUp (previous page) from any
// widget of one window, before the focused widget can read them as its own keys.
class PageKeys final : public QObject {
public:
    // `step` gets +1 or -1. Watches the keys of `window` and of the widgets in it.
    PageKeys(QWidget& window, std::function<void(int)> step);
    ~PageKeys() override;

    // The page step a key press asks for; 0 when it is no page key.
    static int pageStep(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void(int)> step_;
};

} // namespace qcx::ui::qt
