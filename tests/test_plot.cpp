// The absorption plot: the scan, what a paint draws, and zoom and pan with the
// mouse, on the real window, headless.
#include "absorption/scan.h"
#include "app/mainwindow.h"
#include "app/plotcontroller.h"
#include "app/styles.h"
#include "document/samplemodel.h"
#include "refdata/resources.h"
#include "plotmouse.h"
#include "plot/chcoord.h"
#include "plot/plotimage.h"
#include "plot/plotlegend.h"
#include "plot/plottext.h"

#include "paintrecorder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QSet>
#include <QtTest>

#include <cmath>
#include <memory>
#include <tuple>

class TestPlot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scanGrid_data();
    void scanGrid();
    void unusableRangeChangesNothing();
    void edgeStep();
    void whiteWithoutTargetOrRange_data();
    void whiteWithoutTargetOrRange();
    void edgeMarkers_data();
    void edgeMarkers();
    void redCurve();
    void nonFiniteSampleDrawsFrameOnly();
    void mouseMoveComputesNothing();
    void keptPictureMatchesDrawing();
    void drag();
    void wheel_data();
    void wheel();
    void zoomStaysSane();
    void shiftHoverSetsExcitation();
    void shiftDragDoesNothing();
    void wantedEdgeStep();
    void textsReadableAndInside_data();
    void textsReadableAndInside();
    void crowdedTextsKeepApart();
    void distinctTickLabels();
    void axisTitles();
    void startHint();
    void legendNamesTheCurvesDrawn_data();
    void legendNamesTheCurvesDrawn();
    void legendAvoidsTheCurves();
    void legendOnAShortPlot();
    void elementCurvesTellApart();
    void sharedZeroLine_data();
    void sharedZeroLine();
    void labelsKeepOffLabelsAndSticks();
    void zoomPanAndReset();
    void keysActAsTheWheel_data();
    void keysActAsTheWheel();
    void verticalKeysZoomTheIntensity();
    void exportHasTitleAndNoReadout();
    void logSwitchIsTheSamples();
    void zoomedIntensityStaysInTheFrame();

private:
    QLineEdit *field(const char *name) { return w->findChild<QLineEdit *>(name); }
    QWidget *plot() { return w->findChild<QWidget *>("GView1"); }
    void enter(const char *name, const QString &value)
    {
        field(name)->setText(value);
        QTest::keyClick(field(name), Qt::Key_Return);
    }
    void setRange(const char *start, const char *end)
    {
        enter("StartE0", QString::fromLatin1(start));
        enter("EndE0", QString::fromLatin1(end));
    }
    QImage paint() { return plot()->grab().toImage(); }
    void mouse(QEvent::Type type, int x, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sendMouse(plot(), type, x, mods);
    }

    QTemporaryDir workDir;
    std::unique_ptr<MainWindow> w;
};

void TestPlot::initTestCase()
{
    initNorvexResources();
    QDir::setCurrent(workDir.path());
}

void TestPlot::init()
{
    w = std::make_unique<MainWindow>();
    // A 640-pixel plot rectangle from x = 120 to 760: no fluorescence, so no
    // intensity scale takes room on the right.
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(false);
    plot()->setFixedSize(800, 500);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

void TestPlot::cleanup()
{
    w.reset();
}

void TestPlot::scanGrid_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    // The window refuses an end outside the data or one that would not
    // increase the range: what it plots then, from 5 to 20 keV at first.
    QTest::addColumn<double>("plottedLo");
    QTest::addColumn<double>("plottedHi");
    QTest::newRow("defaults") << 5.0 << 20.0 << 5.0 << 20.0 << 5.0 << 20.0;
    QTest::newRow("narrow") << 7.0 << 7.5 << 7.0 << 7.5 << 7.0 << 7.5;
    QTest::newRow("backwards") << 20.0 << 5.0 << 5.0 << 20.0 << 5.0 << 20.0;
    QTest::newRow("negative start") << -3.0 << 10.0 << 0.0 << 10.0 << 5.0 << 10.0;
    QTest::newRow("negative end, backwards") << 10.0 << -3.0 << 0.0 << 10.0 << 10.0 << 20.0;
    QTest::newRow("both negative") << -3.0 << -5.0 << 0.0 << -3.0 << 5.0 << 20.0;
}

void TestPlot::scanGrid()
{
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, plottedLo);
    QFETCH(double, plottedHi);
    const ScanRange r = scanRange(start, end);
    QVERIFY(r.usable);
    QCOMPARE(r.lo, lo);
    QCOMPARE(r.hi, hi);

    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    setRange(QByteArray::number(start).constData(), QByteArray::number(end).constData());
    QVERIFY(w->runMuTScan());
    lo = plottedLo;
    hi = plottedHi;
    const auto &e = w->scanEnergies();
    QCOMPARE(e.front(), lo);
    QCOMPARE(e.back(), hi);
    QCOMPARE(e[1], (hi - lo) / 1999 + lo);
    for (int i = 0; i < kScanPoints; ++i)
        QVERIFY(std::isfinite(w->scanValues()[i]));
}

void TestPlot::unusableRangeChangesNothing()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    QVERIFY(w->runMuTScan());
    const QString step = w->findChild<QLabel *>("dMut")->text();
    // Each end acts when entered: the scan before the second is the one kept.
    // An empty or backwards range is refused where typed: the plot stays.
    for (auto r : {std::pair<const char *, const char *>{"7", "7"}, {"0", "0"}, {"", ""}, {"x", "-1"}}) {
        enter("StartE0", QString::fromLatin1(r.first));
        const auto before = w->scanValues();
        enter("EndE0", QString::fromLatin1(r.second));
        QCOMPARE(field("EndE0")->styleSheet(), errorStyle);
        QVERIFY(w->runMuTScan());
        QVERIFY(w->scanValues() == before);
    }
    QCOMPARE(w->findChild<QLabel *>("dMut")->text(), step);
}

void TestPlot::edgeStep()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    QVERIFY(w->runMuTScan());
    const double onEdge = w->calculatedDMuT();
    QVERIFY(onEdge > 1);
    // The edge step is the sample's jump at the Fe K edge.
    const double e = w->calculationPoint();
    QVERIFY(std::fabs(onEdge - (w->sampleMuT(e + 0.0001) - w->sampleMuT(e - 0.0001))) < 1e-12);
    QCOMPARE(w->findChild<QLabel *>("dMut")->text(), QString::number(onEdge, 'g', 3));
    QCOMPARE(w->findChild<QLabel *>("TransM")->text(),
             QString::number(std::exp(-w->sampleMuT(e + 0.0001)), 'g', 3));

    // Off the edge there is no edge step to plan with: none is shown, and
    // the status bar says why; the point stays where it was typed.
    enter("SetCalcPointE", QString::number(e + 1.0));
    QVERIFY(w->runMuTScan());
    QVERIFY(std::isnan(w->calculatedDMuT()));
    QCOMPARE(w->findChild<QLabel *>("dMut")->text(), QString());
    QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Calc. point is not on an edge of Fe"));
    QCOMPARE(w->calculationPoint(), e + 1.0);
    enter("SetCalcPointE", QString::number(e, 'g', 17));
    QCOMPARE(w->calculatedDMuT(), onEdge);
}

void TestPlot::whiteWithoutTargetOrRange_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("target with an error") << "Fe2O3)" << "5" << "20";
    QTest::newRow("equal ends") << "Fe2O3" << "7" << "7";
}

void TestPlot::whiteWithoutTargetOrRange()
{
    QFETCH(QString, target);
    QFETCH(QString, start);
    QFETCH(QString, end);
    enter("SetTgtCmp", target);
    if (start.toDouble() < end.toDouble()) {
        enter("StartE0", start);
        enter("EndE0", end);
    } else {
        // Typed, such a range is refused; a file may still hold one.
        QFile f(workDir.filePath(QStringLiteral("range.norvex")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("{\"target\": \"%1\", \"start_kev\": %2, \"end_kev\": %3}")
                    .arg(target, start, end)
                    .toUtf8());
        f.close();
        w->openSample(f.fileName());
    }
    const QImage img = paint();
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            QVERIFY2(img.pixelColor(x, y) == Qt::white, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

void TestPlot::edgeMarkers_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QList<int>>("edges"); // 0..8 = K, LI, ..., MV, in label order
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("Fe K") << "Fe2O3" << 6.5 << 8.5 << "Fe" << QList<int>{0} << QStringList{"Fe K"};
    // Every M edge of lead lies between 2.3 and 4.2 keV; oxygen has none there.
    QTest::newRow("Pb M") << "PbO" << 2.3 << 4.2 << "Pb" << QList<int>{4, 5, 6, 7, 8}
                          << QStringList{"Pb MI", "Pb MII", "Pb MIII", "Pb MIV", "Pb MV"};
}

void TestPlot::edgeMarkers()
{
    QFETCH(QString, formula);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QString, symbol);
    QFETCH(QList<int>, edges);
    QFETCH(QStringList, labels);
    enter("SetTgtCmp", formula);
    setRange(qPrintable(QString::number(start)), qPrintable(QString::number(end)));
    PaintRecorder rec(800, 500);
    plot()->render(&rec);
    QCOMPARE(rec.nonFinite, 0);
    QStringList texts;
    QVector<double> markers;
    for (const PaintRecorder::Text &t : rec.texts)
        if (t.pen.color() == QColor(0, 230, 0))
            texts << t.text;
    for (const PaintRecorder::Line &l : rec.lines)
        if (l.pen.color() == QColor(0, 230, 0) && l.line.x1() == l.line.x2())
            markers << l.line.x1();
    QCOMPARE(texts, labels);
    QCOMPARE(markers.size(), edges.size());
    const ElementRecord &el = w->database().elementsBySymbol.at(symbol);
    for (int i = 0; i < edges.size(); ++i)
        QCOMPARE(markers[i], std::trunc(120 + 640.0 / (end - start) * (edgeEnergyAt(el, edges[i]) - start)));
    // The label stands at the calculation point, so only when it is in range.
    const double calcPoint = w->calculationPoint();
    QCOMPARE(rec.textList().contains(QStringLiteral("Calc. Point")), calcPoint >= start && calcPoint <= end);
}

void TestPlot::redCurve()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    const QImage img = paint();
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            red += img.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY2(red > 640, qPrintable(QString::number(red))); // at least one pixel per column
    PaintRecorder rec(800, 500);
    plot()->render(&rec);
    int segments = 0;
    for (const PaintRecorder::Line &l : rec.lines)
        segments += l.pen.color() == QColor(255, 0, 0);
    QCOMPARE(segments, kScanPoints - 1);
}

void TestPlot::nonFiniteSampleDrawsFrameOnly()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    // A face whose area would underflow to 0 (infinite moles per cm2) is
    // refused now: the smallest face and the largest weight typed instead
    // give a mu t of 1e30, still drawn without a point off the numbers.
    enter("SetCylDiam", QStringLiteral("1e-300"));
    QCOMPARE(field("SetCylDiam")->styleSheet(), errorStyle);
    enter("SetCylDiam", QStringLiteral("0.000001"));
    enter("SetTgtWeight", QStringLiteral("1e15"));
    PaintRecorder rec(800, 500);
    plot()->render(&rec);
    QCOMPARE(rec.nonFinite, 0);
}

void TestPlot::drag()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    paint(); // the mapping as the last paint left it: 5 to 20 keV over 640 pixels
    mouse(QEvent::MouseButtonPress, 300);
    mouse(QEvent::MouseMove, 364);
    QCOMPARE(field("StartE0")->text(), QStringLiteral("3.500"));
    QCOMPARE(field("EndE0")->text(), QStringLiteral("18.500"));
    mouse(QEvent::MouseButtonRelease, 364);
    mouse(QEvent::MouseMove, 500); // no button: no pan
    QCOMPARE(field("StartE0")->text(), QStringLiteral("3.500"));
}

void TestPlot::wheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("one notch in") << 120 << "5.750" << "19.250";
    QTest::newRow("one notch out") << -120 << "4.167" << "20.833";
    QTest::newRow("sideways scroll does not zoom") << 0 << "5" << "20";
}

void TestPlot::wheel()
{
    QFETCH(int, delta);
    QFETCH(QString, start);
    QFETCH(QString, end);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    paint();
    const QPointF middle(440, 100); // 12.5 keV
    QWheelEvent e(middle, plot()->mapToGlobal(middle.toPoint()), QPoint(), QPoint(delta == 0 ? 120 : 0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot(), &e);
    QCOMPARE(field("StartE0")->text(), start);
    QCOMPARE(field("EndE0")->text(), end);
}

// Hundreds of notches either way: the range stays at least 1 eV wide and
// inside the data, and zooming back out recovers it.
void TestPlot::zoomStaysSane()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    paint();
    const QPointF middle(440, 100);
    auto notches = [this, &middle](int n, int delta) {
        for (int i = 0; i < n; ++i) {
            QWheelEvent e(middle, plot()->mapToGlobal(middle.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(plot(), &e);
            paint();
        }
    };
    auto range = [this] {
        return std::pair{field("StartE0")->text().toDouble(), field("EndE0")->text().toDouble()};
    };
    notches(400, 120);
    auto [lo, hi] = range();
    QVERIFY2(hi - lo >= 0.001 - 1e-12, qPrintable(QString::number(hi - lo)));
    notches(400, -120);
    std::tie(lo, hi) = range();
    QVERIFY(lo >= 0 && hi <= 1000);
    QVERIFY2(hi - lo > 100, qPrintable(QString::number(hi - lo)));
}

void TestPlot::shiftHoverSetsExcitation()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    paint();
    mouse(QEvent::MouseMove, 281, Qt::ShiftModifier);
    QCOMPARE(field("ExtEnergy")->text(), QString::number(5 + 15.0 / 640 * (281 - 120), 'g', 6));
    QCOMPARE(field("ExtEnergy")->text(), QStringLiteral("8.77344"));
}

void TestPlot::shiftDragDoesNothing()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    paint();
    const QString ext = field("ExtEnergy")->text();
    mouse(QEvent::MouseButtonPress, 300, Qt::ShiftModifier);
    mouse(QEvent::MouseMove, 364, Qt::ShiftModifier);
    QCOMPARE(field("StartE0")->text(), QStringLiteral("5"));
    QCOMPARE(field("ExtEnergy")->text(), ext);
}

void TestPlot::wantedEdgeStep()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    enter("SetTgtBndMolR", QStringLiteral("20"));
    QVERIFY(w->runMuTScan());
    const SampleState before = w->sampleState();
    enter("SetDMuT", QString::number(2 * w->calculatedDMuT(), 'g', 17));
    const SampleState &after = w->sampleState();
    QVERIFY(std::fabs(after.cylThick / before.cylThick - 2) < 1e-12);
    QVERIFY(std::fabs(after.tgtWeight / before.tgtWeight - 2) < 1e-12);
    QVERIFY(std::fabs(after.bndWeight / before.bndWeight - 2) < 1e-12);
    QCOMPARE(after.tgtBndMolR, before.tgtBndMolR);
}

// Everything the plot writes, from a paint into the recorder at a size.
static std::unique_ptr<PaintRecorder> record(MainWindow &w, QSize size)
{
    auto rec = std::make_unique<PaintRecorder>(size.width(), size.height());
    QPainter p(rec.get());
    w.paintPicture(&p, size);
    return rec;
}

void TestPlot::textsReadableAndInside_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("least"); // texts at least
    QTest::newRow("640 x 200") << QSize(640, 200) << 10;
    QTest::newRow("1600 x 1000") << QSize(1600, 1000) << 10;
    // Too small for a plot: whatever fits, nothing outside.
    QTest::newRow("60 x 40") << QSize(60, 40) << 0;
    QTest::newRow("1 x 1") << QSize(1, 1) << 0;
}

void TestPlot::textsReadableAndInside()
{
    QFETCH(QSize, size);
    QFETCH(int, least);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->findChild<QAbstractButton *>("SelTable1")->setChecked(true);
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    const auto rec = record(*w, size);
    QVERIFY(rec->texts.size() >= least);
    const double floor = 0.85 * QApplication::font().pointSizeF();
    double smallest = floor;
    for (const PaintRecorder::Text &t : rec->texts) {
        smallest = std::min(smallest, t.font.pointSizeF());
        const QRectF box = rec->lineBox(t);
        QVERIFY2(QRectF(0, 0, size.width(), size.height()).contains(box.adjusted(0.5, 0.5, -0.5, -0.5)),
                 qPrintable(t.text + QStringLiteral(" %1 %2 %3 %4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    }
    QVERIFY2(smallest >= floor - 1e-9, qPrintable(QString::number(smallest)));
    QCOMPARE(rec->nonFinite, 0);
}

void TestPlot::crowdedTextsKeepApart()
{
    enter("SetTgtCmp", QStringLiteral("PbWAuHgBiTlPtIr"));
    enter("SetTgtDens", QStringLiteral("15")); // in no table
    setRange("7", "16");
    enter("ExtEnergy", QStringLiteral("25"));
    w->findChild<QAbstractButton *>("SelTable1")->setChecked(true);
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    paint();
    mouse(QEvent::MouseMove, 400); // read-outs at a point inside the range
    for (const QSize size : {QSize(800, 500), QSize(640, 200)}) {
        const auto rec = record(*w, size);
        QVector<QRectF> boxes;
        for (const PaintRecorder::Text &t : rec->texts) {
            boxes << rec->lineBox(t).adjusted(0.5, 0.5, -0.5, -0.5);
            QVERIFY2(QRectF(QPointF(), size).contains(boxes.last()), qPrintable(t.text));
        }
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes[i].intersects(boxes[j]),
                         qPrintable(rec->texts[i].text + QStringLiteral(" / ") + rec->texts[j].text));
        // Labels of each table: none below 1e-4 of its strongest.
        for (const QColor &colour : {QColor(0, 0, 250), QColor(0, 190, 250)}) {
            QVector<double> values;
            for (const PaintRecorder::Text &t : rec->texts)
                if (t.pen.color() == colour && t.text.contains(QStringLiteral(": ")) && !t.text.startsWith(QStringLiteral("Fluo")))
                    values << t.text.section(QStringLiteral(": "), 1).toDouble();
            if (size.height() >= 500) // a 200-pixel plot may have no room left for them
                QVERIFY(!values.isEmpty());
            if (values.isEmpty())
                continue;
            const double strongest = *std::max_element(values.begin(), values.end());
            for (double v : values)
                QVERIFY2(v >= 1e-4 * strongest, qPrintable(QString::number(v)));
        }
        QCOMPARE(rec->nonFinite, 0);
    }
}

void TestPlot::distinctTickLabels()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    setRange("7.105", "7.114");
    const auto rec = record(*w, QSize(800, 500));
    QStringList x;
    for (const PaintRecorder::Text &t : rec->texts)
        if (t.pen.color() == QColor(100, 0, 150) && t.pos.y() > chCoord().bottom && t.text.startsWith(QLatin1Char('7')))
            x << t.text;
    QVERIFY2(x.size() >= 4, qPrintable(x.join(' ')));
    QCOMPARE(x.removeDuplicates(), 0);
    QCOMPARE(x.first(), QStringLiteral("7.106"));
}

void TestPlot::axisTitles()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    QStringList t = record(*w, QSize(800, 500))->textList();
    QVERIFY(t.contains(QStringLiteral("Energy [keV]")));
    // Qt may hand μ and t to the engine as two runs (font fallback).
    QVERIFY(t.join(QString()).contains(QStringLiteral("μt")));
    QVERIFY(!t.contains(QStringLiteral("Counts/channel/s")));

    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    t = record(*w, QSize(800, 500))->textList();
    QVERIFY(t.contains(QStringLiteral("Counts/channel/s")));
    w->findChild<QAbstractButton *>("IntensityPeak")->setChecked(true);
    t = record(*w, QSize(800, 500))->textList();
    QVERIFY(t.contains(QStringLiteral("Intensity [photons/s]")));
}

namespace {
// The texts of the plot as the widget draws them (read-outs, no title).
std::unique_ptr<PaintRecorder> recordWidget(QWidget *plot)
{
    auto rec = std::make_unique<PaintRecorder>(plot->width(), plot->height());
    plot->render(rec.get());
    return rec;
}

bool isLabel(const PaintRecorder::Text &t)
{
    return (t.pen.color() == QColor(0, 0, 250) || t.pen.color() == QColor(0, 190, 250))
           && t.text.contains(QStringLiteral(": ")) && !t.text.startsWith(QStringLiteral("Fluo"));
}
} // namespace

// Without a target the plot says what to do and lists the recent samples;
// with an unusable one it stays white (whiteWithoutTargetOrRange).
void TestPlot::startHint()
{
    const QString recent = workDir.filePath(QStringLiteral("fe.norvex"));
    QSettings(QStringLiteral("Norvex"), QStringLiteral("Norvex")).setValue(QStringLiteral("recentSamples"),
                                                                           QStringList{recent});
    const QString t = recordWidget(plot())->textList().join(QLatin1Char('\n'));
    QVERIFY2(t.contains(QStringLiteral("Type a target formula (e.g. Fe2O3) in the form, or open a sample (File > Open).")),
             qPrintable(t));
    QVERIFY(t.contains(recent));
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    QVERIFY(!recordWidget(plot())->textList().join(QLatin1Char('\n')).contains(QStringLiteral("Type a target")));
}

void TestPlot::legendNamesTheCurvesDrawn_data()
{
    QTest::addColumn<bool>("table1");
    QTest::addColumn<bool>("table2");
    QTest::addColumn<bool>("iron");    // Table 2's Fe box
    QTest::addColumn<bool>("scatter"); // the detector panel's switch
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("mu t alone") << false << false << true << true << QStringList{"μt"}
                                << QStringList{"Table 1", "Table 2 total", "Fe", "Scatter"};
    QTest::newRow("both tables") << true << true << true << true
                                 << QStringList{"μt", "Table 1", "Table 2 total", "Fe", "O", "Scatter"}
                                 << QStringList{};
    QTest::newRow("Fe unchecked") << false << true << false << true << QStringList{"Table 2 total", "O"}
                                  << QStringList{"Fe", "Table 1"};
    QTest::newRow("scatter hidden") << false << true << true << false << QStringList{"Fe"} << QStringList{"Scatter"};
}

void TestPlot::legendNamesTheCurvesDrawn()
{
    QFETCH(bool, table1);
    QFETCH(bool, table2);
    QFETCH(bool, iron);
    QFETCH(bool, scatter);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->findChild<QAbstractButton *>("SelTable1")->setChecked(table1);
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(table2);
    for (QCheckBox *box : w->findChildren<QCheckBox *>())
        if (box->text() == QLatin1String("Fe") && box->isChecked() != iron)
            box->click();
    for (QCheckBox *box : w->findChildren<QCheckBox *>())
        if (box->text().contains(QStringLiteral("scatter"), Qt::CaseInsensitive) && box->isChecked() != scatter)
            box->click();
    const auto rec = record(*w, QSize(800, 500));
    QStringList legend;
    for (const PaintRecorder::Text &t : rec->texts)
        if (t.pen.color() == kLegendTextColour && !t.text.contains(QStringLiteral(" E0 = ")))
            legend << t.text;
    for (const QString &name : shown)
        QVERIFY2(legend.join(QString()).contains(name), qPrintable(name + QStringLiteral(" in ") + legend.join(' ')));
    for (const QString &name : absent)
        QVERIFY2(!legend.contains(name), qPrintable(name + QStringLiteral(" in ") + legend.join(' ')));
    QCOMPARE(rec->nonFinite, 0);
}

// The corner with the fewest drawn points: a curve falling from the top
// left leaves the legend the right.
void TestPlot::legendAvoidsTheCurves()
{
    PlotLegend legend;
    legend.begin(QRectF(100, 50, 600, 400));
    std::vector<QLineF> curve{QLineF(100, 50, 400, 450)};
    legend.add(QStringLiteral("a"), QPen(Qt::red), curve);
    PlotText texts;
    QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    texts.begin(&p, QRectF(0, 0, 800, 500), QApplication::font());
    const QRectF box = legend.place(texts, 20, 60);
    QVERIFY(!box.isEmpty());
    QCOMPARE(legend.pointsUnder(box), 0);
    QVERIFY(box.left() > 400);
    // A curve along the top right as well: the bottom right is left.
    legend.add(QStringLiteral("b"), QPen(Qt::blue), std::vector<QLineF>{QLineF(420, 60, 700, 60)});
    const QRectF second = legend.place(texts, 20, 60);
    QCOMPARE(legend.pointsUnder(second), 0);
    QVERIFY(second.top() > 250 && second.left() > 400);
}

// More curves than a short plot has rows for: the legend takes columns and
// names every one (it vanished once), inside the frame.
void TestPlot::legendOnAShortPlot()
{
    PlotLegend legend;
    const QRectF area(50, 20, 700, 120);
    legend.begin(area);
    const std::vector<QLineF> flat{QLineF(60, 130, 740, 130)};
    const QStringList names{"μt", "Table 2 total", "Fe", "O", "B", "N", "Scatter", "Escape", "Pile-up"};
    for (const QString &name : names)
        legend.add(name, QPen(Qt::red), flat);
    QImage image(800, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    PlotText texts;
    texts.begin(&p, QRectF(0, 0, 800, 160), QApplication::font());
    const QRectF box = legend.draw(&p, texts);
    QVERIFY(!box.isEmpty());
    QVERIFY2(area.contains(box), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    QCOMPARE(legend.entries().size(), size_t(names.size()));
}

// Each element's curve in a colour of its own, as its legend entry shows
// it: the first keeps the elements' colour, none takes another curve's.
void TestPlot::elementCurvesTellApart()
{
    enter("SetTgtCmp", QStringLiteral("FeNiCu"));
    enter("SetTgtDens", QStringLiteral("8"));
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    for (QCheckBox *box : w->findChildren<QCheckBox *>())
        if (QStringList{"Fe", "Ni", "Cu"}.contains(box->text()) && !box->isChecked())
            box->click();
    const auto rec = record(*w, QSize(800, 500));
    const QSet<QRgb> others{QColor(255, 0, 0).rgb(), QColor(0, 190, 250).rgb(), QColor(0, 0, 250).rgb(),
                            QColor(128, 128, 128).rgb(), QColor(220, 0, 220).rgb(), QColor(0, 0, 0).rgb()};
    QSet<QRgb> elements;
    for (const PaintRecorder::Line &l : rec->linesWithWidth(2))
        if (!others.contains(l.pen.color().rgb()) && l.pen.style() == Qt::SolidLine)
            elements.insert(l.pen.color().rgb());
    QVERIFY(elements.contains(QColor(190, 250, 0).rgb()));
    QVERIFY2(elements.size() >= 3, qPrintable(QString::number(elements.size())));
}

void TestPlot::sharedZeroLine_data()
{
    QTest::addColumn<bool>("log");
    QTest::newRow("linear") << false;
    QTest::newRow("log") << true;
}

// The intensity zero (log: its floor) lies on mu t's zero at the frame's
// bottom, and the zeros of a log spectrum reach the painter as that floor.
void TestPlot::sharedZeroLine()
{
    QFETCH(bool, log);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    w->findChild<QAbstractButton *>("LogIntensity")->setChecked(log);
    const auto rec = record(*w, QSize(800, 500));
    QCOMPARE(rec->nonFinite, 0);
    const double bottom = chCoord().bottom;
    double lowest = -1; // of Table 2's total
    for (const PaintRecorder::Line &l : rec->lines)
        if (l.pen.color() == QColor(0, 190, 250) && l.pen.width() == 2)
            lowest = std::max({lowest, l.line.y1(), l.line.y2()});
    QCOMPARE(lowest, std::trunc(bottom));
    bool zero = false;
    for (const PaintRecorder::Text &t : rec->texts)
        if (t.pen.color() == QColor(100, 0, 150) && t.text == QLatin1String("0") && t.pos.x() < chCoord().left)
            zero = std::fabs(rec->lineBox(t).center().y() - bottom) < 3;
    QVERIFY(zero);
}

// A crowded sample: the weakest labels give way, none touches another or
// crosses a stick, and the plot says some are hidden.
void TestPlot::labelsKeepOffLabelsAndSticks()
{
    enter("SetTgtCmp", QStringLiteral("PbWAuHgBiTlPtIr"));
    enter("SetTgtDens", QStringLiteral("15"));
    setRange("7", "16");
    enter("ExtEnergy", QStringLiteral("25"));
    w->findChild<QAbstractButton *>("SelTable1")->setChecked(true);
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    for (const QSize size : {QSize(800, 500), QSize(1600, 1000)}) {
        const auto rec = record(*w, size);
        const double bottom = std::trunc(chCoord().bottom);
        QVector<QRectF> labels;
        QVector<QString> names;
        for (const PaintRecorder::Text &t : rec->texts)
            if (isLabel(t)) {
                labels << rec->lineBox(t).adjusted(0.5, 0.5, -0.5, -0.5);
                names << t.text;
                // Three significant digits at most.
                const QString value = t.text.section(QStringLiteral(": "), 1).section(QLatin1Char('e'), 0, 0);
                QString digits = value;
                digits.remove(QLatin1Char('.')).remove(QRegularExpression(QStringLiteral("^0+|0+$")));
                QVERIFY2(digits.size() <= 3, qPrintable(t.text));
            }
        QVERIFY(labels.size() >= 5);
        for (int i = 0; i < labels.size(); ++i)
            for (int j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!labels[i].intersects(labels[j]), qPrintable(names[i] + QStringLiteral(" / ") + names[j]));
        int sticks = 0;
        for (const PaintRecorder::Line &l : rec->lines) {
            const QColor c = l.pen.color();
            if ((c != QColor(0, 0, 250) && c != QColor(0, 190, 250)) || l.line.x1() != l.line.x2()
                || std::max(l.line.y1(), l.line.y2()) != bottom)
                continue;
            ++sticks;
            const double top = std::min(l.line.y1(), l.line.y2());
            for (int i = 0; i < labels.size(); ++i)
                QVERIFY2(!(labels[i].left() <= l.line.x1() && l.line.x1() <= labels[i].right()
                           && top <= labels[i].bottom() && labels[i].top() <= bottom),
                         qPrintable(names[i] + QStringLiteral(" crosses the stick at %1").arg(l.line.x1())));
        }
        QVERIFY(sticks > labels.size());
        QVERIFY(rec->textList().contains(QStringLiteral("Some labels hidden: point at a peak for its value")));
    }
}

// Wheel, Shift+wheel and a drag, then a double-click: the range before the
// first zoom, whatever came between; Home does the same.
void TestPlot::zoomPanAndReset()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    paint();
    mouse(QEvent::MouseMove, 300);
    const QStringList before = recordWidget(plot())->textList();
    auto wheel = [this](Qt::KeyboardModifiers mods) {
        const QPointF at(300, 200);
        QWheelEvent e(at, plot()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot(), &e);
        paint();
    };
    for (int round = 0; round < 2; ++round) {
        wheel(Qt::NoModifier);
        wheel(Qt::ShiftModifier);
        mouse(QEvent::MouseButtonPress, 300);
        mouse(QEvent::MouseMove, 350);
        mouse(QEvent::MouseButtonRelease, 350);
        paint();
        QVERIFY(field("StartE0")->text().toDouble() != 5);
        if (round == 0)
            mouse(QEvent::MouseButtonDblClick, 350);
        else
            QTest::keyClick(plot(), Qt::Key_Home);
        paint();
        QCOMPARE(field("StartE0")->text().toDouble(), 5.0);
        QCOMPARE(field("EndE0")->text().toDouble(), 20.0);
        mouse(QEvent::MouseMove, 300); // the read-outs where they were
        QCOMPARE(recordWidget(plot())->textList(), before);
    }
    // A range typed after zooming is the one to go back to.
    wheel(Qt::NoModifier);
    setRange("6", "9");
    wheel(Qt::NoModifier);
    QTest::keyClick(plot(), Qt::Key_Home);
    QCOMPARE(field("StartE0")->text().toDouble(), 6.0);
    QCOMPARE(field("EndE0")->text().toDouble(), 9.0);
    QCOMPARE(plot()->focusPolicy(), Qt::StrongFocus);
}

void TestPlot::keysActAsTheWheel_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The wheel's figures (wheel) at the plot's centre, 12.5 keV.
    QTest::newRow("+") << int(Qt::Key_Plus) << "5.750" << "19.250";
    QTest::newRow("=") << int(Qt::Key_Equal) << "5.750" << "19.250";
    QTest::newRow("-") << int(Qt::Key_Minus) << "4.167" << "20.833";
    QTest::newRow("left: a tenth lower") << int(Qt::Key_Left) << "3.500" << "18.500";
    QTest::newRow("right") << int(Qt::Key_Right) << "6.500" << "21.500";
}

void TestPlot::keysActAsTheWheel()
{
    QFETCH(int, key);
    QFETCH(QString, start);
    QFETCH(QString, end);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    paint();
    QTest::keyClick(plot(), Qt::Key(key));
    QCOMPARE(field("StartE0")->text(), start);
    QCOMPARE(field("EndE0")->text(), end);
    QTest::keyClick(plot(), Qt::Key_Home);
    QCOMPARE(field("StartE0")->text().toDouble(), 5.0);
}

// Up and Down zoom the intensity axis as Shift+wheel does at mid-height.
void TestPlot::verticalKeysZoomTheIntensity()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    paint();
    const auto whole = recordWidget(plot());
    const double middle = 0.5 * (chCoord().top + chCoord().bottom);
    for (int key : {int(Qt::Key_Up), int(Qt::Key_Down)}) {
        QTest::keyClick(plot(), Qt::Key(key));
        const auto byKey = recordWidget(plot());
        QTest::keyClick(plot(), Qt::Key_Home);
        QWheelEvent e(QPointF(300, middle), plot()->mapToGlobal(QPoint(300, int(middle))), QPoint(),
                      QPoint(0, key == Qt::Key_Up ? 120 : -120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(plot(), &e);
        const auto byWheel = recordWidget(plot());
        QTest::keyClick(plot(), Qt::Key_Home);
        QCOMPARE(byKey->textList(), byWheel->textList());
        QCOMPARE(byKey->lines.size(), byWheel->lines.size());
        // Zoomed in, the scale's labels change or move (a zoom of 0.9 may keep
        // every tick in view); out of the whole axis, nothing does.
        const auto scale = [](const PaintRecorder &r) {
            QStringList out;
            for (const PaintRecorder::Text &t : r.texts)
                out << t.text + QLatin1Char('@') + QString::number(t.pos.y());
            return out;
        };
        QCOMPARE(scale(*byKey) == scale(*whole), key == Qt::Key_Down);
    }
    QCOMPARE(field("StartE0")->text().toDouble(), 5.0);
}

// Save Plot Image and Copy Plot: a title naming the sample, no read-out.
void TestPlot::exportHasTitleAndNoReadout()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    enter("ExtEnergy", QStringLiteral("7.5"));
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    paint();
    mouse(QEvent::MouseMove, 400);
    const QStringList exported = record(*w, QSize(800, 500))->textList();
    QVERIFY2(exported.contains(QStringLiteral("Fe2O3 in BN, E0 = 7.5 keV")), qPrintable(exported.join('|')));
    for (const QString &t : exported)
        QVERIFY2(!t.startsWith(QStringLiteral("Fluo. Int.")), qPrintable(t));
    // The widget keeps its read-out and has no title.
    const QStringList shown = recordWidget(plot())->textList();
    QVERIFY(!shown.contains(QStringLiteral("Fe2O3 in BN, E0 = 7.5 keV")));
    QVERIFY(std::any_of(shown.begin(), shown.end(), [](const QString &t) { return t.startsWith(QStringLiteral("Fluo. Int.")); }));
    // The PNG written has the title's pixels in the band above the frame.
    const QString path = workDir.filePath(QStringLiteral("plot.png"));
    QImage png;
    {
        QString error;
        QVERIFY(savePlotImage(path, QSize(800, 500), [this](QPainter *p, const QSize &s) { w->paintPicture(p, s); }, error));
        QVERIFY(png.load(path));
    }
    int dark = 0;
    for (int y = 0; y < int(chCoord().top); ++y)
        for (int x = int(chCoord().left); x < int(chCoord().left) + 200; ++x)
            dark += png.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(dark > 20);
}

// "Log scale" beside the tables sets the sample's input, and an opened
// sample sets the switch.
void TestPlot::logSwitchIsTheSamples()
{
    auto *log = w->findChild<QCheckBox *>("LogIntensity");
    QVERIFY(log && !log->isChecked());
    QCOMPARE(log->text(), QStringLiteral("Log scale"));
    QCOMPARE(log->parentWidget(), w->findChild<QWidget *>("SelTable2")->parentWidget());
    log->click();
    QVERIFY(w->sample().inputs().intensityLog);
    for (bool on : {false, true}) {
        const QString path = workDir.filePath(QStringLiteral("log.norvex"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(on ? "{\"target\": \"Fe2O3\", \"intensity_log\": true}" : "{\"target\": \"Fe2O3\"}");
        f.close();
        w->openSample(path);
        QCOMPARE(log->isChecked(), on);
        QCOMPARE(w->sample().inputs().intensityLog, on);
    }
}

// Zoomed into the intensity axis's upper part, the spectra end at the frame
// instead of running over the energy labels.
void TestPlot::zoomedIntensityStaysInTheFrame()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    paint();
    const double y = chCoord().top + 0.1 * (chCoord().bottom - chCoord().top);
    for (int i = 0; i < 6; ++i) {
        QWheelEvent e(QPointF(300, y), plot()->mapToGlobal(QPoint(300, int(y))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot(), &e);
    }
    const QImage img = paint();
    // Table 2's total and its elements' curves.
    auto curve = [&img](int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c == QColor(0, 190, 250) || c == QColor(190, 250, 0);
    };
    int outside = 0, inside = 0;
    for (int x = int(chCoord().left) + 2; x < int(chCoord().right) - 1; ++x) {
        for (int py = int(chCoord().bottom) + 2; py < img.height(); ++py)
            outside += curve(x, py);
        for (int py = int(chCoord().top) + 2; py < int(chCoord().bottom) - 1; ++py)
            inside += curve(x, py);
    }
    QCOMPARE(outside, 0);
    QVERIFY(inside > 100);
}

QTEST_MAIN(TestPlot)
#include "test_plot.moc"

// A paint draws the last results: moving the mouse over the plot computes
// nothing, whatever the read-outs show.
void TestPlot::mouseMoveComputesNothing()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    paint();
    int computed = 0;
    connect(&w->sample(), &SampleModel::changed, this, [&computed] { ++computed; });
    for (int x = 150; x < 700; x += 50) {
        mouse(QEvent::MouseMove, x);
        paint();
    }
    QCOMPARE(computed, 0);
    enter("SetTgtBndMolR", QStringLiteral("50")); // an input does
    QVERIFY(computed > 0);
}

// The widget shows a picture kept between paints with the read-outs drawn
// over it: the same pixels as drawing all of it, and never a stale picture.
void TestPlot::keptPictureMatchesDrawing()
{
    w->findChild<QAbstractButton *>("SelTable1")->setChecked(true);
    w->findChild<QAbstractButton *>("SelTable2")->setChecked(true);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    auto drawn = [this] {
        QImage image(plot()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        // As the widget shows it: read-outs, no title.
        w->findChild<PlotController *>()->paint(&p, plot()->size(), false);
        return image;
    };
    for (const char *mol : {"100", "20"}) {
        enter("SetTgtBndMolR", QLatin1String(mol));
        for (int x : {300, 500}) {
            mouse(QEvent::MouseMove, x);
            const QImage shown = paint().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(shown, drawn());
        }
    }
}
