#include "plot/axes.h"
#include "plot/chcoord.h"
#include "plot/fluodisplay.h"
#include "plot/plotnumber.h"
#include "plot/plottext.h"

#include "paintrecorder.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>

using Doubles = QVector<double>;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const QColor kLabelColour(100, 0, 150);
const QPen kFramePen(QColor(0, 0, 0), 2);
const QPen kGridPen(QColor(0, 0, 0), 1);
const QPen kLabelPen(kLabelColour, 1);

// The mapping of a paint: the layout's plot rectangle and the data ranges.
void setMapping(ChCoord &map, const PlotLayout &l, double xMin, double xMax, double yMin, double yMax)
{
    map.setScreenRect(l.left, l.top, l.right, l.bottom);
    map.setDataRect(xMin, yMin, xMax, yMax);
}

QRect inkBounds(const QImage &img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                r |= QRect(x, y, 1, 1);
    return r;
}
} // namespace

class TestAxes : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void getStep_data();
    void getStep();
    void ticks_data();
    void ticks();
    void unusableTicksEnd_data();
    void unusableTicksEnd();
    void axisPass();
    void noStepNoAxis_data();
    void noStepNoAxis();
    void nothingNonFiniteReachesPainter_data();
    void nothingNonFiniteReachesPainter();
    void axisPixels();
    void pixelLineAsQtDrawsIt_data();
    void pixelLineAsQtDrawsIt();
    void fittedPointSize_data();
    void fittedPointSize();
    void tickDecimals_data();
    void tickDecimals();
    void plotTextPlacement();
    void fittedTextRestoresFont_data();
    void fittedTextRestoresFont();
    void fittedTextMeasuresGivenFont();
    void fittedTextFillsRectangle_data();
    void fittedTextFillsRectangle();
    void fittedTextClipped();
    void fittedTextNonFiniteRect();
    void plotNumbers_data();
    void plotNumbers();
    void tickLabelStyle_data();
    void tickLabelStyle();
    void verticalStepLabelsThree_data();
    void verticalStepLabelsThree();
    void logAxisFloorsWhatItCannotShow_data();
    void logAxisFloorsWhatItCannotShow();
};

void TestAxes::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Doubles>("plotRect"); // left, right, top, bottom
    QTest::addColumn<int>("rowUnit");
    QTest::addColumn<int>("columnUnit");
    QTest::addColumn<double>("labelHeight");

    QTest::newRow("800x600") << QSize(800, 600) << Doubles{120, 760, 42, 558} << 30 << 26 << 21.0;
    QTest::newRow("units truncated") << QSize(659, 439) << Doubles{98.85, 626.05, 30.73, 408.27} << 21 << 21
                                     << 0.7 * 21;
    QTest::newRow("tiny: rowUnit 0") << QSize(29, 19) << Doubles{4.35, 27.55, 1.33, 17.67} << 0 << 0 << 0.0;
    QTest::newRow("empty") << QSize(0, 0) << Doubles{0, 0, 0, 0} << 0 << 0 << 0.0;
}

void TestAxes::layout()
{
    QFETCH(QSize, size);
    QFETCH(Doubles, plotRect);
    QFETCH(int, rowUnit);
    QFETCH(int, columnUnit);
    QFETCH(double, labelHeight);

    const PlotLayout l(size);
    QCOMPARE(l.width, size.width());
    QCOMPARE(l.height, size.height());
    QCOMPARE(l.left, plotRect[0]);
    QCOMPARE(l.right, plotRect[1]);
    QCOMPARE(l.top, plotRect[2]);
    QCOMPARE(l.bottom, plotRect[3]);
    QCOMPARE(l.rowUnit, rowUnit);
    QCOMPARE(l.columnUnit, columnUnit);
    QCOMPARE(l.labelHeight, labelHeight);
}

void TestAxes::getStep_data()
{
    QTest::addColumn<double>("range");
    QTest::addColumn<double>("step");

    const double cases[][2] = {{20, 2},    {35, 5},     {30, 5},     {15, 2},    {14.9, 1},  {12, 1},
                               {5, 1},     {2.9, 1},    {1.2, 1},    {1.5, 1},   {0.9, 0.1}, {0.5, 0.1},
                               {0.15, 0.1}, {0.09, 0.01}, {100, 10}, {150, 20},  {10, 1},   {1000, 100},
                               {2, 1},     {0.3, 0.1}};
    for (const auto &c : cases)
        QTest::addRow("%g", c[0]) << c[0] << c[1];
    QTest::newRow("empty") << 0.0 << 0.0;
    QTest::newRow("descending") << -15.0 << 0.0;
    QTest::newRow("NaN") << kNaN << 0.0;
}

void TestAxes::getStep()
{
    QFETCH(double, range);
    QFETCH(double, step);
    const double got = ::getStep(range);
    QVERIFY2(got == step, qPrintable(QStringLiteral("getStep(%1) = %2, expected %3")
                                         .arg(range, 0, 'g', 17).arg(got, 0, 'g', 17).arg(step, 0, 'g', 17)));
}

void TestAxes::ticks_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<Doubles>("expected");

    QTest::newRow("6.5 to 8.5") << 6.5 << 8.5 << Doubles{7, 8};
    QTest::newRow("7.0 to 7.5: first is one step above") << 7.0 << 7.5 << Doubles{7.1, 7.2, 7.3, 7.4, 7.5};
    QTest::newRow("tick at lo skipped, at hi kept") << 4.0 << 20.0 << Doubles{6, 8, 10, 12, 14, 16, 18, 20};
    QTest::newRow("negative lower end") << -3.2 << 4.0 << Doubles{-2, -1, 0, 1, 2, 3, 4};
    QTest::newRow("large values") << 1000.0 << 1150.0 << Doubles{1020, 1040, 1060, 1080, 1100, 1120, 1140};
    QTest::newRow("range from 0 down to a negative end") << 0.0 << -8.0 << Doubles{};
    QTest::newRow("descending: no step") << 8.5 << 6.5 << Doubles{};
    QTest::newRow("empty: no step") << 3.0 << 3.0 << Doubles{};
}

void TestAxes::ticks()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(Doubles, expected);

    const TickList t = axisTicks(lo, hi, ::getStep(hi - lo));
    QCOMPARE(t.count, expected.size());
    for (int i = 0; i < t.count; ++i) // repeated addition may drift in the last bits
        QVERIFY2(qFuzzyCompare(t.values[i], expected[i]) || (t.values[i] == 0 && expected[i] == 0),
                 qPrintable(QStringLiteral("tick %1 is %2, expected %3").arg(i).arg(t.values[i], 0, 'g', 17).arg(expected[i])));
}

void TestAxes::unusableTicksEnd_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("maxCount");

    // Doubles near 1e17 are 16 apart: adding 2 changes nothing.
    QTest::newRow("step below resolution") << 1e17 << 1e17 + 64 << 2.0 << 1;
    QTest::newRow("step near resolution") << 1e17 << 1e17 + 64 << 10.0 << kMaxTicks;
    QTest::newRow("step tiny against range") << 0.0 << 1e6 << 1e-3 << kMaxTicks;
    QTest::newRow("lo / step overflows") << -1e300 << 1e300 << 1e-300 << 0;
    QTest::newRow("infinite hi") << 0.0 << kInf << 1.0 << 0;
    QTest::newRow("infinite lo") << -kInf << 5.0 << 1.0 << 0;
    QTest::newRow("NaN lo") << kNaN << 5.0 << 1.0 << 0;
    QTest::newRow("NaN hi") << 0.0 << kNaN << 1.0 << 0;
    QTest::newRow("infinite step") << 0.0 << 5.0 << kInf << 0;
    QTest::newRow("NaN step") << 0.0 << 5.0 << kNaN << 0;
    QTest::newRow("zero step") << 0.0 << 5.0 << 0.0 << 0;
    QTest::newRow("negative step") << 0.0 << 5.0 << -1.0 << 0;
}

void TestAxes::unusableTicksEnd()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    QFETCH(int, maxCount);

    const TickList t = axisTicks(lo, hi, step);
    QVERIFY2(t.count <= maxCount, qPrintable(QString::number(t.count)));
    for (double v : t)
        QVERIFY(std::isfinite(v));
}

// Frame, grid and labels of one plot: exact pixel positions, pens and texts.
void TestAxes::axisPass()
{
    const PlotLayout l(800, 600); // plot 120..760 x 42..558, rowUnit 30
    ChCoord map;
    setMapping(map, l, 6.5, 8.5, -3.2, 4.0); // x ticks 7, 8; y ticks -2 .. 4

    PaintRecorder rec(800, 600);
    {
        QPainter p(&rec);
        drawAxes(&p, l, map, QFont(), kFramePen, kGridPen, kLabelPen);
    }
    QCOMPARE(rec.nonFinite, 0);

    const QVector<QLineF> frame{QLineF(120, 42, 120, 558), QLineF(120, 558, 760, 558),
                                QLineF(760, 558, 760, 42), QLineF(760, 42, 120, 42)};
    // Below zero no grid line; positions truncated toward zero.
    QVector<QLineF> grid{QLineF(280, 42, 280, 558), QLineF(600, 42, 600, 558)};
    for (double v : {0, 1, 2, 3, 4}) {
        const double y = std::trunc(map.toScreenY(v));
        grid.append(QLineF(120, y, 760, y));
    }
    QCOMPARE(rec.lines.size(), frame.size() + grid.size());
    for (int i = 0; i < rec.lines.size(); ++i) {
        const bool isFrame = i < frame.size();
        QCOMPARE(rec.lines[i].line, isFrame ? frame[i] : grid[i - frame.size()]);
        QCOMPARE(rec.lines[i].pen.color(), QColor(Qt::black));
        QCOMPARE(rec.lines[i].pen.width(), isFrame ? 2 : 1);
    }

    QCOMPARE(rec.textList(), (QStringList{"7.00", "8.00", "0", "1", "2", "3", "4"}));
    // Label rectangles: x labels centred under their tick, 0.8 of a step wide
    // and rowUnit high; y labels right-aligned at 0.9 of the margin, centred
    // on their tick, at most rowUnit high. Fitting fills the tighter side.
    const double xw = 0.8 * 320;
    const double yh = std::min(30.0, 0.8 * std::abs(map.toScreenHeight(1)));
    for (int i = 0; i < rec.texts.size(); ++i) {
        const PaintRecorder::Text &t = rec.texts[i];
        QCOMPARE(t.pen.color(), kLabelColour);
        const QRectF box = rec.lineBox(t);
        const QRectF rect = i < 2 ? QRectF(map.toScreenX(7 + i) - 0.5 * xw, 558 + 3, xw, 30)
                                  : QRectF(12, map.toScreenY(i - 2) - 0.5 * yh, 96, yh);
        const QString where = QStringLiteral("%1 at %2,%3 %4x%5").arg(t.text).arg(box.x()).arg(box.y())
                                  .arg(box.width()).arg(box.height());
        QVERIFY2(qAbs(box.center().y() - rect.center().y()) < 1, qPrintable(where));
        if (i < 2)
            QVERIFY2(qAbs(box.center().x() - rect.center().x()) < 1, qPrintable(where));
        else
            QVERIFY2(qAbs(box.right() - rect.right()) < 1, qPrintable(where));
        QVERIFY2(box.width() <= rect.width() + 0.5 && box.height() <= rect.height() + 0.5, qPrintable(where));
        QVERIFY2(box.height() > 0.7 * rect.height() || box.width() > 0.7 * rect.width(), qPrintable(where));
    }
}

void TestAxes::noStepNoAxis_data()
{
    QTest::addColumn<Doubles>("ranges"); // xMin, xMax, yMin, yMax
    QTest::addColumn<int>("gridLines");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("range from 0 down to a negative end") << Doubles{0, -8, 0, 4} << 4 << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("flat curve at 0") << Doubles{6.5, 8.5, 0, 0} << 2 << QStringList{"7.00", "8.00"};
    QTest::newRow("y range below zero") << Doubles{6.5, 8.5, -4, -1} << 2 << QStringList{"7.00", "8.00"};
    QTest::newRow("before any paint") << Doubles{0, 0, 0, 0} << 0 << QStringList{};
}

void TestAxes::noStepNoAxis()
{
    QFETCH(Doubles, ranges);
    QFETCH(int, gridLines);
    QFETCH(QStringList, labels);

    const PlotLayout l(800, 600);
    ChCoord map;
    setMapping(map, l, ranges[0], ranges[1], ranges[2], ranges[3]);
    PaintRecorder rec(800, 600);
    {
        QPainter p(&rec);
        drawAxes(&p, l, map, QFont(), kFramePen, kGridPen, kLabelPen);
    }
    QCOMPARE(rec.nonFinite, 0);
    QCOMPARE(rec.linesWithWidth(2).size(), 4); // the frame is always drawn
    QCOMPARE(rec.linesWithWidth(1).size(), gridLines);
    QCOMPARE(rec.textList(), labels);
}

void TestAxes::nothingNonFiniteReachesPainter_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Doubles>("ranges"); // xMin, xMax, yMin, yMax

    QTest::newRow("infinite x range") << QSize(800, 600) << Doubles{0, kInf, 0, 4};
    QTest::newRow("NaN x end") << QSize(800, 600) << Doubles{6.5, kNaN, 0, 4};
    QTest::newRow("infinite y range") << QSize(800, 600) << Doubles{6.5, 8.5, -kInf, kInf};
    QTest::newRow("NaN y range") << QSize(800, 600) << Doubles{6.5, 8.5, kNaN, kNaN};
    QTest::newRow("x step below resolution") << QSize(800, 600) << Doubles{1e17, 1e17 + 64, 0, 4};
    QTest::newRow("y step below resolution") << QSize(800, 600) << Doubles{6.5, 8.5, 1e17, 1e17 + 64};
    QTest::newRow("subnormal x range") << QSize(800, 600) << Doubles{0, 1e-310, 0, 4};
    QTest::newRow("huge x range") << QSize(800, 600) << Doubles{-1.7e308, 1.7e308, 0, 4};
    QTest::newRow("empty widget") << QSize(0, 0) << Doubles{6.5, 8.5, 0, 4};
}

// Unusable ranges end the pass quickly, with every coordinate finite.
void TestAxes::nothingNonFiniteReachesPainter()
{
    QFETCH(QSize, size);
    QFETCH(Doubles, ranges);

    const PlotLayout l(size);
    ChCoord map;
    setMapping(map, l, ranges[0], ranges[1], ranges[2], ranges[3]);
    PaintRecorder rec(800, 600);
    {
        QPainter p(&rec);
        drawAxes(&p, l, map, QFont(), kFramePen, kGridPen, kLabelPen);
    }
    QCOMPARE(rec.nonFinite, 0);
    QCOMPARE(rec.otherShapes, 0);
    QVERIFY(rec.lines.size() <= 4 + 2 * kMaxTicks);
    QVERIFY(rec.texts.size() <= 2 * kMaxTicks * 8);
}

// The same pass on real pixels: black frame and grid, labels in their colour
// below the frame and left of it.
void TestAxes::axisPixels()
{
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(Qt::white);
    const PlotLayout l(img.size());
    ChCoord map;
    setMapping(map, l, 6.5, 8.5, 0, 4.75); // y step 1: ticks 1 .. 4
    {
        QPainter p(&img);
        drawAxes(&p, l, map, QFont(), kFramePen, kGridPen, kLabelPen);
    }
    const QRgb black = qRgb(0, 0, 0);
    QCOMPARE(img.pixel(400, 558), black); // bottom frame
    QCOMPARE(img.pixel(120, 300), black); // left frame
    QCOMPARE(img.pixel(280, 300), black); // grid at 7 keV
    QCOMPARE(img.pixel(440, 300), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(440, int(map.toScreenY(2))), black);

    // Right of the y labels, whose 0 reaches below the frame.
    const QRect xLabel = inkBounds(img.copy(QRect(119, 559, 681, 41))).translated(119, 559);
    QVERIFY(!xLabel.isEmpty());
    QVERIFY(xLabel.left() >= 280 - 128 && xLabel.right() <= 600 + 128);
    const QRect yLabels = inkBounds(img.copy(QRect(0, 0, 119, 600)));
    QVERIFY(!yLabels.isEmpty());
    QVERIFY(yLabels.left() >= 12 && yLabels.right() < 108);
    bool labelColour = false;
    for (int y = yLabels.top(); y <= yLabels.bottom(); ++y)
        for (int x = yLabels.left(); x <= yLabels.right(); ++x)
            labelColour = labelColour || img.pixel(x, y) == kLabelColour.rgb();
    QVERIFY(labelColour);
}

void TestAxes::pixelLineAsQtDrawsIt_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPointF>("shift");
    QTest::newRow("upright down") << QLineF(40, 10, 40, 90) << qreal(1) << QColor(Qt::black) << QPointF();
    QTest::newRow("upright up, cosmetic") << QLineF(40, 90, 40, 10) << qreal(0) << QColor(Qt::black) << QPointF();
    QTest::newRow("level right") << QLineF(5, 50, 95, 50) << qreal(1) << QColor(0, 230, 0) << QPointF();
    QTest::newRow("level left, moved") << QLineF(95, 50, 5, 50) << qreal(1) << QColor(0, 230, 0) << QPointF(3, 7);
    QTest::newRow("fractional ends") << QLineF(40.7, 10.2, 40.3, 89.9) << qreal(1) << QColor(Qt::red) << QPointF();
    QTest::newRow("one point") << QLineF(30, 30, 30, 30) << qreal(1) << QColor(Qt::blue) << QPointF();
    QTest::newRow("translucent") << QLineF(40, 10, 40, 90) << qreal(1) << QColor(255, 0, 0, 100) << QPointF();
    QTest::newRow("slanted") << QLineF(10, 10, 90, 60) << qreal(1) << QColor(Qt::black) << QPointF();
    QTest::newRow("wide") << QLineF(40, 10, 40, 90) << qreal(2) << QColor(Qt::black) << QPointF();
}

// Thin level and upright lines take a faster way onto an image than Qt's own
// line drawing; the pixels must be the ones Qt sets.
void TestAxes::pixelLineAsQtDrawsIt()
{
    QFETCH(QLineF, line);
    QFETCH(qreal, width);
    QFETCH(QColor, colour);
    QFETCH(QPointF, shift);
    QImage ours(100, 100, QImage::Format_ARGB32_Premultiplied);
    ours.fill(Qt::white);
    const QImage blank = ours;
    QImage qts = ours;
    const QPen pen(colour, width);
    {
        QPainter p(&ours);
        p.translate(shift);
        p.setPen(pen);
        drawPixelLine(&p, line.x1(), line.y1(), line.x2(), line.y2());
    }
    {
        QPainter p(&qts);
        p.translate(shift);
        p.setPen(pen);
        p.drawLine(QLineF(std::trunc(line.x1()), std::trunc(line.y1()), std::trunc(line.x2()), std::trunc(line.y2())));
    }
    QVERIFY(ours != blank);
    QCOMPARE(ours, qts);
}

void TestAxes::fittedPointSize_data()
{
    QTest::addColumn<double>("current");
    QTest::addColumn<QSizeF>("text");
    QTest::addColumn<QSizeF>("target");
    QTest::addColumn<double>("size");

    QTest::newRow("long text shrunk to the width") << 10.0 << QSizeF(200, 20) << QSizeF(100, 40) << 5.0;
    QTest::newRow("wide low rectangle: height governs") << 10.0 << QSizeF(50, 10) << QSizeF(400, 30) << 30.0;
    QTest::newRow("enlarged, truncated to whole points") << 10.0 << QSizeF(30, 10) << QSizeF(40, 40) << 13.0;
    QTest::newRow("fractional start, truncated result") << 9.5 << QSizeF(19, 10) << QSizeF(20, 40) << 10.0;
    QTest::newRow("empty text: unchanged") << 9.5 << QSizeF(0, 0) << QSizeF(100, 40) << 9.5;
    QTest::newRow("no width: shrink only, fits") << 10.0 << QSizeF(200, 20) << QSizeF(0, 40) << 10.0;
    QTest::newRow("no width: shrink only, too high") << 10.0 << QSizeF(50, 80) << QSizeF(0, 40) << 5.0;
    QTest::newRow("no height: shrink only, fits") << 10.0 << QSizeF(50, 20) << QSizeF(100, 0) << 10.0;
    QTest::newRow("no height: shrink only, too wide") << 10.0 << QSizeF(200, 20) << QSizeF(100, 0) << 5.0;
    QTest::newRow("empty rectangle: unchanged") << 10.0 << QSizeF(200, 20) << QSizeF(0, 0) << 10.0;
    QTest::newRow("exactly one point") << 10.0 << QSizeF(100, 10) << QSizeF(10, 10) << 1.0;
    QTest::newRow("below one point: unchanged") << 10.0 << QSizeF(2000, 20) << QSizeF(10, 40) << 10.0;
    QTest::newRow("pixel-sized font: unchanged") << -1.0 << QSizeF(50, 10) << QSizeF(400, 30) << -1.0;
    QTest::newRow("beyond int: unchanged") << 10.0 << QSizeF(10, 10) << QSizeF(1e300, 1e300) << 10.0;
    QTest::newRow("NaN rectangle: unchanged") << 10.0 << QSizeF(10, 10) << QSizeF(kNaN, kNaN) << 10.0;
}

void TestAxes::fittedPointSize()
{
    QFETCH(double, current);
    QFETCH(QSizeF, text);
    QFETCH(QSizeF, target);
    QFETCH(double, size);
    QCOMPARE(::fittedPointSize(current, text, target), size);
}

void TestAxes::fittedTextRestoresFont_data()
{
    QTest::addColumn<int>("fit");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("resized");

    QTest::newRow("fit 1 enlarges") << 1 << QRectF(10, 10, 500, 80) << true;
    QTest::newRow("fit 1 shrinks") << 1 << QRectF(10, 10, 20, 80) << true;
    QTest::newRow("fit 0 keeps the size") << 0 << QRectF(10, 10, 500, 80) << false;
    QTest::newRow("fit 2 keeps the size") << 2 << QRectF(10, 10, 500, 80) << false;
}

// Only fit 1 resizes; afterwards the painter holds the given font at its
// original size.
void TestAxes::fittedTextRestoresFont()
{
    QFETCH(int, fit);
    QFETCH(QRectF, rect);
    QFETCH(bool, resized);

    QFont font;
    font.setPointSize(12);
    PaintRecorder rec(600, 200);
    QPainter p(&rec);
    ChCoord::drawFittedText(&p, rect, font, Qt::AlignCenter, fit, QStringLiteral("Calc. Point"));
    QCOMPARE(p.font(), font);
    QCOMPARE(rec.texts.size(), 1);
    QCOMPARE(rec.texts[0].text, QStringLiteral("Calc. Point"));
    QCOMPARE(rec.texts[0].font.pointSizeF() != 12, resized);
}

// The size is measured with the font being drawn, whatever the painter held.
void TestAxes::fittedTextMeasuresGivenFont()
{
    QFont font;
    font.setPointSize(10);
    QFont other = font;
    other.setPointSize(30);
    const QRectF rect(0, 0, 300, 60);
    double sizes[2];
    for (int i = 0; i < 2; ++i) {
        PaintRecorder rec(600, 200);
        QPainter p(&rec);
        p.setFont(i == 0 ? font : other);
        ChCoord::drawFittedText(&p, rect, font, Qt::AlignCenter, 1, QStringLiteral("7.50"));
        sizes[i] = rec.texts.value(0).font.pointSizeF();
    }
    QVERIFY(sizes[0] > 10);
    QCOMPARE(sizes[1], sizes[0]);
}

void TestAxes::fittedTextFillsRectangle_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("heightGoverns");

    QTest::newRow("wide low rectangle, centred") << QRectF(20, 20, 560, 40) << "7.50" << int(Qt::AlignCenter) << true;
    QTest::newRow("narrow rectangle, long text, right-aligned")
        << QRectF(20, 20, 90, 150) << "Fluo. Int. : 1.234e+05" << int(Qt::AlignRight | Qt::AlignVCenter) << false;
    QTest::newRow("short text, large rectangle, left-aligned")
        << QRectF(20, 20, 400, 160) << "Fe K" << int(Qt::AlignLeft | Qt::AlignVCenter) << false;
}

// Fitted text stays inside its rectangle and fills it in the tighter direction.
void TestAxes::fittedTextFillsRectangle()
{
    QFETCH(QRectF, rect);
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(bool, heightGoverns);

    QImage img(600, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QFont font;
    font.setPointSize(10);
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        ChCoord::drawFittedText(&p, rect, font, Qt::Alignment(alignment), 1, text);
    }
    const QRect ink = inkBounds(img);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(rect.contains(QRectF(ink)), qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y())
                                                        .arg(ink.width()).arg(ink.height())));
    // Glyph ink is smaller than the line box; half the governing side is a
    // safe lower bound for a text that was fitted at all.
    if (heightGoverns)
        QVERIFY(ink.height() > 0.5 * rect.height());
    else
        QVERIFY(ink.width() > 0.5 * rect.width());
    if (alignment & Qt::AlignRight)
        QVERIFY(ink.right() > rect.right() - 0.1 * rect.width());
    if (alignment & Qt::AlignLeft)
        QVERIFY(ink.left() < rect.left() + 0.1 * rect.width());
}

// Text that cannot fit (fitting off, or a rectangle of height 0 that only
// shrinks) is cut at the rectangle.
void TestAxes::fittedTextClipped()
{
    QImage img(600, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QFont font;
    font.setPointSize(40);
    const QRectF rect(100, 50, 60, 20);
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        ChCoord::drawFittedText(&p, rect, font, Qt::AlignCenter, 0, QStringLiteral("WWWWWW"));
    }
    const QRect ink = inkBounds(img);
    QVERIFY(!ink.isEmpty());
    QVERIFY(rect.contains(QRectF(ink)));
}

void TestAxes::fittedTextNonFiniteRect()
{
    QFont font;
    font.setPointSize(11);
    const QRectF rects[] = {QRectF(kNaN, 0, 10, 10), QRectF(0, 0, kInf, 10), QRectF(0, -kInf, 10, 10),
                            QRectF(0, 0, 10, kNaN)};
    for (const QRectF &r : rects) {
        PaintRecorder rec(600, 200);
        QPainter p(&rec);
        ChCoord::drawFittedText(&p, r, font, Qt::AlignCenter, 1, QStringLiteral("7.50"));
        QCOMPARE(rec.texts.size(), 0);
        QCOMPARE(rec.nonFinite, 0);
        QCOMPARE(p.font(), font);
    }
}

void TestAxes::tickDecimals_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("largest");
    QTest::addColumn<int>("digits");
    QTest::newRow("2 keV") << 2.0 << 2 << 20.0 << 2;
    QTest::newRow("0.05") << 0.05 << 2 << 1.1 << 3;
    QTest::newRow("0.001 keV") << 0.001 << 3 << 7.114 << 5;
    QTest::newRow("0.0005") << 0.0005 << 4 << 1.0 << 5;
    QTest::newRow("5e+03") << 5000.0 << 2 << 30000.0 << 2;
    QTest::newRow("no step") << 0.0 << 2 << 1.0 << 2;
    QTest::newRow("NaN") << kNaN << 2 << kNaN << 2;
}

void TestAxes::tickDecimals()
{
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(double, largest);
    QFETCH(int, digits);
    QCOMPARE(::tickDecimals(step, 2), decimals);
    QCOMPARE(::tickDigits(step, largest, 2), digits);
    // Neighbouring ticks read differently.
    if (step > 0) {
        QVERIFY(QString::number(largest, 'f', decimals) != QString::number(largest - step, 'f', decimals));
        QVERIFY(QString::number(largest, 'g', digits) != QString::number(largest - step, 'g', digits));
    }
}

void TestAxes::plotTextPlacement()
{
    QImage img(400, 100, QImage::Format_ARGB32);
    QPainter p(&img);
    QFont font;
    font.setPointSizeF(10);
    PlotText texts;
    texts.begin(&p, QRectF(0, 0, 400, 100), font);
    QCOMPARE(texts.floorPointSize(), 8.5);
    const QRectF wanted(100, 60, 200, 4); // far too low for the floor
    const QRectF a = texts.draw(&p, wanted, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("first"));
    QVERIFY(!a.isEmpty());
    QVERIFY(a.height() >= texts.floorLineHeight() - 0.5);
    // The same place again: one text height and a gap up.
    const QRectF b = texts.draw(&p, wanted, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("second"));
    QVERIFY(!b.isEmpty() && !b.intersects(a));
    QVERIFY(b.bottom() < a.top());
    // Not moved (step 0) or no room left above: left out.
    QVERIFY(texts.draw(&p, wanted, Qt::AlignLeft, QStringLiteral("third"), 0).isEmpty());
    QVERIFY(texts.draw(&p, wanted, Qt::AlignLeft, QStringLiteral("x"), -1, QRectF(0, 40, 400, 60)).isEmpty());
    // Running over the right edge: moved inwards; wholly outside: not drawn.
    const QRectF c = texts.draw(&p, QRectF(390, 0, 100, 20), Qt::AlignLeft, QStringLiteral("edge"));
    QVERIFY(!c.isEmpty() && c.right() <= 400);
    QVERIFY(texts.draw(&p, QRectF(500, 0, 100, 20), Qt::AlignLeft, QStringLiteral("off")).isEmpty());
    QVERIFY(texts.draw(&p, QRectF(kNaN, 0, 100, 20), Qt::AlignLeft, QStringLiteral("NaN")).isEmpty());
}

QTEST_MAIN(TestAxes)

void TestAxes::plotNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << 123456.0 / 10 << "12300";
    QTest::newRow("three digits") << 6.66264 << "6.66";
    QTest::newRow("small plain") << 0.0012345 << "0.00123";
    QTest::newRow("large") << 123456.0 << "1.23e5";
    QTest::newRow("rounds up a power") << 99999.7 << "1e5";
    QTest::newRow("tiny") << 7.5e-5 << "7.5e-5";
    QTest::newRow("negative") << -2500.0 << "-2500";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("NaN") << kNaN << "";
}

void TestAxes::plotNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(plotNumber(value, 3), text);
}

void TestAxes::tickLabelStyle_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("largest");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("mu t") << 0.5 << 2.0 << QList<double>{0, 0.5, 1, 1.5} << QStringList{"0", "0.5", "1", "1.5"};
    QTest::newRow("counts") << 1000.0 << 6500.0 << QList<double>{0, 1000, 6000} << QStringList{"0", "1000", "6000"};
    // One style for the whole axis: 5e4 is not written 50000 beside 1.5e5.
    QTest::newRow("large counts") << 50000.0 << 160000.0 << QList<double>{0, 50000, 150000}
                                  << QStringList{"0", "5e4", "1.5e5"};
    QTest::newRow("fine steps") << 0.0002 << 0.002 << QList<double>{0.0002, 0.0014}
                                << QStringList{"2e-4", "1.4e-3"};
    QTest::newRow("a rounding step off zero") << 0.1 << 1.0 << QList<double>{1e-17} << QStringList{"0"};
}

void TestAxes::tickLabelStyle()
{
    QFETCH(double, step);
    QFETCH(double, largest);
    QFETCH(QList<double>, values);
    QFETCH(QStringList, texts);
    const TickFormat format = tickFormat(step, largest);
    QStringList got;
    for (double v : values)
        got << format.text(v);
    QCOMPARE(got, texts);
    const TickFormat decades = decadeFormat(-2, 3);
    QCOMPARE(decades.text(0.01), QStringLiteral("0.01"));
    QCOMPARE(decades.text(1000), QStringLiteral("1000"));
    const TickFormat wide = decadeFormat(0, 5);
    QCOMPARE(wide.text(1), QStringLiteral("1e0"));
    QCOMPARE(wide.text(1e5), QStringLiteral("1e5"));
}

void TestAxes::verticalStepLabelsThree_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("pixels");
    QTest::newRow("0 to 1.1, tall") << 0.0 << 1.1 << 400.0;
    QTest::newRow("0 to 1.1, short: never a lone 0 and 1") << 0.0 << 1.1 << 60.0;
    QTest::newRow("counts") << 0.0 << 7150.0 << 300.0;
    QTest::newRow("mu t off zero") << 2.55 << 4.2 << 200.0;
    QTest::newRow("narrow") << 1.0 << 1.0004 << 300.0;
}

void TestAxes::verticalStepLabelsThree()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, pixels);
    const double row = 16;
    const double step = verticalStep(lo, hi, pixels, row);
    const TickList ticks = verticalTicks(lo, hi, step);
    QVERIFY2(ticks.count >= 3, qPrintable(QString::number(step)));
    for (double v : ticks)
        QVERIFY(v >= lo - 1e-9 * step && v <= hi + 1e-9 * step);
    // Room for every label, where three fit at all.
    if (pixels / 3 >= row + 2)
        QVERIFY2(pixels * step / (hi - lo) >= row + 2 || verticalTicks(lo, hi, 2 * step).count < 3,
                 qPrintable(QString::number(step)));
    QCOMPARE(verticalTicks(0, 1, 0.5).count, 3); // both ends count
}

void TestAxes::logAxisFloorsWhatItCannotShow_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -3.0;
    QTest::newRow("NaN") << kNaN;
    QTest::newRow("below the floor") << 1e-30;
}

void TestAxes::logAxisFloorsWhatItCannotShow()
{
    QFETCH(double, value);
    const IntensityAxis axis = intensityAxis(6500, true);
    QVERIFY(axis.valid());
    // The decade above 1.1 times the largest, kLogDecades below it.
    QCOMPARE(axis.hi, 4.0);
    QCOMPARE(axis.lo, 4.0 - kLogDecades);
    QCOMPARE(axis.plotted(value), axis.lo);
    QCOMPARE(axis.plotted(1000), 3.0);
    // Zoomed into the upper half, what lies below sits on the new bottom.
    const IntensityAxis upper = intensityAxis(6500, true, 0.5, 1);
    QCOMPARE(upper.lo, 4.0 - 0.5 * kLogDecades);
    QCOMPARE(upper.plotted(value), upper.lo);
    // On the painter: every segment finite, the floor on the frame's bottom.
    ChCoord map;
    map.setScreenRect(100, 50, 700, 450);
    map.setDataRect(0, axis.lo, 10, axis.hi);
    EnergyGrid grid;
    Spectrum values;
    for (int i = 0; i < kScanPoints; ++i) {
        grid[i] = 10.0 * i / (kScanPoints - 1);
        values[i] = i % 3 == 0 ? value : 50.0;
    }
    PaintRecorder rec(800, 500);
    {
        QPainter p(&rec);
        std::vector<QLineF> segments;
        drawSpectrumCurve(&p, map, grid, values, segments, false, &axis);
    }
    QCOMPARE(rec.nonFinite, 0);
    QVERIFY(!rec.lines.isEmpty());
    double lowest = 0;
    for (const PaintRecorder::Line &l : rec.lines)
        lowest = std::max({lowest, l.line.y1(), l.line.y2()});
    QCOMPARE(lowest, 450.0);
    // Nothing to scale: no axis, so no curve.
    QVERIFY(!intensityAxis(0, true).valid());
    QVERIFY(!intensityAxis(kNaN, false).valid());
}

#include "test_axes.moc"
