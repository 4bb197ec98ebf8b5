// One repaint of the plot as the user's mouse move triggers it (drawing the
// document's results, computing nothing), and an input change with its
// repaint. Both fluorescence tables are on.
#include "app/mainwindow.h"
#include "refdata/resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include "exercised.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
MainWindow &window()
{
    static QTemporaryDir dir; // the window may write Dens.dat
    static MainWindow *w = [] {
        QDir::setCurrent(dir.path());
        auto *mw = new MainWindow;
        auto enter = [mw](const char *name, const char *text) {
            auto *f = mw->findChild<QLineEdit *>(name);
            f->setText(QString::fromLatin1(text));
            // As a user's typing and Enter: the window acts only on typed or entered fields.
            emit f->textEdited(f->text());
            emit f->returnPressed();
            emit f->editingFinished();
        };
        enter("SetTgtCmp", "YBa2Cu3O7");
        enter("SetTgtDens", "6.3"); // in no table
        enter("SetBndCmp", "C6H10O5");
        enter("SetTgtBndMolR", "20");
        enter("StartE0", "5");
        enter("EndE0", "20");
        mw->findChild<QAbstractButton *>("SelTable1")->setChecked(true);
        mw->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
        mw->findChild<QWidget *>("GView1")->setFixedSize(1600, 1000);
        // Figures of an empty plot would mislead.
        if (!mw->targetComposition().valid || !mw->binderComposition().valid)
            qFatal("bench_repaint: the sample was not entered");
        return mw;
    }();
    return *w;
}
} // namespace

static void BM_FullRepaint(benchmark::State &state)
{
    MainWindow &w = window();
    QWidget *plot = w.findChild<QWidget *>("GView1");
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    plot->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (!exercises(state, drewSomething(image), "the plot drawn"))
        return;
    for (auto _ : state) {
        // As on screen: the plot is opaque, so Qt paints no background under it.
        plot->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_DrawingOnly(benchmark::State &state)
{
    MainWindow &w = window();
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    QWidget *plot = w.findChild<QWidget *>("GView1");
    plot->render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // scan and spectra once
    if (!exercises(state, drewSomething(image), "the plot drawn"))
        return;
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(0, 0, 1600, 1000, Qt::white);
        w.paintPicture(&p, QSize(1600, 1000));
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawingOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A typed weight, then the repaint it asks for: the whole computation and
// the drawing, as the user waits for them.
static void BM_InputChangeAndRepaint(benchmark::State &state)
{
    MainWindow &w = window();
    QWidget *plot = w.findChild<QWidget *>("GView1");
    auto *weight = w.findChild<QLineEdit *>("SetTgtWeight");
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    weight->setText(QStringLiteral("20.5"));
    emit weight->textEdited(weight->text());
    emit weight->returnPressed();
    emit weight->editingFinished();
    if (!exercises(state, std::abs(w.sampleState().tgtWeight - 0.0205) < 1e-12, "the typed weight taken by the sample"))
        return;
    for (auto _ : state) {
        weight->setText((flip = !flip) ? QStringLiteral("20.5") : QStringLiteral("20"));
        emit weight->textEdited(weight->text());
        emit weight->returnPressed();
        emit weight->editingFinished();
        plot->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InputChangeAndRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Start-up inside the process: the window's construction (X-ray table,
// density table, yield curves, form) up to its first paint of the plot.
static void BM_StartupToFirstPaint(benchmark::State &state)
{
    window(); // the working directory for Dens.dat
    QImage image(854, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        MainWindow w;
        w.findChild<QWidget *>("GView1")->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    if (!exercises(state, drewSomething(image), "a first paint of the plot"))
        return;
    for (auto _ : state) {
        MainWindow w;
        w.findChild<QWidget *>("GView1")->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond);
