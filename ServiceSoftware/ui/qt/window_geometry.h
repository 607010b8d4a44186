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

// The geometry (as QWidget::saveGeometry gives it) saved in the window's own file at `path`,
// which holds only the window's size and place; empty when none is saved.
QByteArray loadWindowGeometry(const QString& path);
void saveWindowGeometry(const QString& path, const QByteArray& geometry);

} // namespace qcx::ui::qt
