#pragma once

#include <QIcon>

class QPainter;
class QRectF;

namespace qcx::ui::qt {

// The program's icon, drawn at whatever size is asked for (the same picture as the scalable
// icon installed for the desktop).
QIcon appIcon();
void paintAppIcon(QPainter& painter, const QRectF& box);

} // namespace qcx::ui::qt
