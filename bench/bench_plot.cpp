// The axis pass that every repaint (every mouse move over the plot) runs:
// frame, grid and fitted tick labels on a window-sized image.
#include "plot/axes.h"
#include "plot/chcoord.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "exercised.h"

#include <benchmark/benchmark.h>

static void BM_AxisPass(benchmark::State &state)
{
    QImage img(1000, 700, QImage::Format_RGB32);
    const PlotLayout layout(img.size());
    ChCoord map;
    map.setScreenRect(layout.left, layout.top, layout.right, layout.bottom);
    map.setDataRect(5, -0.4, 20, 3.2); // 15 x ticks, 4 y ticks
    const QFont font;
    const QPen framePen(Qt::black, 2);
    const QPen gridPen(Qt::black, 1);
    const QPen labelPen(QColor(100, 0, 150), 1);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        drawAxes(&p, layout, map, font, framePen, gridPen, labelPen);
    }
    if (!exercises(state, drewSomething(img), "axes drawn"))
        return;
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        drawAxes(&p, layout, map, font, framePen, gridPen, labelPen);
    }
}
BENCHMARK(BM_AxisPass)->Unit(benchmark::kMicrosecond);

static void BM_FittedText(benchmark::State &state)
{
    QImage img(400, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    const QFont font;
    ChCoord::drawFittedText(&p, QRectF(10, 10, 120, 24), font, Qt::AlignCenter, 1, QStringLiteral("12.50"));
    if (!exercises(state, drewSomething(img), "text drawn"))
        return;
    for (auto _ : state)
        ChCoord::drawFittedText(&p, QRectF(10, 10, 120, 24), font, Qt::AlignCenter, 1, QStringLiteral("12.50"));
}
BENCHMARK(BM_FittedText)->Unit(benchmark::kMicrosecond);
