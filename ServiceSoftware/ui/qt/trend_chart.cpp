#include "ui/qt/trend_chart.h"

#include "model/chart_series.h"
#include "ui/qt/field_widgets.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qcx::ui::qt {

namespace {

constexpr size_t kSeries = model::TrendSample::kSeries;

QColor colorOf(const model::ChartSeries& series) {
    return QColor(series.color.r, series.color.g, series.color.b);
}

// A run of known values: a line, or a point when it is a single value.
void drawLine(QPainter& p, const QPolygonF& line) {
    if (line.size() == 1) {
        p.drawPoint(line.front());
    } else if (line.size() > 1) {
        p.drawPolyline(line);
    }
}

// A scale around [low, high] with a little room, never of zero height.
std::pair<double, double> paddedScale(std::pair<double, double> r) {
    double span = r.second - r.first;
    if (span < 1e-9) {
        span = std::max(std::abs(r.first) * 0.1, 1.0);
        return {r.first - span / 2, r.first + span / 2};
    }
    return {r.first - span * 0.05, r.second + span * 0.05};
}

QString axisNumber(double v) {
    return QString::number(v, 'g', 4);
}

} // namespace

void TrendHistory::add(const model::TrendSample& sample) {
    samples_.push_back(sample);
    while (!samples_.empty() && sample.steadyMs - samples_.front().steadyMs > kSpanMs) {
        samples_.pop_front();
    }
}

std::optional<std::pair<double, double>> TrendHistory::range(size_t series) const {
    std::optional<std::pair<double, double>> r;
    for (const auto& s : samples_) {
        if (const auto& v = s.values.at(series); v && std::isfinite(*v)) {
            r = r ? std::pair{std::min(r->first, *v), std::max(r->second, *v)} : std::pair{*v, *v};
        }
    }
    return r;
}

TrendCanvas::TrendCanvas(QWidget* parent) : QWidget(parent) {
    setMinimumSize(480, 180); // three strips still readable; the page gives it more when it can
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendCanvas::show(const TrendHistory& history) {
    shown_ = history;
    update();
}

// The canvas's parts: the legend on top, the strips in the middle, the time axis below.
TrendCanvas::Frame TrendCanvas::frame(const QFontMetrics& fm) const {
    Frame f;
    f.labelWidth = fm.horizontalAdvance("-0000.00") + 12;
    const int right = 12;
    f.legendHeight = fm.height() + 8;
    f.axisHeight = fm.height() + 6;
    f.plot = QRect(f.labelWidth, f.legendHeight, width() - f.labelWidth - right,
                   height() - f.legendHeight - f.axisHeight);
    return f;
}

void TrendCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm(font());
    const Frame f = frame(fm);
    if (f.plot.width() < 20 || f.plot.height() < 30) {
        return;
    }
    paintLegend(p, fm, f);
    paintTimeAxis(p, f);
    const double stripHeight = static_cast<double>(f.plot.height()) / kSeries;
    for (size_t i = 0; i < kSeries; ++i) {
        const QRectF strip(f.plot.left(), f.plot.top() + i * stripHeight, f.plot.width(),
                           stripHeight - 4);
        paintStrip(p, fm, f, i, strip);
    }
}

void TrendCanvas::paintLegend(QPainter& p, const QFontMetrics& fm, const Frame& f) {
    int x = f.labelWidth;
    const int middle = f.legendHeight / 2;
    for (const model::ChartSeries& series : model::kChartSeries) {
        p.setPen(QPen(colorOf(series), 2));
        p.drawLine(x, middle, x + 18, middle);
        x += 24;
        p.setPen(palette().text().color());
        const QString label = QString("%1 [%2]").arg(fromUtf8(series.name), fromUtf8(series.unit));
        p.drawText(x, middle + fm.ascent() / 2 - 1, label);
        x += fm.horizontalAdvance(label) + 18;
    }
}

// A tick every minute, labelled every two.
void TrendCanvas::paintTimeAxis(QPainter& p, const Frame& f) {
    const QRect& plot = f.plot;
    for (int minute = 0; minute <= 10; ++minute) {
        const double tx = plot.right() - minute / 10.0 * plot.width();
        p.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));
        p.drawLine(QPointF(tx, plot.top()), QPointF(tx, plot.bottom()));
        if (minute % 2 == 0) {
            p.setPen(palette().text().color());
            const QString label = minute == 0 ? QString("now") : QString("-%1 min").arg(minute);
            p.drawText(QRectF(tx - 40, plot.bottom() + 2, 80, f.axisHeight), Qt::AlignHCenter,
                       label);
        }
    }
}

// One series in its strip, on a scale of its own, with its unit and its scale's ends.
void TrendCanvas::paintStrip(QPainter& p, const QFontMetrics& fm, const Frame& f, size_t series,
                             const QRectF& strip) {
    const QColor color = colorOf(model::kChartSeries[series]);
    p.setPen(palette().mid().color());
    p.drawRect(strip);
    p.setPen(color);
    p.drawText(QRectF(0, strip.top(), f.labelWidth - 6, fm.height()), Qt::AlignRight,
               fromUtf8(model::kChartSeries[series].unit));
    const auto range = shown_.range(series);
    if (!range) {
        p.drawText(strip, Qt::AlignCenter, "no data");
        return;
    }
    const auto scale = paddedScale(*range);
    const double low = scale.first;
    const double high = scale.second;
    p.setPen(palette().text().color());
    p.drawText(QRectF(0, strip.top() + fm.height(), f.labelWidth - 6, fm.height()), Qt::AlignRight,
               axisNumber(high));
    p.drawText(QRectF(0, strip.bottom() - fm.height(), f.labelWidth - 6, fm.height()),
               Qt::AlignRight, axisNumber(low));
    p.setPen(QPen(color, 1.5));
    const auto& samples = shown_.samples();
    const int64_t newest = samples.empty() ? 0 : samples.back().steadyMs;
    const auto pointOf = [&](int64_t ms, double v) {
        const double age = static_cast<double>(newest - ms);
        return QPointF(f.plot.right() - age / TrendHistory::kSpanMs * f.plot.width(),
                       strip.bottom() - (v - low) / (high - low) * strip.height());
    };
    QPolygonF line;
    for (const auto& s : samples) {
        if (const auto& v = s.values[series]; v && std::isfinite(*v)) {
            line << pointOf(s.steadyMs, *v);
        } else {
            drawLine(p, line); // a gap while the value was unknown
            line.clear();
        }
    }
    drawLine(p, line);
}

TrendChart::TrendChart(QWidget* parent)
    : QWidget(parent), canvas_(new TrendCanvas(this)), pause_(new QPushButton("Pause", this)) {
    setObjectName("trendChart");
    auto* save = new QPushButton("Save as PNG", this);
    save->setObjectName("trendChartSave");
    pause_->setObjectName("trendChartPause");
    pause_->setCheckable(true);
    connect(pause_, &QPushButton::toggled, this, [this](bool on) { setPaused(on); });
    connect(save, &QPushButton::clicked, this, [this] { askAndSave(); });
    auto* actions = new QHBoxLayout;
    actions->addWidget(pause_);
    actions->addWidget(save);
    actions->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(actions);
    layout->addWidget(canvas_, 1);
}

void TrendChart::addSample(const model::TrendSample& sample) {
    history_.add(sample);
    if (!paused_) {
        canvas_->show(history_);
    }
}

void TrendChart::setPaused(bool paused) {
    paused_ = paused;
    pause_->setChecked(paused);
    pause_->setText(paused ? "Resume" : "Pause");
    if (!paused) {
        canvas_->show(history_);
    }
}

bool TrendChart::saveImage(const QString& path) {
    return canvas_->grab().save(path, "PNG");
}

void TrendChart::askAndSave() {
    auto* dialog = new QFileDialog(this, "Save Chart", QString(), "PNG image (*.png)");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix("png");
    dialog->selectFile("Monitor Chart.png");
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { saveImage(path); });
    dialog->open();
}

} // namespace qcx::ui::qt
