#include "ui/qt/page_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace qcx::ui::qt {

PageKeys::PageKeys(QWidget& window, std::function<void(int)> step)
    : window_(window), step_(std::move(step)) {
    // An application filter sees a key before the focused widget or a shortcut does.
    qApp->installEventFilter(this);
}

PageKeys::~PageKeys() {
    qApp->removeEventFilter(this);
}

int PageKeys::pageStep(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Tab:
        return mods == Qt::ControlModifier ? 1 : 0;
    case Qt::Key_Backtab: // Shift+Tab arrives as Backtab
        return mods == (Qt::ControlModifier | Qt::ShiftModifier) ? -1 : 0;
    case Qt::Key_PageDown:
        return mods == Qt::ControlModifier ? 1 : 0;
    case Qt::Key_PageUp:
        return mods == Qt::ControlModifier ? -1 : 0;
    default:
        return 0;
    }
}

bool PageKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) ||
        !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != &window_) {
        return false; // dialogs and the help window keep their keys
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const int step = pageStep(key->key(), key->modifiers());
    if (step == 0) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        event->accept(); // the key press comes here; no widget's shortcut takes it
        return false;
    }
    step_(step);
    return true;
}

} // namespace qcx::ui::qt
