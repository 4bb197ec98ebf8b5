// The fluorescence part of a repaint (both tables on) for YBa2Cu3O7 in
// C6H10O5 over 5 to 20 keV on a 1600 x 1000 plot: the line lists with their
// spectra, their drawing from computed results, and both together.
#include "absorption/samplecalculator.h"
#include "app/mainwindow.h"
#include "refdata/resources.h"
#include "fluorescence/detectionpath.h"
#include "plot/fluodisplay.h"
#include "fluorescence/fluolines.h"
#include "fluorescence/fxafscheck.h"
#include "plot/axes.h"
#include "plot/chcoord.h"
#include "refdata/yieldcurve.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include "exercised.h"

#include <benchmark/benchmark.h>

namespace {
// The window holds the sample as the user would have typed it; the
// fluorescence reads it through the window's accessors.
struct Scene {
    MainWindow *window = nullptr;
    YieldCurve kYield{};
    YieldCurve lYield{};
    QStringList lineNames{"Ka2", "Ka1", "Kb", "La2", "La1", "Lb1", "Lb2"};
    EnergyGrid grid{};
    FluoFields fields;
    const PlotLayout layout{1600, 1000};
    QFont font;

    FluoSetup setup() const
    {
        const Composition &target = window->targetComposition();
        const Composition &binder = window->binderComposition();
        const SampleState &s = window->sampleState();
        const FluoSample sample{&target, &binder, s.tgtPerArea, s.bndPerTgt, s.cylThick};
        const DetectionPath path = detectionPath(fields, window->airComposition(), window->filterComposition(1),
                                                 window->filterComposition(2));
        return makeFluoSetup(fields, sample, path);
    }
};

Scene &scene()
{
    static QTemporaryDir dir; // the window may write Dens.dat
    static Scene *sc = [] {
        QDir::setCurrent(dir.path());
        auto *s = new Scene;
        s->window = new MainWindow;
        auto enter = [s](const char *name, const char *text) {
            auto *f = s->window->findChild<QLineEdit *>(name);
            f->setText(QString::fromLatin1(text));
            // As a user's typing and Enter: the window acts only on typed or entered fields.
            emit f->textEdited(f->text());
            emit f->returnPressed();
            emit f->editingFinished();
        };
        enter("SetTgtCmp", "YBa2Cu3O7");
        enter("SetTgtDens", "6.3"); // a thickness, which secondary fluorescence needs
        enter("SetBndCmp", "C6H10O5");
        enter("SetTgtBndMolR", "20");
        s->window->findChild<QLineEdit *>("StartE0")->setText(QStringLiteral("5"));
        s->window->findChild<QLineEdit *>("EndE0")->setText(QStringLiteral("20"));
        s->window->runMuTScan();
        std::copy(s->window->scanEnergies().begin(), s->window->scanEnergies().end(), s->grid.begin());
        loadYieldCurve(s->kYield.data(), 130, QStringLiteral(":FYields/y-K.txt"));
        loadYieldCurve(s->lYield.data(), 130, QStringLiteral(":FYields/y-L.txt"));
        // The form's defaults.
        s->fields.excitationEnergy = 10;
        s->fields.i0Flux = 1e10;
        s->fields.distance = 20;
        s->fields.detRadius = 0.5;
        s->fields.airThicknessMm = 150;
        s->fields.filter1Density = 2.7;
        s->fields.detResolution = 0.3;
        s->fields.mcaResolution = 0.01;
        s->fields.integrated = true;
        s->font = QApplication::font();
        return s;
    }();
    return *sc;
}

struct TableResults {
    Spectrum spectrum1{};
    Spectrum spectrum2{};
    Table1Lines t1;
    Table2Lines t2;
};

void compute(const Scene &s, TableResults &r)
{
    const FluoSetup setup = s.setup();
    computeTable1(setup, s.lineNames, s.kYield, s.lYield, s.grid, r.spectrum1, r.t1);
    computeTable2(setup, s.grid, r.spectrum2, r.t2);
}

void draw(const Scene &s, TableResults &r, QPainter &p)
{
    ChCoord map;
    map.setScreenRect(s.layout.left, s.layout.top, s.layout.right, s.layout.bottom);
    map.setDataRect(s.grid.front(), 0, s.grid.back(), 1);
    const FluoView view{s.layout, s.font, 0.2 * (s.layout.bottom - s.layout.top),
                        (s.grid.back() - s.grid.front()) / (s.layout.right - s.layout.left), 800};
    const QPen table1Pen(QColor(0, 0, 250), 2);
    const Table2Pens pens{QPen(QColor(0, 190, 250), 1), QPen(QColor(0, 190, 250), 2), QPen(QColor(190, 250, 0), 2),
                          QPen(Qt::gray, 1), QPen(QColor(190, 250, 0), 1, Qt::DashLine),
                          QPen(Qt::magenta, 1, Qt::DashDotLine)};
    const std::vector<bool> shown(r.t2.elementZ.size(), true);
    drawTable1(&p, map, view, table1Pen, r.t1, r.spectrum1, s.grid);
    drawTable2(&p, map, view, pens, r.t2, r.spectrum2, s.grid, Table2Shown{&shown});
}
} // namespace

static void BM_ComputeTables(benchmark::State &state)
{
    const Scene &s = scene();
    TableResults r;
    compute(s, r);
    if (!exercises(state, !r.t1.lines.empty() && !r.t2.lines.empty(), "lines in both tables"))
        return;
    for (auto _ : state) {
        compute(s, r);
        benchmark::DoNotOptimize(r.spectrum2.data());
    }
    state.counters["lines1"] = double(r.t1.lines.size());
    state.counters["lines2"] = double(r.t2.lines.size());
    state.counters["elements"] = double(r.t2.elementZ.size());
}
BENCHMARK(BM_ComputeTables)->Unit(benchmark::kMicrosecond);

// What a change of the sample or the fluorescence inputs costs: the line
// intensities of both tables, without (0) and with (1) secondary
// fluorescence. A repaint with unchanged inputs reuses them.
static void BM_LineIntensities(benchmark::State &state)
{
    Scene &s = scene();
    LineIntensities lines;
    computeLineIntensities(s.setup(), s.lineNames, s.kYield, s.lYield, true, true, lines);
    const double primary = totalIntensity(lines.table2);
    s.fields.secondary = state.range(0) != 0;
    const FluoSetup setup = s.setup();
    computeLineIntensities(setup, s.lineNames, s.kYield, s.lYield, true, true, lines);
    const bool secondary = totalIntensity(lines.table2) > primary;
    if (!exercises(state, !lines.table2.empty() && secondary == s.fields.secondary,
                   s.fields.secondary ? "secondary fluorescence adding to the lines" : "primary lines only")) {
        s.fields.secondary = false;
        return;
    }
    for (auto _ : state) {
        computeLineIntensities(setup, s.lineNames, s.kYield, s.lYield, true, true, lines);
        benchmark::DoNotOptimize(lines.table2.data());
    }
    s.fields.secondary = false;
}
BENCHMARK(BM_LineIntensities)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The part of a repaint that depends on the grid: peaks, flags and scaling
// of both tables from intensities worked out before.
static void BM_FillTables(benchmark::State &state)
{
    Scene &s = scene();
    s.fields.secondary = true;
    const FluoSetup setup = s.setup();
    s.fields.secondary = false;
    LineIntensityCache cache;
    TableResults r;
    cache.update(setup, s.lineNames, s.kYield, s.lYield, true, true);
    fillTable2(cache.lines(), setup, s.grid, r.spectrum2, r.t2);
    if (!exercises(state, !r.t2.lines.empty() && *std::max_element(r.spectrum2.begin(), r.spectrum2.end()) > 0,
                   "peaks on the grid"))
        return;
    for (auto _ : state) {
        cache.update(setup, s.lineNames, s.kYield, s.lYield, true, true);
        fillTable1(cache.lines(), setup, s.grid, r.spectrum1, r.t1);
        fillTable2(cache.lines(), setup, s.grid, r.spectrum2, r.t2);
        benchmark::DoNotOptimize(r.spectrum2.data());
    }
}
BENCHMARK(BM_FillTables)->Unit(benchmark::kMicrosecond);

static void BM_DrawTables(benchmark::State &state)
{
    const Scene &s = scene();
    TableResults r;
    compute(s, r);
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        draw(s, r, p);
    }
    if (!exercises(state, drewSomething(image), "spectra drawn"))
        return;
    for (auto _ : state) {
        QPainter p(&image);
        draw(s, r, p);
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTables)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

static void BM_ComputeAndDrawTables(benchmark::State &state)
{
    const Scene &s = scene();
    TableResults r;
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    compute(s, r);
    {
        QPainter p(&image);
        draw(s, r, p);
    }
    if (!exercises(state, !r.t2.lines.empty() && drewSomething(image), "spectra computed and drawn"))
        return;
    for (auto _ : state) {
        compute(s, r);
        QPainter p(&image);
        draw(s, r, p);
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeAndDrawTables)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The F-XAFS check with its advice (a bisection over the mol %), as every
// repaint runs it for the panel.
static void BM_FxafsCheck(benchmark::State &state)
{
    const Scene &s = scene();
    SampleCalculator calc(s.window->database());
    calc.target = s.window->targetComposition();
    calc.binder = s.window->binderComposition();
    calc.sample = s.window->sampleState();
    calc.calcPointE = s.window->calculationPoint();
    const ScanRange range = scanRange(5, 20);
    FxafsCheck c = checkFxafs(calc, 0, FxafsGeometry{}, range);
    if (!exercises(state, std::isfinite(c.amplitude), "a verdict with its amplitude factor"))
        return;
    for (auto _ : state) {
        c = checkFxafs(calc, 0, FxafsGeometry{}, range);
        benchmark::DoNotOptimize(c); // the whole check: a double alone may be kept in a register
    }
    state.counters["amplitude"] = c.amplitude;
}
BENCHMARK(BM_FxafsCheck)->Unit(benchmark::kMicrosecond);
