/*
 * Records, draws and saves a ten-minute strip chart. TrendHistory keeps samples in time order,
 * trimmed by age and by count. TrendCanvas merges samples into one column per plot pixel, keyed by
 * floor(steadyMs / columnMs_), and draws the curves into an offscreen picture. Painting copies the
 * picture and lays the grid, legend, time axis and scale labels over it. The picture stays null
 * until rebuild gives it a size, usually on the first resize; until then append and drawColumns do
 * nothing. TrendChart owns the history and passes each accepted sample to the canvas unless
 * paused; on resume it rebuilds the picture from the whole history.
 */
#include "ui/qt/trend_chart.h"

#include "model/chart_series.h"
#include "ui/qt/field_widgets.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPaintEvent>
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

// A scale around [low, high] with a little room, never of zero height.
std::pair<double, double> paddedScale(std::pair<double, double> r) {
    // A flat series gets a height of its own: all values 20 give span max(2, 1) = 2 and the scale
    // [19, 21], and all values 0 give [-0.5, 0.5]. Otherwise 5% of room is added on each side, so
    // [0, 100] becomes [-5, 105].
    double span = r.second - r.first;
    if (span < 1e-9) {
        span = std::max(std::abs(r.first) * 0.1, 1.0);
        return {r.first - span / 2, r.first + span / 2};
    }
    return {r.first - span * 0.05, r.second + span * 0.05};
}

// The padded range widened to whole steps of 1, 2 or 5 times a power of ten, about four steps
// high: a new value seldom calls for a new scale, and its ends read well.
std::pair<double, double> niceScale(std::pair<double, double> r) {
    const auto [low, high] = paddedScale(r);
    const double rough = (high - low) / 4;
    // Worked case: [0, 100] pads to [-5, 105], so rough is 27.5 and power is 10. Steps of 10 and
    // 20 are too small, so the step is 50 and the scale is [-50, 150]. When even 5 × power falls
    // short (rough 8, power 1), the step stays at 10 × power.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    }
    return {std::floor(low / step) * step, std::ceil(high / step) * step};
}

QString axisNumber(double v) {
    // Four significant digits: 1234.5 is shown as "1235" and 150 as "150".
    return QString::number(v, 'g', 4);
}

// Readings further apart than this are not joined by a line: the values were not watched.
constexpr int64_t kLongestJoinMs = 2000;

} // namespace

bool TrendHistory::add(const model::TrendSample& sample) {
    // An equal timestamp is accepted. On false, TrendChart does not pass the sample to the canvas.
    if (!samples_.empty() && sample.steadyMs < samples_.back().steadyMs) {
        return false;
    }
    samples_.push_back(sample);
    // The sample just pushed is never removed: its age difference is 0, and the count check stops
    // once at most kMostSamples remain.
    while (!samples_.empty() && (sample.steadyMs - samples_.front().steadyMs > kSpanMs ||
                                 samples_.size() > kMostSamples)) {
        samples_.pop_front();
    }
    return true;
}

std::optional<std::pair<double, double>> TrendHistory::range(size_t series) const {
    std::optional<std::pair<double, double>> r;
    for (const auto& s : samples_) {
        // at() checks the series index. NaN and infinite values are skipped like missing ones.
        if (const auto& v = s.values.at(series); v && std::isfinite(*v)) {
            r = r ? std::pair{std::min(r->first, *v), std::max(r->second, *v)} : std::pair{*v, *v};
        }
    }
    return r;
}

TrendCanvas::TrendCanvas(const TrendHistory& history, QWidget* parent)
    : QWidget(parent), history_(history) {
    // Three strips, each high enough to read a curve; the page gives it more when it can.
    setMinimumSize(480, 200);
    // paintEvent covers every pixel it is asked to paint, either from the picture or with the base
    // colour, so Qt can skip clearing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The canvas's parts: the legend on top, the strips in the middle, the time axis below.
TrendCanvas::Frame TrendCanvas::frame() const {
    const QFontMetrics fm(font());
    Frame f;
    // The label column is wide enough for "-0000.00" in the current font, plus 12 px.
    f.labelWidth = fm.horizontalAdvance("-0000.00") + 12;
    const int right = 12;
    f.legendHeight = fm.height() + 8;
    f.axisHeight = fm.height() + 6;
    // A widget too small for the frame gives an empty plot. Its picture is null, so drawing is
    // skipped.
    f.plot = QRect(f.labelWidth, f.legendHeight, std::max(0, width() - f.labelWidth - right),
                   std::max(0, height() - f.legendHeight - f.axisHeight));
    return f;
}

QRectF TrendCanvas::stripOf(size_t series) const {
    // The plot height is split evenly among the series, with each strip 4 px short to leave a gap.
    // With a height of 300 and three series, strips start at 0, 100 and 200 and are 96 px high.
    const double stripHeight = static_cast<double>(picture_.height()) / kSeries;
    return {0, static_cast<double>(series) * stripHeight, static_cast<double>(picture_.width()),
            stripHeight - 4};
}

void TrendCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rebuilds only when the plot's size changes; moving the widget or resizing it to the same
    // plot keeps the picture.
    if (frame().plot.size() != picture_.size()) {
        rebuild();
    }
}

void TrendCanvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The base and grid colours come from the palette, and the label width and strip text from the
    // font, so either change calls for a full redraw.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        rebuild();
    }
}

void TrendCanvas::rebuild() {
    const QRect plot = frame().plot;
    picture_ = QPixmap(plot.size());
    columns_.clear();
    scales_ = {};
    // The full span spreads over the plot's width: 600 px gives 1000 ms per column. A zero width
    // falls back to 1 so the later division stays defined.
    columnMs_ = plot.width() > 0 ? static_cast<double>(TrendHistory::kSpanMs) / plot.width() : 1;
    for (const model::TrendSample& sample : history_.samples()) {
        addToColumns(sample);
    }
    // Scales are computed before drawing because every y position depends on them.
    rescale();
    drawColumns(std::nullopt);
    update();
}

void TrendCanvas::addToColumns(const model::TrendSample& sample) {
    if (picture_.isNull()) {
        return;
    }
    // With columnMs_ 1000, steadyMs 12345 falls in column 12. Samples in the same column merge
    // into it.
    const auto index =
        static_cast<int64_t>(std::floor(static_cast<double>(sample.steadyMs) / columnMs_));
    // A new column opens only when the index passes the newest one; otherwise the values merge
    // into the newest column.
    if (columns_.empty() || columns_.back().index < index) {
        columns_.push_back(Column{index, {}});
    }
    Column& column = columns_.back();
    for (size_t i = 0; i < kSeries; ++i) {
        const auto& v = sample.values[i];
        Cell& cell = column.cells[i];
        if (!v || !std::isfinite(*v)) {
            continue;
        }
        if (!cell.known) {
            // The first known value sets all four fields. Later values move last, low and high,
            // while first stays for the join line drawn into this column.
            cell = Cell{true, *v, *v, *v, *v};
        } else {
            cell.last = *v;
            cell.low = std::min(cell.low, *v);
            cell.high = std::max(cell.high, *v);
        }
    }
    // Columns that fall off the picture are dropped. With width 600 and newest index 1000, indexes
    // up to 400 go, which leaves at most 600 columns. The deque is never empty here because a
    // column was just added.
    while (columns_.front().index <= index - picture_.width()) {
        columns_.pop_front();
    }
}

bool TrendCanvas::rescale() {
    bool changed = false;
    for (size_t i = 0; i < kSeries; ++i) {
        std::optional<std::pair<double, double>> range;
        for (const Column& c : columns_) {
            if (const Cell& cell = c.cells[i]; cell.known) {
                // Only the columns still kept count toward a scale, so values that have scrolled
                // off no longer widen it.
                range = range ? std::pair{std::min(range->first, cell.low),
                                          std::max(range->second, cell.high)}
                              : std::pair{cell.low, cell.high};
            }
        }
        Scale& scale = scales_[i];
        if (!range) {
            // A series with no known value loses its scale. This counts as a change only if it had
            // one before.
            changed = changed || scale.has_value();
            scale.reset();
            continue;
        }
        const auto wanted = niceScale(*range);
        // Scales are compared as whole nice steps, so most new values leave the scale, and the
        // picture, unchanged.
        if (scale != wanted) {
            scale = wanted;
            changed = true;
        }
    }
    return changed;
}

void TrendCanvas::append(const model::TrendSample& sample) {
    if (picture_.isNull()) {
        return;
    }
    // The newest index is taken before adding; it is 0 when there are no columns.
    const int64_t newest = columns_.empty() ? 0 : columns_.back().index;
    addToColumns(sample);
    // A changed scale moves every y position, so the whole picture is drawn again.
    if (rescale()) {
        drawColumns(std::nullopt);
        update();
        return;
    }
    // The picture moves left by the columns passed; the newest column before them may have
    // taken more values and is drawn anew with the new ones.
    const int64_t passed = columns_.back().index - newest;
    if (passed >= picture_.width()) {
        drawColumns(std::nullopt);
    } else {
        if (passed > 0) {
            picture_.scroll(static_cast<int>(-passed), 0, picture_.rect());
        }
        drawColumns(newest);
    }
    // Only the plot is repainted, which lets paintEvent take its fast path.
    update(frame().plot);
}

void TrendCanvas::drawColumns(std::optional<int64_t> firstIndex) {
    if (picture_.isNull()) {
        return;
    }
    QPainter p(&picture_);
    const int width = picture_.width();
    const int64_t newest = columns_.empty() ? 0 : columns_.back().index;
    const auto xOf = [&](int64_t index) {
        // The newest column sits at x = width - 1 and each older one a pixel further left: with
        // width 600 and newest 1000, column 990 is at x 589.
        return static_cast<double>(width - 1 - (newest - index));
    };
    int64_t drawFrom = columns_.empty() ? 0 : columns_.front().index;
    if (firstIndex) {
        // The lines that reach into the columns drawn anew are drawn again whole: a clipped line
        // would take other pixels, and a line drawn over itself changes none.
        const int clearFrom = static_cast<int>(xOf(*firstIndex));
        p.fillRect(QRect(clearFrom, 0, width - clearFrom, picture_.height()), palette().base());
        // Drawing starts early enough to include every column whose join line reaches the cleared
        // part. With columnMs_ 1000 that is 2 + 2 = 4 columns before firstIndex.
        drawFrom = *firstIndex - static_cast<int64_t>(kLongestJoinMs / columnMs_) - 2;
    } else {
        p.fillRect(picture_.rect(), palette().base());
    }
    // The join limit in columns: 2 at 1000 ms per column, and ceil(2.67) = 3 at 750 ms.
    const auto joinColumns = static_cast<int64_t>(std::ceil(kLongestJoinMs / columnMs_));
    // columns_ is ordered by index, so lower_bound finds the first column at or after drawFrom.
    const auto first =
        std::lower_bound(columns_.begin(), columns_.end(), drawFrom,
                         [](const Column& c, int64_t index) { return c.index < index; });
    for (size_t i = 0; i < kSeries; ++i) {
        if (!scales_[i]) {
            continue;
        }
        const QRectF strip = stripOf(i);
        const auto [low, high] = *scales_[i];
        const auto yOf = [&](double v) {
            // The scale's low end maps to the strip's bottom and its high end to the top: with
            // scale [0, 100] and a strip 96 px high, 50 lands 48 px above the bottom.
            return strip.bottom() - (v - low) / (high - low) * strip.height();
        };
        p.setPen(QPen(colorOf(model::kChartSeries[i]), 2));
        const Cell* previous = nullptr;
        int64_t previousIndex = 0;
        for (auto it = first; it != columns_.end(); ++it) {
            const Cell& cell = it->cells[i];
            if (!cell.known) {
                previous = nullptr; // a gap while the value was unknown
                continue;
            }
            const double x = xOf(it->index);
            // A join line runs from the previous column's last value to this column's first value
            // only within the join limit. A vertical line then spans the column's low to high.
            if (previous != nullptr && it->index - previousIndex <= joinColumns) {
                p.drawLine(QPointF(xOf(previousIndex), yOf(previous->last)),
                           QPointF(x, yOf(cell.first)));
            }
            p.drawLine(QPointF(x, yOf(cell.low)), QPointF(x, yOf(cell.high)));
            previous = &cell;
            previousIndex = it->index;
        }
    }
}

void TrendCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const Frame f = frame();
    // Only the plot: what moved since the last frame.
    if (f.plot.contains(event->rect())) {
        p.drawPixmap(event->rect(), picture_, event->rect().translated(-f.plot.topLeft()));
        paintGrid(p, f);
        return;
    }
    p.fillRect(rect(), palette().base());
    // A plot this small gets only the background.
    if (f.plot.width() < 20 || f.plot.height() < 30) {
        return;
    }
    const QFontMetrics fm(font());
    p.drawPixmap(f.plot.topLeft(), picture_);
    paintGrid(p, f);
    paintLegend(p, fm, f);
    paintTimeAxis(p, f);
    paintScales(p, fm, f);
}

void TrendCanvas::paintLegend(QPainter& p, const QFontMetrics& fm, const Frame& f) {
    p.setRenderHint(QPainter::Antialiasing);
    // Legend entries run left to right from the plot's left edge: an 18 px line in the series
    // colour, the name and unit, then an 18 px gap.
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
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The minute lines and the strips' frames, over the curves: they stand still while the curves
// move.
void TrendCanvas::paintGrid(QPainter& p, const Frame& f) {
    const QRect& plot = f.plot;
    p.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));
    // Eleven dotted lines, one per minute of the ten-minute span, with the right edge as now.
    for (int minute = 0; minute <= 10; ++minute) {
        const double tx = plot.right() - minute / 10.0 * plot.width();
        p.drawLine(QPointF(tx, plot.top()), QPointF(tx, plot.bottom()));
    }
    p.setPen(palette().mid().color());
    for (size_t i = 0; i < kSeries; ++i) {
        p.drawRect(stripOf(i).translated(plot.topLeft()));
        if (!scales_[i]) {
            // A strip whose series has no scale shows "no data" in place of a curve.
            p.drawText(stripOf(i).translated(plot.topLeft()), Qt::AlignCenter, "no data");
        }
    }
}

// A label every two minutes.
void TrendCanvas::paintTimeAxis(QPainter& p, const Frame& f) {
    const QRect& plot = f.plot;
    p.setPen(palette().text().color());
    for (int minute = 0; minute <= 10; minute += 2) {
        const double tx = plot.right() - minute / 10.0 * plot.width();
        // Labels are "now", "-2 min" and so on up to "-10 min", each centred in an 80 px box under
        // its line.
        const QString label = minute == 0 ? QString("now") : QString("-%1 min").arg(minute);
        p.drawText(QRectF(tx - 40, plot.bottom() + 2, 80, f.axisHeight), Qt::AlignHCenter, label);
    }
}

// Each strip's unit and its scale's ends.
void TrendCanvas::paintScales(QPainter& p, const QFontMetrics& fm, const Frame& f) {
    for (size_t i = 0; i < kSeries; ++i) {
        const QRectF strip = stripOf(i).translated(f.plot.topLeft());
        p.setPen(colorOf(model::kChartSeries[i]));
        // The unit is always drawn. The scale ends are drawn only for a series that has a scale:
        // the high end one line below the strip's top and the low end at its bottom.
        p.drawText(QRectF(0, strip.top(), f.labelWidth - 6, fm.height()), Qt::AlignRight,
                   fromUtf8(model::kChartSeries[i].unit));
        if (!scales_[i]) {
            continue;
        }
        p.setPen(palette().text().color());
        p.drawText(QRectF(0, strip.top() + fm.height(), f.labelWidth - 6, fm.height()),
                   Qt::AlignRight, axisNumber(scales_[i]->second));
        p.drawText(QRectF(0, strip.bottom() - fm.height(), f.labelWidth - 6, fm.height()),
                   Qt::AlignRight, axisNumber(scales_[i]->first));
    }
}

// canvas_ holds a reference to history_, which is declared first and so is already constructed
// here.
TrendChart::TrendChart(QWidget* parent)
    : QWidget(parent), canvas_(new TrendCanvas(history_, this)),
      pause_(new QPushButton("Pause", this)) {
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
    // While paused, samples are still recorded but the canvas is left alone. Out-of-order samples
    // that history rejects are never drawn.
    if (history_.add(sample) && !paused_) {
        canvas_->append(sample);
    }
}

void TrendChart::setPaused(bool paused) {
    paused_ = paused;
    // Keeps the button in step when called from code. The toggled signal this may raise calls
    // setPaused again with the same value, and that second setChecked changes nothing.
    pause_->setChecked(paused);
    pause_->setText(paused ? "Resume" : "Pause");
    if (!paused) {
        // On resume the picture is redrawn from the whole history, including samples recorded
        // during the pause.
        canvas_->rebuild();
    }
}

bool TrendChart::saveImage(const QString& path) {
    // Grabs only the canvas, without the buttons; returns false if the PNG cannot be written.
    return canvas_->grab().save(path, "PNG");
}

void TrendChart::askAndSave() {
    // The dialog opens without blocking and deletes itself on close. The file is written only when
    // a path is selected, and .png is added when the name has no suffix.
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
