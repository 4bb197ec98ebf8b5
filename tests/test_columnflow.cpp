// The column flow on its own: which panel starts each column at a width, the
// spare width shared out, hidden panels passed over, panels inserted later.
#include "app/columnflow.h"

#include <QtTest>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {
QList<QSize> squares(int n)
{
    return QVector<QSize>(n, QSize(100, 100)).toList();
}

// Panels of fixed sizes in a flow without margins or spacing.
struct Panels {
    QWidget holder;
    ColumnFlow *flow;
    QList<QWidget *> boxes;
    explicit Panels(const QList<QSize> &sizes) : flow(new ColumnFlow(&holder))
    {
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setSpacing(0);
        for (const QSize &s : sizes)
            flow->insertWidget(flow->count(), add(s));
    }
    QWidget *add(const QSize &s)
    {
        auto *w = new QWidget(&holder);
        w->setFixedSize(s);
        boxes.append(w);
        return w;
    }
};
} // namespace

class TestColumnFlow : public QObject {
    Q_OBJECT
private slots:
    void columns_data();
    void columns();
    void spareWidthShared();
    void hiddenPanelsPassedOver();
    void insertedBelowJoinsInOrder();
    void manyPanels();
};

void TestColumnFlow::columns_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<int>>("starts");

    const QList<QSize> four = squares(4);
    QTest::newRow("all side by side") << four << 450 << QVector<int>{0, 1, 2, 3};
    QTest::newRow("two columns of two") << four << 250 << QVector<int>{0, 2};
    // Three columns would be no lower than two.
    QTest::newRow("room for three, two as low") << four << 350 << QVector<int>{0, 2};
    QTest::newRow("too narrow: one column") << four << 150 << QVector<int>{0};
    QTest::newRow("narrower than a panel: one column") << four << 50 << QVector<int>{0};
    QTest::newRow("split where the columns are even")
        << QList<QSize>{{100, 50}, {100, 150}, {100, 100}, {100, 100}} << 250 << QVector<int>{0, 2};
    // A column standing almost empty costs as much as height: three columns,
    // not four with the last one low.
    QTest::newRow("no lone low column")
        << QList<QSize>{{100, 200}, {100, 200}, {100, 200}, {100, 50}} << 400 << QVector<int>{0, 1, 2};
    // A wide panel makes its column wide: the narrow ones share the rest.
    QTest::newRow("a wide panel alone")
        << QList<QSize>{{100, 100}, {100, 100}, {300, 100}} << 420 << QVector<int>{0, 2};
    QTest::newRow("a wide panel with the others")
        << QList<QSize>{{100, 100}, {100, 100}, {300, 100}} << 350 << QVector<int>{0};
}

void TestColumnFlow::columns()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, width);
    QFETCH(QVector<int>, starts);
    Panels p(sizes);
    QCOMPARE(p.flow->columnStarts(width), starts);
}

void TestColumnFlow::spareWidthShared()
{
    Panels p(squares(4));
    for (QWidget *w : p.boxes)
        w->setMaximumWidth(QWIDGETSIZE_MAX);
    p.holder.resize(500, 300);
    p.flow->activate();
    QCOMPARE(p.flow->columnStarts(500), (QVector<int>{0, 1, 2, 3}));
    QCOMPARE(p.boxes.first()->x(), 0);
    QCOMPARE(p.boxes.last()->geometry().right(), 499);
    QCOMPARE(p.holder.heightForWidth(500), 100);
    QCOMPARE(p.holder.heightForWidth(250), 200);
}

void TestColumnFlow::hiddenPanelsPassedOver()
{
    Panels p(squares(4));
    p.boxes[1]->hide();
    QCOMPARE(p.flow->columnStarts(250), (QVector<int>{0, 2})); // of the three shown
    QCOMPARE(p.holder.heightForWidth(100), 300);
}

void TestColumnFlow::insertedBelowJoinsInOrder()
{
    Panels p(squares(3));
    QWidget *added = p.add(QSize(100, 100));
    insertBelow(p.boxes[0], added);
    QCOMPARE(p.flow->indexOf(added), 1);
    QCOMPARE(p.flow->count(), 4);
    p.holder.resize(200, 200);
    p.flow->activate();
    QCOMPARE(added->geometry(), QRect(0, 100, 100, 100));
}

// More panels than the splits looked at: still columns, in order, each
// panel in one of them.
void TestColumnFlow::manyPanels()
{
    Panels p(QVector<QSize>(30, QSize(50, 20)).toList());
    const QVector<int> starts = p.flow->columnStarts(300);
    QVERIFY(starts.size() > 1 && starts.size() <= 6);
    QCOMPARE(starts.first(), 0);
    QVERIFY(std::is_sorted(starts.begin(), starts.end()) && starts.last() < 30);
    QVERIFY(std::adjacent_find(starts.begin(), starts.end()) == starts.end());
}

QTEST_MAIN(TestColumnFlow)
#include "test_columnflow.moc"
