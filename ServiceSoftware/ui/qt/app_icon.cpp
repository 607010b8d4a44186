/*
 * Draws the program icon with QPainter and wraps the drawing in a QIconEngine, so QIcon paints it
 * fresh at each requested size instead of scaling a bitmap. The engine's pixmap paints onto a
 * transparent pixmap through the same routine.
 */
#include "ui/qt/app_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qcx::ui::qt {

namespace {

class AppIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        paintAppIcon(*painter, rect);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // Qt copies icons through clone; the engine holds no state, so a fresh one paints the same
    // picture.
    QIconEngine* clone() const override { return new AppIconEngine; }
};

} // namespace

// Drawn on a 64 x 64 grid: a dark tile, a diode symbol and its beam.
void paintAppIcon(QPainter& p, const QRectF& box) {
    // save pairs with the restore at the end, so the caller's pen, brush and transform come back
    // unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Translating and then scaling maps grid units onto the box: a 32 by 32 box gives a factor of
    // 0.5, so the 60-unit tile becomes 30 pixels.
    p.translate(box.topLeft());
    p.scale(box.width() / 64.0, box.height() / 64.0);

    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x2b, 0x4c, 0x7e));
    tile.setColorAt(1, QColor(0x12, 0x24, 0x40));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(8, 32), QPointF(18, 32));
    QPainterPath diode;
    diode.moveTo(18, 20);
    diode.lineTo(32, 32);
    diode.lineTo(18, 44);
    diode.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(diode);
    p.drawLine(QPointF(33, 20), QPointF(33, 44));

    p.setPen(QPen(QColor(0xff, 0x3b, 0x30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(39, 32), QPointF(57, 32));
    p.setPen(QPen(QColor(0xff, 0x8a, 0x80), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(38, 24), QPointF(52, 14));
    p.drawLine(QPointF(38, 40), QPointF(52, 50));
    p.restore();
}

QIcon appIcon() {
    return QIcon(new AppIconEngine);
}

} // namespace qcx::ui::qt
