#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace qcx::ui::qt {

// Where the window first opens: the size that shows all it holds, cut to the available area of
// the screen, centred on it.
QRect startGeometry(QSize wanted, const QRect& available);

// The room a window manager's frame takes around the window while it does not tell yet (before
// the window is first shown): a title bar above, a border elsewhere.
inline constexpr QMargins kAssumedFrame{8, 36, 8, 8};

// The window's inner geometry moved, and shrunk where it must be, so that the window with its
// frame lies within the available area of the screen; as it is when it does already.
QRect pulledOnScreen(const QRect& inner, const QMargins& frame, const QRect& available);

// The geometry (as QWidget::saveGeometry gives it) saved in the window's own file at `path`,
// which holds only the window's size and place; empty when none is saved.
QByteArray loadWindowGeometry(const QString& path);
void saveWindowGeometry(const QString& path, const QByteArray& geometry);

} // namespace qcx::ui::qt
