#pragma once

#include <benchmark/benchmark.h>

#ifdef QT_GUI_LIB
#include <QImage>
#endif

// A benchmark measures the path it names only while its sample reaches that
// path: checked once, before the timing, so that a sample that stops doing so
// fails instead of timing something cheaper.
inline bool exercises(benchmark::State &state, bool reached, const char *path)
{
    if (!reached)
        state.SkipWithError(path);
    return reached;
}

#ifdef QT_GUI_LIB
// Something was drawn: not every pixel is the one the image was filled with.
inline bool drewSomething(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}
#endif

// The total of a table's line intensities.
template <typename Lines>
double totalIntensity(const Lines &lines)
{
    double sum = 0;
    for (const auto &l : lines)
        sum += l.intensity;
    return sum;
}
