#include "ui/qt/trend_chart.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qcx::ui::qt {

namespace {

struct SeriesLook {
    const char* name;
    const char* unit;
    QColor color;
};
constexpr size_t kSeries = app::TrendSample::kSeries;
const SeriesLook kLooks[kSeries] = {
    {"Output Current", "A", QColor(0, 90, 200)},
    {"Output Voltage", "V", QColor(200, 100, 0)},
    {"Device Temperature", "°C", QColor(190, 0, 40)},
};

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

void TrendHistory::add(const app::TrendSample& sample) {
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
    setMinimumSize(480, 240);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendCanvas::show(const TrendHistory& history) {
    shown_ = history;
    update();
}

void TrendCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm(font());
    const int left = fm.horizontalAdvance("-0000.00") + 12;
    const int right = 12;
    const int legendHeight = fm.height() + 8;
    const int axisHeight = fm.height() + 6;
    const QRect plot(left, legendHeight, width() - left - right,
                     height() - legendHeight - axisHeight);
    if (plot.width() < 20 || plot.height() < 30) {
        return;
    }

    // Legend.
    int x = left;
    for (const auto& look : kLooks) {
        p.setPen(QPen(look.color, 2));
        p.drawLine(x, legendHeight / 2, x + 18, legendHeight / 2);
        x += 24;
        p.setPen(palette().text().color());
        const QString label = QString("%1 [%2]").arg(look.name, QString::fromUtf8(look.unit));
        p.drawText(x, legendHeight / 2 + fm.ascent() / 2 - 1, label);
        x += fm.horizontalAdvance(label) + 18;
    }

    const auto& samples = shown_.samples();
    const int64_t newest = samples.empty() ? 0 : samples.back().steadyMs;
    const auto xOf = [&](int64_t ms) {
        const double age = static_cast<double>(newest - ms);
        return plot.right() - age / TrendHistory::kSpanMs * plot.width();
    };

    // Time axis: a tick every minute, labelled every two.
    p.setPen(palette().text().color());
    for (int minute = 0; minute <= 10; ++minute) {
        const double tx = plot.right() - minute / 10.0 * plot.width();
        p.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));
        p.drawLine(QPointF(tx, plot.top()), QPointF(tx, plot.bottom()));
        if (minute % 2 == 0) {
            p.setPen(palette().text().color());
            const QString label = minute == 0 ? QString("now") : QString("-%1 min").arg(minute);
            p.drawText(QRectF(tx - 40, plot.bottom() + 2, 80, axisHeight), Qt::AlignHCenter, label);
        }
    }

    // One strip per series, each with its own scale.
    const double stripHeight = static_cast<double>(plot.height()) / kSeries;
    for (size_t i = 0; i < kSeries; ++i) {
        const QRectF strip(plot.left(), plot.top() + i * stripHeight, plot.width(),
                           stripHeight - 4);
        p.setPen(palette().mid().color());
        p.drawRect(strip);
        const auto range = shown_.range(i);
        p.setPen(kLooks[i].color);
        p.drawText(QRectF(0, strip.top(), left - 6, fm.height()), Qt::AlignRight,
                   QString::fromUtf8(kLooks[i].unit));
        if (!range) {
            p.drawText(strip, Qt::AlignCenter, "no data");
            continue;
        }
        const auto scale = paddedScale(*range);
        const double low = scale.first;
        const double high = scale.second;
        const auto yOf = [&](double v) {
            return strip.bottom() - (v - low) / (high - low) * strip.height();
        };
        p.setPen(palette().text().color());
        p.drawText(QRectF(0, strip.top() + fm.height(), left - 6, fm.height()), Qt::AlignRight,
                   axisNumber(high));
        p.drawText(QRectF(0, strip.bottom() - fm.height(), left - 6, fm.height()), Qt::AlignRight,
                   axisNumber(low));
        p.setPen(QPen(kLooks[i].color, 1.5));
        QPolygonF line;
        const auto flush = [&] {
            if (line.size() == 1) {
                p.drawPoint(line.front());
            } else if (line.size() > 1) {
                p.drawPolyline(line);
            }
            line.clear();
        };
        for (const auto& s : samples) {
            if (const auto& v = s.values[i]; v && std::isfinite(*v)) {
                line << QPointF(xOf(s.steadyMs), yOf(*v));
            } else {
                flush(); // a gap while the value was unknown
            }
        }
        flush();
    }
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

void TrendChart::addSample(const app::TrendSample& sample) {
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
