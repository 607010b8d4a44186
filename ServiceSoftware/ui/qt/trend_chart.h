#pragma once

#include "model/chart_series.h"

#include <QWidget>

#include <QPixmap>

#include <array>
#include <deque>
#include <optional>

class QPainter;
class QPushButton;

namespace qcx::ui::qt {

// The samples of the last ten minutes, oldest first. Bounded however long the session runs
// and however fast readings come.
class TrendHistory {
public:
    static constexpr int64_t kSpanMs = 10 * 60 * 1000;
    // Four times what the chart timer takes in the span.
    static constexpr size_t kMostSamples = 4800;

    // Takes a sample no older than the newest; an older one (a clock set back) is dropped.
    bool add(const model::TrendSample& sample);
    const std::deque<model::TrendSample>& samples() const { return samples_; }
    // Smallest and largest known value of one series; nothing when it has none.
    std::optional<std::pair<double, double>> range(size_t series) const;

private:
    std::deque<model::TrendSample> samples_;
};

// Strip chart of the series the model declares for it: one strip per series with its own scale
// and unit, a shared time axis and a legend. It keeps one column of values per pixel column of
// its plot (first, last, lowest and highest value of each series) and a picture of the curves:
// a new reading moves the picture by the columns passed and draws only the new ones. The scales,
// and so the whole picture, change only when the values in view call for another whole step.
class TrendCanvas final : public QWidget {
public:
    TrendCanvas(const TrendHistory& history, QWidget* parent = nullptr);

    // Draws the history anew (a new size, the end of a pause).
    void rebuild();
    // Adds the history's newest sample.
    void append(const model::TrendSample& sample);
    QSize sizeHint() const override { return {720, 240}; }
    // The columns of values the canvas keeps: at most one per pixel column of its plot.
    size_t columnsKept() const { return columns_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Cell {
        bool known = false;
        double first = 0;
        double last = 0;
        double low = 0;
        double high = 0;
    };
    struct Column {
        int64_t index = 0; // time / column width
        std::array<Cell, model::TrendSample::kSeries> cells;
    };
    using Scale = std::optional<std::pair<double, double>>;
    struct Frame {
        QRect plot;       // the strips
        int labelWidth;   // left of the plot: units and scale ends
        int legendHeight; // above the plot
        int axisHeight;   // below the plot: the time axis
    };
    Frame frame() const;
    QRectF stripOf(size_t series) const; // in the picture
    void addToColumns(const model::TrendSample& sample);
    // Takes new scales when the values call for them; true when any changed.
    bool rescale();
    // Draws the columns from `firstIndex` on (all: the whole picture).
    void drawColumns(std::optional<int64_t> firstIndex);
    void paintLegend(QPainter& p, const QFontMetrics& fm, const Frame& f);
    void paintTimeAxis(QPainter& p, const Frame& f);
    void paintScales(QPainter& p, const QFontMetrics& fm, const Frame& f);
    void paintGrid(QPainter& p, const Frame& f);

    const TrendHistory& history_;
    std::deque<Column> columns_;
    std::array<Scale, model::TrendSample::kSeries> scales_;
    double columnMs_ = 1;
    QPixmap picture_; // the curves over the plot, no grid
};

// The chart with its actions: pausing (the picture stands still, recording goes on) and
// saving the picture as a PNG file.
class TrendChart final : public QWidget {
public:
    explicit TrendChart(QWidget* parent = nullptr);

    // Window thread.
    void addSample(const model::TrendSample& sample);
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    bool saveImage(const QString& path);
    const TrendHistory& history() const { return history_; }

private:
    void askAndSave();

    TrendHistory history_;
    TrendCanvas* canvas_;
    QPushButton* pause_;
    bool paused_ = false;
};

} // namespace qcx::ui::qt
