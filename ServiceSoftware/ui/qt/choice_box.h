#pragma once

#include <QComboBox>

namespace qcx::ui::qt {

// A drop-down that changes only by a deliberate choice: a click, or the keys of its opened
// list. While closed it leaves the wheel to the page it sits on and the keys that would step
// its item (arrows, page keys, typing) to the window.
class ChoiceBox final : public QComboBox {
public:
    ChoiceBox();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace qcx::ui::qt
