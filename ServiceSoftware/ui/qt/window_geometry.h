#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace qcx::ui::qt {

// Where the window first opens: the size that shows all it holds, cut to the available area of
// the screen, centred on it.
QRect startGeometry(QSize wanted, const QRect& available);

// The window's own file beside the program's settings file; nothing when the user has no
// configuration folder. It holds only the window's size and place.
std::optional<QString> windowStateFilePath();

// The saved geometry (as QWidget::saveGeometry gives it); empty when none is saved.
QByteArray loadWindowGeometry();
void saveWindowGeometry(const QByteArray& geometry);

} // namespace qcx::ui::qt
