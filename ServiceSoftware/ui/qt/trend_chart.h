#pragma once

#include "model/chart_series.h"

#include <QWidget>

#include <deque>

class QPainter;
class QPushButton;

namespace qcx::ui::qt {

// The samples of the last ten minutes, oldest first.
class TrendHistory {
public:
    static constexpr int64_t kSpanMs = 10 * 60 * 1000;

    void add(const model::TrendSample& sample);
    const std::deque<model::TrendSample>& samples() const { return samples_; }
    // Smallest and largest known value of one series; nothing when it has none.
    std::optional<std::pair<double, double>> range(size_t series) const;

private:
    std::deque<model::TrendSample> samples_;
};

// Strip chart of the series the model declares for it: one strip per series
// with its own scale and unit, a shared time axis and a legend.
class TrendCanvas final : public QWidget {
public:
    explicit TrendCanvas(QWidget* parent = nullptr);

    void show(const TrendHistory& history);
    QSize sizeHint() const override { return {720, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Frame {
        QRect plot;       // the strips
        int labelWidth;   // left of the plot: units and scale ends
        int legendHeight; // above the plot
        int axisHeight;   // below the plot: the time axis
    };
    Frame frame(const QFontMetrics& fm) const;
    void paintLegend(QPainter& p, const QFontMetrics& fm, const Frame& f);
    void paintTimeAxis(QPainter& p, const Frame& f);
    void paintStrip(QPainter& p, const QFontMetrics& fm, const Frame& f, size_t series,
                    const QRectF& strip);

    TrendHistory shown_;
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
