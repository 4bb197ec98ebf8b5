// Line labels: merging close lines of one element, ordering, row allocation,
// and where the two displays put sticks, labels and leaders.
#include "plot/fluodisplay.h"
#include "fluorescence/fluolines.h"
#include "plot/peaklabels.h"
#include "plot/axes.h"
#include "plot/chcoord.h"

#include "fluotest.h"
#include "paintrecorder.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {
// Rows built from this go into QTest data tables and are read after the _data function has
// returned. The two pointers are copied, not the characters, so they must point at string
// literals.
struct Line {
    const char *symbol;
    const char *name;
    double energy;
    double intensity;
};
using Lines = QVector<Line>;

// The text field stays empty here; mergeCloseLines writes it, also for labels that merge with
// nothing, as labelText() shows.
std::vector<PeakLabel> labelsOf(const Lines &lines)
{
    std::vector<PeakLabel> out;
    for (const Line &l : lines)
        out.push_back({QString::fromLatin1(l.symbol), QString::fromLatin1(l.name), QString(), l.energy, l.intensity});
    return out;
}

// Ten significant digits hide the rounding noise of averaged energies, so (6.3909 + 6.4039) / 2
// prints as 6.3974. The text field is left out and has its own test.
QStringList describe(const std::vector<PeakLabel> &labels)
{
    QStringList out;
    for (const PeakLabel &l : labels)
        out << QStringLiteral("%1 %2 @%3 I=%4").arg(l.symbol, l.lineName).arg(l.energy, 0, 'g', 10).arg(l.intensity);
    return out;
}

// The last two fields are the same for all lines, so test lines differ just in symbol, name,
// energy and intensity.
std::vector<FluoLine> flagged(const Lines &lines)
{
    std::vector<FluoLine> out;
    for (const Line &l : lines)
        out.push_back({QString::fromLatin1(l.symbol), QString::fromLatin1(l.name), l.energy, l.intensity, 0, true});
    return out;
}

// Leaders are the only lines going 10 pixels right.
QVector<QLineF> leaders(const PaintRecorder &rec)
{
    // Lines come out in drawing order, which the tests rely on when they index the result. The
    // exact comparison with 10 works because the leader ends are whole pixels.
    QVector<QLineF> out;
    for (const PaintRecorder::Line &l : rec.lines)
        if (l.line.dx() == 10)
            out << l.line;
    return out;
}

// Picks up any vertical line of nonzero length, so a check on the number of sticks also shows that
// nothing else vertical was drawn.
QVector<QLineF> sticks(const PaintRecorder &rec)
{
    QVector<QLineF> out;
    for (const PaintRecorder::Line &l : rec.lines)
        if (l.line.dx() == 0 && l.line.dy() != 0)
            out << l.line;
    return out;
}
} // namespace

Q_DECLARE_METATYPE(Lines)

class TestFluoLabels : public QObject {
    Q_OBJECT
private slots:
    void commonPrefix_data();
    void commonPrefix();
    void merge_data();
    void merge();
    void labelText();
    void sortByIntensity();
    void allocateLabelRow_data();
    void allocateLabelRow();
    void table1SticksBeforeMerging();
    void table1RowsRestartAtTheBottom();
    void table2Placement();
    void table2MergedStick();

private:
    // A 1000 x 700 plot over 5 to 20 keV: plot 150..950 by 49..651, a = 24,
    // C = 33, stick scale 120.4; 800 pixels for 15 keV.
    FluoView view(int mouseX = 0) const
    {
        // 0.2 of the plot height is the k that the tests compute again for themselves. The 15 keV
        // must agree with the range in mapPlot() and grid. The default mouseX of 0 lies left of
        // the plot, which starts at 150.
        return {layout, font, 0.2 * (layout.bottom - layout.top), 15.0 / 800, mouseX};
    }
    void mapPlot(ChCoord &map) const
    {
        map.setScreenRect(layout.left, layout.top, layout.right, layout.bottom);
        // Only the 5 to 20 range enters the expected positions; stick heights are pixels up from
        // 651 and do not depend on -1 to 3.
        map.setDataRect(5, -1, 20, 3);
    }
    PaintRecorder *drawTable1Of(const Lines &lines, double d);
    PaintRecorder *drawTable2Of(const Lines &lines, double m);

    const PlotLayout layout{1000, 700};
    const QFont font;
    const EnergyGrid grid = linearGrid(5, 20);
    const Spectrum zeros{};
    // Owns the recorder of the latest drawing. Each draw helper replaces it, so a pointer returned
    // by an earlier call dangles after the next one.
    std::unique_ptr<PaintRecorder> rec;
};

PaintRecorder *TestFluoLabels::drawTable1Of(const Lines &lines, double d)
{
    Table1Lines t1;
    t1.lines = flagged(lines);
    t1.termCount = 1;
    // The intensity that gets a stick of full scale: with d = 1000 a line of 600 is drawn 0.6 k
    // high.
    t1.maxIntensity = d;
    rec = std::make_unique<PaintRecorder>(layout.width, layout.height);
    ChCoord map;
    mapPlot(map);
    // The painter is local, so painting has ended by the time the caller reads the recorder, which
    // lives on in rec.
    QPainter p(rec.get());
    drawTable1(&p, map, view(), QPen(QColor(0, 0, 250), 2), t1, zeros, grid);
    return rec.get();
}

PaintRecorder *TestFluoLabels::drawTable2Of(const Lines &lines, double m)
{
    Table2Lines t2;
    // Just the lines and their scale are set; the per-element lists keep their defaults, as these
    // tests look at sticks, leaders and texts.
    t2.lines = flagged(lines);
    t2.maxIntensity = m;
    rec = std::make_unique<PaintRecorder>(layout.width, layout.height);
    ChCoord map;
    mapPlot(map);
    QPainter p(rec.get());
    const Table2Pens pens{QPen(QColor(0, 190, 250), 1), QPen(QColor(0, 190, 250), 2), QPen(QColor(190, 250, 0), 2)};
    drawTable2(&p, map, view(), pens, t2, zeros, grid, Table2Shown{});
    return rec.get();
}

void TestFluoLabels::commonPrefix_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("Ka1 Ka2") << "Ka1" << "Ka2" << "Ka";
    QTest::newRow("Kb1 Kb3") << "Kb1" << "Kb3" << "Kb";
    QTest::newRow("Ka Kb") << "Ka" << "Kb" << "K";
    // The shorter name is the whole prefix, so the comparison has to stop at its end.
    QTest::newRow("one ends first") << "Lb215" << "Lb2" << "Lb2";
    QTest::newRow("nothing shared") << "LI" << "Ka1" << "";
}

void TestFluoLabels::commonPrefix()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, prefix);
    // The :: is needed because the slot of the same name hides the free function inside the class.
    QCOMPARE(::commonPrefix(a, b), prefix);
}

void TestFluoLabels::merge_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<double>("energyPerPixel");
    QTest::addColumn<QStringList>("merged");

    // The merged energy is the plain mean, 6.3974, not one weighted by intensity, which would be
    // about 6.3996. Intensities add up.
    const Lines iron{{"Fe", "Ka2", 6.3909, 1e5}, {"Fe", "Ka1", 6.4039, 2e5}, {"Fe", "Kb1", 7.058, 3e4}};
    // 15 keV over 800 pixels: 5 pixels are 0.09375 keV.
    QTest::newRow("Fe Ka1 and Ka2 merge, Kb stays")
        << iron << 15.0 / 800 << QStringList{"Fe Ka @6.3974 I=300000", "Fe Kb1 @7.058 I=30000"};
    // 5 pixels of 0.002 keV are less than the 13 eV between them.
    QTest::newRow("zoomed in") << iron << 0.002
                               << QStringList{"Fe Ka2 @6.3909 I=100000", "Fe Ka1 @6.4039 I=200000",
                                              "Fe Kb1 @7.058 I=30000"};
    // Reach is 5 keV here and the energies are equal, so the symbol alone keeps the two apart.
    QTest::newRow("different elements never merge")
        << Lines{{"Fe", "Kb1", 7.058, 1}, {"Co", "Ka1", 7.058, 2}} << 1.0
        << QStringList{"Fe Kb1 @7.058 I=1", "Co Ka1 @7.058 I=2"};
    // Reach is 0.1 keV. The last record joins the first, (1.00 + 1.06) / 2 = 1.03, then the second
    // joins at 1.03. Going front to back would give 1.015 and then 1.0375. Intensities 1, 2 and 4
    // make each sum tell which records went in.
    QTest::newRow("three within reach of the first: one pass")
        << Lines{{"X", "Lb1", 1.00, 1}, {"X", "Lb2", 1.03, 2}, {"X", "Lb3", 1.06, 4}} << 0.02
        << QStringList{"X Lb @1.03 I=7"};
    // 1.12 is out of reach of 1.00 but not of the first merge's 1.03.
    QTest::newRow("a chain takes a second pass")
        << Lines{{"X", "La1", 1.00, 1}, {"X", "La2", 1.06, 2}, {"X", "Lb1", 1.12, 4}} << 0.02
        << QStringList{"X L @1.075 I=7"};
    // The last record merges first and moves the first record out of reach
    // of the second.
    QTest::newRow("later comparisons see the merged record")
        << Lines{{"X", "Ka1", 1.00, 1}, {"X", "Kb1", 0.91, 2}, {"X", "Ka2", 1.09, 4}} << 0.02
        << QStringList{"X Ka @1.045 I=5", "X Kb1 @0.91 I=2"};
    // With no pair to compare, the name keeps its digit instead of being cut to a prefix.
    QTest::newRow("a single label") << Lines{{"X", "Ka1", 1.0, 1}} << 1.0 << QStringList{"X Ka1 @1 I=1"};
}

void TestFluoLabels::merge()
{
    QFETCH(Lines, lines);
    QFETCH(double, energyPerPixel);
    QFETCH(QStringList, merged);
    std::vector<PeakLabel> labels = labelsOf(lines);
    mergeCloseLines(labels, energyPerPixel);
    QCOMPARE(describe(labels), merged);
}

void TestFluoLabels::labelText()
{
    std::vector<PeakLabel> labels = labelsOf({{"Fe", "Ka2", 6.3909, 123456}, {"Fe", "Ka1", 6.4039, 1},
                                              {"Pb", "Lb215", 12.6, 7.5e-3}});
    mergeCloseLines(labels, 15.0 / 800);
    // The sum 123457 is cut to three digits with an exponent, whereas the 1600 of the drawing
    // tests stays plain.
    QCOMPARE(labels[0].text, QStringLiteral("Fe Ka: 1.23e5"));
    QCOMPARE(labels[1].text, QStringLiteral("Pb Lb215: 0.0075"));
}

void TestFluoLabels::sortByIntensity()
{
    // Equal energies leave intensity as the only key. Weakest first matters to the displays: rows
    // are handed out in this order, so weaker labels get the lower ones.
    std::vector<PeakLabel> labels = labelsOf({{"A", "x", 1, 3}, {"B", "x", 1, 1}, {"C", "x", 1, 2}, {"D", "x", 1, 0.5}});
    ::sortByIntensity(labels);
    QStringList order;
    for (const PeakLabel &l : labels)
        order << l.symbol;
    // The parentheses around the braces keep the preprocessor from splitting the list at its
    // commas into extra macro arguments.
    QCOMPARE(order, QStringList({"D", "B", "C", "A"}));
}

void TestFluoLabels::allocateLabelRow_data()
{
    // Each point is one label's horizontal extent: x is its left end, y its right end.
    QTest::addColumn<QVector<QPointF>>("extents");
    QTest::addColumn<QVector<int>>("rows");
    QTest::newRow("far apart share row 0") << QVector<QPointF>{{0, 60}, {100, 160}} << QVector<int>{0, 0};
    QTest::newRow("overlapping: one up") << QVector<QPointF>{{0, 60}, {30, 90}} << QVector<int>{0, 1};
    QTest::newRow("touching counts") << QVector<QPointF>{{0, 60}, {60, 120}} << QVector<int>{0, 1};
    QTest::newRow("touching from the left") << QVector<QPointF>{{60, 120}, {0, 60}} << QVector<int>{0, 1};
    QTest::newRow("one pixel clear") << QVector<QPointF>{{0, 60}, {61, 121}} << QVector<int>{0, 0};
    // The last label overlaps those in rows 1 and 2 but clears row 0 by one pixel. The lowest free
    // row wins, and only labels in the same row count.
    QTest::newRow("stacking") << QVector<QPointF>{{0, 60}, {10, 70}, {20, 80}, {61, 121}}
                              << QVector<int>{0, 1, 2, 0};
}

void TestFluoLabels::allocateLabelRow()
{
    QFETCH(QVector<QPointF>, extents);
    QFETCH(QVector<int>, rows);
    // Collects the extents placed so far, so one object must serve the whole sequence and the
    // order of the extents decides the rows.
    LabelRows labelRows;
    QVector<int> got;
    for (const QPointF &e : extents)
        got << ::allocateLabelRow(labelRows, {e.x(), e.y()});
    QCOMPARE(got, rows);
}

void TestFluoLabels::table1SticksBeforeMerging()
{
    const PaintRecorder *r = drawTable1Of({{"Fe", "Ka2", 6.3909, 600}, {"Fe", "Ka1", 6.4039, 1000}}, 1000);
    // One stick per line, at its own energy, the strongest k high.
    const double k = 0.2 * (layout.bottom - layout.top);
    const QVector<QLineF> s = sticks(*r);
    QCOMPARE(s.size(), 2);
    // Ka2 is 74.18 pixels right of 150, so x is 224; its top, 651 - 72.24 = 578.76, becomes 578.
    // Coordinates are truncated, not rounded.
    QCOMPARE(s[0], QLineF(std::trunc(150 + 800 / 15.0 * 1.3909), std::trunc(651 - k * 0.6),
                          std::trunc(150 + 800 / 15.0 * 1.3909), 651));
    QCOMPARE(s[1].y1(), std::trunc(651 - k));
    // One label for both.
    QVERIFY(r->textList().contains(QStringLiteral("Fe Ka: 1600")));
    QCOMPARE(r->nonFinite, 0);
}

void TestFluoLabels::table1RowsRestartAtTheBottom()
{
    // Twelve labels, weakest first, too far apart to merge.
    Lines lines;
    const char *symbols[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    // 1 keV is 53 pixels, far beyond the 5 pixels of merging. Intensity rises with energy, so the
    // drawing order is also the order of i.
    for (int i = 0; i < 12; ++i)
        lines.append({symbols[i], "Ka1", 6.0 + i, double(i + 1)});
    const PaintRecorder *r = drawTable1Of(lines, 12);
    // Rows a = 24 apart from 627 = trunc(651 - 24) up while they stay above
    // 651 - 2 k + a = 434.2, then from the bottom again.
    const QVector<double> rows{627, 603, 579, 555, 531, 507, 483, 459, 435, 627, 603, 579};
    const QVector<QLineF> l = leaders(*r);
    QCOMPARE(l.size(), 12);
    // Table 1 moves up a row for each label; the ninth is at 435, and 411 would pass the limit, so
    // the tenth is back at 627.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(l[i].y1(), rows[i]);
        QCOMPARE(l[i].y2(), rows[i] - 10);
    }
}

void TestFluoLabels::table2Placement()
{
    // A and B overlap; B is stronger and goes a row up. C shares row 0.
    const PaintRecorder *r =
        drawTable2Of({{"A", "Ka1", 8.0, 50}, {"B", "Ka1", 9.0, 1000}, {"C", "Ka1", 15.0, 60}}, 1000);
    // Leaders come weakest first: A, C, B. Since y grows downwards, each starts at the larger of
    // stick top and lower label edge: 644 against 639 for A, 530 against 615 for B.
    const QVector<QLineF> l = leaders(*r);
    QCOMPARE(l.size(), 3);
    // Row 0: label from 615, centre 627, lower edge 639; A's short stick
    // (top 644.98) ends below it, so its leader starts at the stick top.
    QCOMPARE(l[0], QLineF(310, 644, 320, 627));
    QCOMPARE(l[1], QLineF(683, 643, 693, 627));
    // Row 1: centre 603, lower edge 615; B's stick reaches above, so the
    // leader starts at the label's lower edge.
    QCOMPARE(l[2], QLineF(363, 615, 373, 603));
    // Only the first three texts are the labels under test; whatever is drawn after them is not
    // compared.
    QCOMPARE(r->textList().mid(0, 3),
             QStringList({"A Ka1: 50", "C Ka1: 60", "B Ka1: 1000"}));
    QCOMPARE(r->nonFinite, 0);
}

void TestFluoLabels::table2MergedStick()
{
    const PaintRecorder *r = drawTable2Of({{"Fe", "Ka2", 6.3909, 600}, {"Fe", "Ka1", 6.4039, 1000}}, 1000);
    // One stick at the mean energy, 1.6 times the stick scale high.
    const double k = 0.2 * (layout.bottom - layout.top);
    const double x = std::trunc(150 + 800 / 15.0 * 1.3974);
    // Unlike Table 1, Table 2 draws its sticks after merging. The scale stays at 1000, so the sum
    // of 1600 rises above k: 651 - 192.64 gives 458.
    QCOMPARE(sticks(*r), QVector<QLineF>{QLineF(x, std::trunc(651 - 1.6 * k), x, 651)});
    QVERIFY(r->textList().contains(QStringLiteral("Fe Ka: 1600")));
}

// Sets up a GUI application, which QFont and text drawing need. The .moc include follows because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFluoLabels)
#include "test_fluo_labels.moc"
