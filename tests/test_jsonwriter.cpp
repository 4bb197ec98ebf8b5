// norvex-calc's JSON is written as it goes: the same bytes QJsonDocument
// writes for the same values.
#include "document/jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

class TestJsonWriter : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void manyNumbers();
    void layoutAndStrings();
};

namespace {

QByteArray qtNumber(double v)
{
    QByteArray q = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return q.mid(1, q.size() - 2);
}

QByteArray ourNumber(double v)
{
    QByteArray b;
    JsonWriter::appendNumber(b, v);
    return b;
}

} // namespace

void TestJsonWriter::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    // Whole numbers in full up to 2^64 (beyond 2^53 as their shortest
    // digits), others as 'g' from 1e-4 on; -0 is 0; no number is null.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        double value;
        const char *text;
    } cases[] = {
        {"zero", 0, "0"},
        {"minus zero", -0.0, "0"},
        {"whole", 100, "100"},
        {"whole 1e10", 1e10, "10000000000"},
        {"2^53", 9007199254740992.0, "9007199254740992"},
        {"past 2^53", 66768000916153088.0, "66768000916153090"},
        {"below 2^64", 9.3e18, "9300000000000000000"},
        {"past 2^64", 1.2345e20, "1.2345e+20"},
        {"16 digits past 2^64", 1234567890123456e5, "123456789012345600000"},
        {"fraction", 0.1, "0.1"},
        {"1e-4 fixed", 0.0001, "0.0001"},
        {"1e-5 exponent", 1e-5, "1e-05"},
        {"negative exponent", -2.5e-7, "-2.5e-07"},
        {"three-digit exponent", 1e-100, "1e-100"},
        {"long fraction", 12345678901.5, "12345678901.5"},
        {"shortest of a sum", 0.1 + 0.2, "0.30000000000000004"},
        {"denormal", 4.9e-324, "5e-324"},
        {"largest", 1.7976931348623157e308, "1.7976931348623157e+308"},
        {"infinity", inf, "null"},
        {"nan", std::nan(""), "null"},
    };
    for (const auto &c : cases)
        QTest::newRow(c.name) << c.value << QByteArray(c.text);
}

void TestJsonWriter::numbers()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(ourNumber(value), text);
    if (std::isfinite(value))
        QCOMPARE(ourNumber(value), qtNumber(value));
}

void TestJsonWriter::manyNumbers()
{
    // Every magnitude and any bit pattern, against Qt's writer.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-30, 30), mantissa(1, 10);
    for (int i = 0; i < 20000; ++i) {
        double v = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 3 == 0)
            v = -v;
        if (i % 5 == 0)
            v = std::round(v * 1000) / 1000;
        if (i % 7 == 0) {
            const quint64 bits = random();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                continue;
        }
        QVERIFY2(ourNumber(v) == qtNumber(v), qPrintable(QString::number(v, 'g', 17)));
    }
    for (int e = 0; e < 80; ++e)
        for (double v : {std::ldexp(1.0, e), std::ldexp(3.0, e) + 0.5, std::ldexp(1.0, -e)})
            QVERIFY2(ourNumber(v) == qtNumber(v), qPrintable(QString::number(v, 'g', 17)));
}

void TestJsonWriter::layoutAndStrings()
{
    // Nested and empty containers, every value kind, escapes and UTF-8.
    const QJsonArray values{QJsonArray(),
                            QJsonObject(),
                            QJsonObject{{QStringLiteral("b"), 1}, {QStringLiteral("a"), QJsonArray{QJsonArray()}}},
                            QString::fromUtf8("q\"b\\s/\x01\x1f\x7f \xc2\xb5m\t\n\r\b\f \xe2\x80\xa8 \xf0\x9f\x98\x80"),
                            QJsonValue(),
                            true,
                            false,
                            2.5,
                            QString()};
    const QJsonArray document{QJsonObject{{QStringLiteral("x"), values}, {QStringLiteral("n"), QJsonValue()}},
                              QJsonObject(), values};
    QByteArray written;
    JsonWriter w(written);
    w.value(document);
    QCOMPARE(written, QJsonDocument(document).toJson(QJsonDocument::Indented));
    // Deeper than the indentation kept in one piece.
    QJsonArray deep{1, QStringLiteral("x")};
    for (int i = 0; i < 20; ++i)
        deep = QJsonArray{deep, i};
    QByteArray deepWritten;
    JsonWriter d(deepWritten);
    d.value(deep);
    QCOMPARE(deepWritten, QJsonDocument(deep).toJson(QJsonDocument::Indented));

    // Keys and values one by one, as the report writes them.
    QByteArray byHand;
    JsonWriter h(byHand);
    h.beginArray();
    h.beginObject();
    h.key("a");
    h.number(1e-7);
    h.key("b");
    h.text(QStringLiteral("\"x\""));
    h.key("c");
    h.beginArray();
    h.end();
    h.key("d");
    h.null();
    h.end();
    h.end();
    const QJsonArray same{QJsonObject{{QStringLiteral("a"), 1e-7},
                                      {QStringLiteral("b"), QStringLiteral("\"x\"")},
                                      {QStringLiteral("c"), QJsonArray()},
                                      {QStringLiteral("d"), QJsonValue()}}};
    QCOMPARE(byHand, QJsonDocument(same).toJson(QJsonDocument::Indented));
}

QTEST_MAIN(TestJsonWriter)
#include "test_jsonwriter.moc"
