#include "ui/qt/choice_box.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace qcx::ui::qt {

namespace {
// Keys that open the list, move the focus on, or leave the box: everything else would step
// the item of a closed box.
bool opensOrLeaves(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_F4:
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return event.modifiers() == Qt::NoModifier || event.key() == Qt::Key_Backtab;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return event.modifiers() == Qt::AltModifier;
    default:
        return false;
    }
}
} // namespace

ChoiceBox::ChoiceBox() {
    setFocusPolicy(Qt::StrongFocus); // no focus by the wheel either
}

void ChoiceBox::wheelEvent(QWheelEvent* event) {
    event->ignore(); // the page scrolls instead
}

void ChoiceBox::keyPressEvent(QKeyEvent* event) {
    if (opensOrLeaves(*event)) {
        QComboBox::keyPressEvent(event);
    } else {
        event->ignore();
    }
}

} // namespace qcx::ui::qt
