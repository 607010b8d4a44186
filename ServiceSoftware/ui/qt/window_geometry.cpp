#include "ui/qt/window_geometry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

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

QByteArray loadWindowGeometry(const QString& path) {
    if (!QFileInfo::exists(path)) {
        return {};
    }
    return QSettings(path, QSettings::IniFormat).value(kGeometryKey).toByteArray();
}

void saveWindowGeometry(const QString& path, const QByteArray& geometry) {
    QDir().mkpath(QFileInfo(path).path());
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kGeometryKey, geometry);
}

} // namespace qcx::ui::qt
