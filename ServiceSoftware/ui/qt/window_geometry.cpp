/*
 * Computes where the main window opens and how its geometry is pulled back inside the screen's
 * available area, and keeps that geometry as one value in an INI file of its own.
 */
#include "ui/qt/window_geometry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace qcx::ui::qt {

namespace {
constexpr char kGeometryKey[] = "window/geometry";
}

QRect startGeometry(QSize wanted, const QRect& available) {
    const QSize size = wanted.boundedTo(available.size());
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    return placed;
}

QRect pulledOnScreen(const QRect& inner, const QMargins& frame, const QRect& available) {
    const QRect room = available.marginsRemoved(frame);
    QRect placed(inner.topLeft(), inner.size().boundedTo(room.size()));
    // Shrinking first keeps the upper bound at or above room.left(), as std::clamp needs; with
    // room 0..1919 and width 800, left ends between 0 and 1120.
    placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() - placed.height() + 1));
    return placed;
}

QByteArray loadWindowGeometry(const QString& path) {
    if (!QFileInfo::exists(path)) {
        return {};
    }
    return QSettings(path, QSettings::IniFormat).value(kGeometryKey).toByteArray();
}

void saveWindowGeometry(const QString& path, const QByteArray& geometry) {
    // The file's folder is made first; the value is written once `file` is destroyed.
    QDir().mkpath(QFileInfo(path).path());
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kGeometryKey, geometry);
}

} // namespace qcx::ui::qt
