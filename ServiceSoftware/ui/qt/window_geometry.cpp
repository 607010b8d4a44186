#include "ui/qt/window_geometry.h"

#include "app/operator_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdlib>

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

std::optional<QString> windowStateFilePath() {
    const auto settings =
        app::operatorSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!settings) {
        return std::nullopt;
    }
    return QFileInfo(QString::fromStdString(*settings)).dir().filePath("window.conf");
}

QByteArray loadWindowGeometry() {
    const auto path = windowStateFilePath();
    if (!path || !QFileInfo::exists(*path)) {
        return {};
    }
    return QSettings(*path, QSettings::IniFormat).value(kGeometryKey).toByteArray();
}

void saveWindowGeometry(const QByteArray& geometry) {
    const auto path = windowStateFilePath();
    if (!path) {
        return;
    }
    QDir().mkpath(QFileInfo(*path).path());
    QSettings file(*path, QSettings::IniFormat);
    file.setValue(kGeometryKey, geometry);
}

} // namespace qcx::ui::qt
