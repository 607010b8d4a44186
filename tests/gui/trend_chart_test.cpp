// The trend chart through a long session: what it keeps stays bounded, and the picture it builds
// reading by reading, moving the old curves and drawing the new columns, is the picture it draws
// anew from its history.

#include "ui/qt/trend_chart.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qcx::test {
namespace {

using ui::qt::TrendCanvas;
using ui::qt::TrendHistory;

model::TrendSample readingAt(int64_t ms, std::optional<double> current,
                             std::optional<double> temp) {
    model::TrendSample s;
    s.steadyMs = ms;
    s.values[0] = current;
    s.values[1] = current ? std::optional<double>(*current * 2) : std::nullopt;
    s.values[2] = temp;
    return s;
}

// Pixels that differ between two pictures of the same size, from x = `left` to `right`.
int differingPixels(const QImage& a, const QImage& b, int left, int right) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = left; x < right; ++x) {
            differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return differ;
}

struct ReadingsCase {
    const char* what;
    int64_t intervalMs;
    int count;
    std::function<model::TrendSample(int64_t ms, int i)> reading;
};

TEST(TrendCanvasTest, ThePictureBuiltReadingByReadingIsTheOneDrawnAnew) {
    const ReadingsCase cases[] = {
        {"a slow wave inside its scale", 500, 900,
         [](int64_t ms, int i) {
             return readingAt(ms, 1.5 + std::sin(i / 40.0), 25 + 0.1 * std::sin(i / 7.0));
         }},
        {"a step that leaves the scale, and readings that fall back inside it", 500, 700,
         [](int64_t ms, int i) {
             return readingAt(ms, i < 300 ? 1.0 : (i < 500 ? 9.0 : 1.2), 25 + i % 3);
         }},
        {"gaps while the values are unknown", 500, 600,
         [](int64_t ms, int i) {
             const bool known = (i / 25) % 3 != 1;
             return readingAt(ms, known ? std::optional(0.5 + i % 5 * 0.1) : std::nullopt,
                              known ? std::optional(30.0) : std::nullopt);
         }},
        {"several readings in one pixel column", 90, 3000,
         [](int64_t ms, int i) { return readingAt(ms, std::sin(i / 3.0), 20 + (i % 11)); }},
        {"readings further apart than a pixel column, and a pause of the feed", 1300, 500,
         [](int64_t ms, int i) {
             return readingAt(ms + (i > 250 ? 60000 : 0), i % 17 * 0.2, 40 - i % 9);
         }},
    };
    for (const ReadingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        TrendHistory history;
        TrendCanvas canvas(history);
        canvas.resize(700, 260);
        canvas.show();
        QApplication::processEvents();
        for (int i = 0; i < c.count; ++i) {
            const model::TrendSample sample = c.reading(1'000'000 + i * c.intervalMs, i);
            if (history.add(sample)) {
                canvas.append(sample);
            }
        }
        const QImage built = canvas.grab().toImage();
        canvas.rebuild();
        const QImage drawnAnew = canvas.grab().toImage();
        ASSERT_EQ(built.size(), drawnAnew.size());
        // The scale labels and the plot, but not the plot's left edge, where the line from a
        // column that left the picture is cut.
        EXPECT_EQ(differingPixels(built, drawnAnew, 0, 60), 0);
        EXPECT_EQ(differingPixels(built, drawnAnew, 100, built.width()), 0);
    }
}

TEST(TrendCanvasTest, AnHourOfReadingsKeepTenMinutesAndAColumnPerPixel) {
    TrendHistory history;
    TrendCanvas canvas(history);
    canvas.resize(700, 260);
    canvas.rebuild();
    const int64_t start = 5'000;
    for (int64_t ms = start; ms < start + 3600 * 1000; ms += 500) {
        const model::TrendSample sample = readingAt(ms, std::sin(ms / 7000.0), 25);
        ASSERT_TRUE(history.add(sample));
        canvas.append(sample);
    }
    const auto& kept = history.samples();
    EXPECT_EQ(kept.size(), size_t{TrendHistory::kSpanMs / 500 + 1});
    EXPECT_LE(kept.back().steadyMs - kept.front().steadyMs, TrendHistory::kSpanMs);
    EXPECT_LE(canvas.columnsKept(), size_t(canvas.width()));
    EXPECT_GT(canvas.columnsKept(), size_t(canvas.width() / 2));

    // Readings faster than the chart timer are still bounded; one older than the newest (a clock
    // set back) is not taken.
    const int64_t last = kept.back().steadyMs;
    for (int i = 1; i <= 20000; ++i) {
        history.add(readingAt(last + i, 1.0, 25));
    }
    EXPECT_EQ(history.samples().size(), TrendHistory::kMostSamples);
    EXPECT_FALSE(history.add(readingAt(last, 1.0, 25)));
    EXPECT_EQ(history.samples().back().steadyMs, last + 20000);
}

} // namespace
} // namespace qcx::test
