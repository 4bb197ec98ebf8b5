#include "plot/chcoord.h"
#include "plot/mousec.h"

#include <QMouseEvent>
#include <QtTest>

#include <cmath>

namespace {
enum Op { ScreenX, ScreenY, ScreenWidth, ScreenHeight, DataX, DataXOffset };

double apply(const ChCoord &c, int op, double v)
{
    switch (op) {
    case ScreenX:
        return c.toScreenX(v);
    case ScreenY:
        return c.toScreenY(v);
    case ScreenWidth:
        return c.toScreenWidth(v);
    case ScreenHeight:
        return c.toScreenHeight(v);
    case DataX:
        return c.toDataX(v);
    case DataXOffset:
        return c.toDataXOffset(v);
    }
    return 0;
}

QMouseEvent mouseAt(QEvent::Type type, double x, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, QPointF(x, 7.5), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                       mods);
}
} // namespace

class TestCoords : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void mapping_data();
    void mapping();
    void yRangeLeavesX();
    void rounding_data();
    void rounding();
    void pressAndRelease();
};

// Runs first: the program-wide objects exist with everything zero, and an
// unset mapping converts nothing to a finite value.
void TestCoords::startState()
{
    ChCoord &c = chCoord();
    QCOMPARE(&chCoord(), &c);
    for (double f : {c.left, c.right, c.top, c.bottom, c.xMin, c.xMax, c.yMin, c.yMax})
        QCOMPARE(f, 0.0);
    for (int op = ScreenX; op <= DataXOffset; ++op)
        QVERIFY2(!std::isfinite(apply(c, op, 1.0)), qPrintable(QString::number(op)));

    MouseC &m = mouseC();
    QCOMPARE(&mouseC(), &m);
    QCOMPARE(m.moveX, 0);
    QCOMPARE(m.pressX, 0);
    QCOMPARE(m.pressed, false);
    QCOMPARE(m.pressModifiers, Qt::KeyboardModifiers());
}

void TestCoords::mapping_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");

    // Screen 100..500 x 50..450 showing x 5..20 and y 0..4.
    QTest::newRow("x at xMin") << int(ScreenX) << 5.0 << 100.0;
    QTest::newRow("x at xMax") << int(ScreenX) << 20.0 << 500.0;
    QTest::newRow("x in the middle") << int(ScreenX) << 12.5 << 300.0;
    QTest::newRow("x outside") << int(ScreenX) << 2.0 << 20.0;
    QTest::newRow("data x") << int(DataX) << 300.0 << 12.5;
    QTest::newRow("data x offset") << int(DataXOffset) << 300.0 << 7.5;
    QTest::newRow("width of 1") << int(ScreenWidth) << 1.0 << 80.0 / 3;
    QTest::newRow("y at yMin") << int(ScreenY) << 0.0 << 450.0;
    QTest::newRow("y at yMax") << int(ScreenY) << 4.0 << 50.0;
    QTest::newRow("height of 1") << int(ScreenHeight) << 1.0 << -100.0;
    // The order of operations shows in the last bits: scale first, then
    // multiply by the offset.
    QTest::newRow("x, scale times offset") << int(ScreenX) << 17.9 << 444.0;
    QTest::newRow("data x, scale times offset") << int(DataX) << 333.0 << 13.737499999999999;
    QTest::newRow("data x offset, scale times offset") << int(DataXOffset) << 123.0 << 0.8624999999999999;
    QTest::newRow("width, scale times length") << int(ScreenWidth) << 7.0 << 186.66666666666669;
}

void TestCoords::mapping()
{
    QFETCH(int, op);
    QFETCH(double, in);
    QFETCH(double, out);

    ChCoord c;
    c.setScreenRect(100, 50, 500, 450);
    c.setDataRect(5, 0, 20, 4);
    const double got = apply(c, op, in);
    QVERIFY2(got == out, qPrintable(QString::number(got, 'g', 17)));
}

// setDataYRange replaces the vertical range only; a y range that does not
// divide evenly shows the order of operations too.
void TestCoords::yRangeLeavesX()
{
    ChCoord c;
    c.setScreenRect(100, 50, 500, 450);
    c.setDataRect(5, 0, 20, 4);
    c.setDataYRange(-1, 2);
    QCOMPARE(c.toScreenX(12.5), 300.0);
    QCOMPARE(c.toDataX(300), 12.5);
    QCOMPARE(c.toScreenY(-1), 450.0);
    QCOMPARE(c.toScreenY(2), 50.0);
    QVERIFY(c.toScreenY(-0.72) == 412.66666666666663);
    QVERIFY(c.toScreenHeight(0.1) == -13.333333333333336);
}

void TestCoords::rounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("pixel");

    QTest::newRow("half up") << 10.5 << 11;
    QTest::newRow("below half") << 10.49 << 10;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("-0.5 goes up to 0") << -0.5 << 0;
    QTest::newRow("-1.5 goes up to -1") << -1.5 << -1;
    QTest::newRow("-1.51 goes down") << -1.51 << -2;
    QTest::newRow("-2.4") << -2.4 << -2;
}

// Moves and presses store the event's x rounded to the nearest pixel, halves
// towards +infinity; a move leaves the press alone and the other way round.
void TestCoords::rounding()
{
    QFETCH(double, x);
    QFETCH(int, pixel);

    MouseC m;
    const QMouseEvent move = mouseAt(QEvent::MouseMove, x);
    m.recordMove(&move);
    QCOMPARE(m.moveX, pixel);
    QCOMPARE(m.pressX, 0);
    QCOMPARE(m.pressed, false);

    MouseC n;
    const QMouseEvent press = mouseAt(QEvent::MouseButtonPress, x);
    n.recordPress(&press);
    QCOMPARE(n.pressX, pixel);
    QCOMPARE(n.moveX, 0);
}

void TestCoords::pressAndRelease()
{
    MouseC m;
    const QMouseEvent press = mouseAt(QEvent::MouseButtonPress, 40.2, Qt::ShiftModifier | Qt::ControlModifier);
    m.recordPress(&press);
    QCOMPARE(m.pressed, true);
    QCOMPARE(m.pressX, 40);
    QCOMPARE(m.pressModifiers, Qt::ShiftModifier | Qt::ControlModifier);

    const QMouseEvent move = mouseAt(QEvent::MouseMove, 90.7);
    m.recordMove(&move);
    QCOMPARE(m.pressed, true);
    QCOMPARE(m.moveX, 91);

    const QMouseEvent release = mouseAt(QEvent::MouseButtonRelease, 120);
    m.recordRelease(&release);
    QCOMPARE(m.pressed, false);
    QCOMPARE(m.pressX, 40); // a release moves nothing
    QCOMPARE(m.moveX, 91);
    QCOMPARE(m.pressModifiers, Qt::ShiftModifier | Qt::ControlModifier);

    const QMouseEvent plain = mouseAt(QEvent::MouseButtonPress, 5);
    m.recordPress(&plain);
    QCOMPARE(m.pressModifiers, Qt::KeyboardModifiers());
}

QTEST_MAIN(TestCoords)
#include "test_coords.moc"
