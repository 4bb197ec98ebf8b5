#include "refdata/yieldcurve.h"

#include "messagecapture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <array>

using Values = QMap<int, double>; // index -> value; every other filled index is 0

namespace {
// Larger than any count used here: entries at and beyond count must keep
// kUntouched. One guard entry sits before the array handed to the loader, so
// a write at index -1 shows too.
constexpr int kArraySize = 150;
constexpr double kUntouched = 42.5;

using Buffer = std::array<double, kArraySize + 1>;

QString firstMismatch(const Buffer &buffer, int count, const Values &expected)
{
    if (buffer[0] != kUntouched)
        return QStringLiteral("index -1 written: %1").arg(buffer[0]);
    for (int i = 0; i < kArraySize; ++i) {
        const double want = i < count ? expected.value(i, 0.0) : kUntouched;
        if (buffer[i + 1] != want)
            return QStringLiteral("values[%1] is %2, expected %3").arg(i).arg(buffer[i + 1]).arg(want);
    }
    return QString();
}
} // namespace

class TestYieldCurve : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void curve_data();
    void curve();
    void missingFile_data();
    void missingFile();

private:
    QTemporaryDir dir;
    int fileCount = 0;
};

void TestYieldCurve::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestYieldCurve::curve_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<Values>("expected");

    QTest::newRow("comments and blank lines")
        << QByteArray("# Curve 0 of 1, 121 points\n# K yield\n# x y type\n\n"
                      "7 0.000444516\n\n10 0.0122942\n")
        << 130 << Values{{7, 0.000444516}, {10, 0.0122942}};
    QTest::newRow("exponent, extra fields and trailing spaces")
        << QByteArray("1 2.08801e-05 extra field   \n26\t0.327018\n")
        << 130 << Values{{1, 2.08801e-05}, {26, 0.327018}};
    QTest::newRow("last index kept, count and -1 skipped")
        << QByteArray("129 0.99\n130 0.5\n-1 0.5\n") << 130 << Values{{129, 0.99}};
    QTest::newRow("smaller count")
        << QByteArray("9 0.5\n10 0.7\n") << 10 << Values{{9, 0.5}};
    QTest::newRow("single number skipped")
        << QByteArray("26 0.5\n26\n") << 130 << Values{{26, 0.5}};
    QTest::newRow("number then spaces sets 0")
        << QByteArray("26 0.5\n26  \n") << 130 << Values{};
    QTest::newRow("CR LF: single number still skipped")
        << QByteArray("26 0.5\r\n26\r\n27 0.25\r\n") << 130 << Values{{26, 0.5}, {27, 0.25}};
    QTest::newRow("leading space reads as index 0")
        << QByteArray(" 7 0.25\n") << 130 << Values{{0, 7}};
    QTest::newRow("leading tab reads as index 0")
        << QByteArray("\t8 0.25\n") << 130 << Values{{0, 8}};
    QTest::newRow("comment after leading space is data")
        << QByteArray("0 0.9\n #5 0.25\n") << 130 << Values{};
    QTest::newRow("word first field reads as index 0")
        << QByteArray("Fe 0.3\n") << 130 << Values{{0, 0.3}};
    QTest::newRow("decimal index reads as index 0")
        << QByteArray("26.0 0.3\n") << 130 << Values{{0, 0.3}};
    QTest::newRow("later line overwrites")
        << QByteArray("7 0.1\n8 0.2\n7 0.3\n") << 130 << Values{{7, 0.3}, {8, 0.2}};
    QTest::newRow("value that is no number")
        << QByteArray("7 0.1\n7 abc\n8 nan\n") << 130 << Values{};
    QTest::newRow("empty file") << QByteArray() << 130 << Values{};
    QTest::newRow("count 0") << QByteArray("0 0.5\n1 0.5\n") << 0 << Values{};
}

void TestYieldCurve::curve()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(Values, expected);

    const QString path = dir.filePath(QStringLiteral("curve%1.txt").arg(++fileCount));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(text), qint64(text.size()));
    }
    Buffer buffer;
    buffer.fill(kUntouched);

    MessageCapture capture;
    loadYieldCurve(buffer.data() + 1, count, path);
    QCOMPARE(capture.messages, QStringList());
    QCOMPARE(firstMismatch(buffer, count, expected), QString());
}

void TestYieldCurve::missingFile_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("130") << 130;
    QTest::newRow("0") << 0;
}

void TestYieldCurve::missingFile()
{
    QFETCH(int, count);

    Buffer buffer;
    buffer.fill(kUntouched);
    const QString path = dir.filePath(QStringLiteral("no-such-curve.txt"));

    MessageCapture capture;
    loadYieldCurve(buffer.data() + 1, count, path);
    QCOMPARE(capture.messages, QStringList{QStringLiteral("\"Can't open [%1]\"").arg(path)});
    QCOMPARE(firstMismatch(buffer, count, Values{}), QString());
}

QTEST_GUILESS_MAIN(TestYieldCurve)
#include "test_yieldcurve.moc"
