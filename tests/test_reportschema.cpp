// The report of one sample: the values the files and norvex-calc state are
// worked out by the document.
#include "document/reportschema.h"
#include "document/sampledocument.h"
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"

#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

class TestReportSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keysAreUnique();
    void derivedValues_data();
    void derivedValues();
    void bothTablesWhateverShown();
    void headerTextsAreTheResults();

private:
    // Fe2O3 at its density, then the keys as typed.
    std::unique_ptr<SampleDocument> document(const QList<QPair<QString, QString>> &typed)
    {
        auto doc = std::make_unique<SampleDocument>(db, nullptr);
        QString error;
        if (!doc->set(QStringLiteral("target"), QStringLiteral("Fe2O3"), &error)
            || !doc->set(QStringLiteral("target_density"), QStringLiteral("5.2"), &error))
            qWarning("%s", qPrintable(error));
        for (const auto &[key, value] : typed) {
            QString error;
            if (!doc->set(key, value, &error))
                qWarning("%s", qPrintable(error));
        }
        return doc;
    }

    XrayDatabase db;
};

void TestReportSchema::initTestCase()
{
    initNorvexResources();
    db.load();
}

void TestReportSchema::keysAreUnique()
{
    QStringList keys, titles;
    for (const ReportKey &k : reportKeys()) {
        keys << QLatin1String(k.key);
        if (k.title)
            titles << QLatin1String(k.title);
    }
    QCOMPARE(keys.removeDuplicates(), 0);
    QCOMPARE(titles.removeDuplicates(), 0);
}

void TestReportSchema::derivedValues_data()
{
    QTest::addColumn<QStringList>("typed"); // key, value, key, value...
    QTest::addColumn<double>("scatterAngle");
    QTest::addColumn<double>("pileupTime");

    QTest::newRow("defaults") << QStringList{} << 90.0 << 1.0;
    QTest::newRow("angle from incidence and exit")
        << QStringList{"incidence_deg", "30", "exit_deg", "70"} << 100.0 << 1.0;
    QTest::newRow("typed angle") << QStringList{"incidence_deg", "30", "scatter_angle_deg", "135"} << 135.0 << 1.0;
    QTest::newRow("pile-up time follows the dead time") << QStringList{"dead_time_us", "2.5"} << 90.0 << 2.5;
    QTest::newRow("typed pile-up time") << QStringList{"dead_time_us", "2.5", "pileup_time_us", "0.4"} << 90.0 << 0.4;
}

void TestReportSchema::derivedValues()
{
    QFETCH(QStringList, typed);
    QFETCH(double, scatterAngle);
    QFETCH(double, pileupTime);
    QList<QPair<QString, QString>> pairs;
    for (int i = 0; i + 1 < typed.size(); i += 2)
        pairs.append({typed[i], typed[i + 1]});
    const auto doc = document(pairs);
    const Results &r = doc->results();
    QCOMPARE(r.scatterAngleDeg, scatterAngle);
    QCOMPARE(r.pileupTimeUs, pileupTime);
    // A disc of 0.5 cm at 20 cm: (1 - cos) / 2 of its half angle.
    QVERIFY(std::fabs(r.solidAngleFraction / ((1 - 20 / std::hypot(20.0, 0.5)) / 2) - 1) < 1e-9);
    // The data export states them as the document has them.
    const QString angleLine = QStringLiteral("# Scattering Angle     : %1 [deg]").arg(scatterAngle);
    QVERIFY2(std::any_of(r.fluorescenceConditions.begin(), r.fluorescenceConditions.end(),
                         [&angleLine](const QString &l) { return l.startsWith(angleLine); }),
             qPrintable(r.fluorescenceConditions.join(QLatin1Char('\n'))));

    // norvex-calc's values are the document's.
    const ReportSample sample{QString(), &doc->inputs(), &r, {}};
    QJsonObject values;
    for (const ReportKey &k : reportKeys())
        values.insert(QLatin1String(k.key), reportValue(k, sample));
    QCOMPARE(values.value(QLatin1String("scatter_angle_deg")).toDouble(), scatterAngle);
    QCOMPARE(values.value(QLatin1String("pileup_time_us")).toDouble(), pileupTime);
    QCOMPARE(values.value(QLatin1String("solid_angle_fraction")).toDouble(), r.solidAngleFraction);
}

void TestReportSchema::bothTablesWhateverShown()
{
    const auto doc = document({{QStringLiteral("table1"), QStringLiteral("false")},
                               {QStringLiteral("table2"), QStringLiteral("false")}});
    const Results &r = doc->results();
    QVERIFY(!r.table1 && !r.table2);
    QVERIFY(!r.lines1.lines.empty() && !r.lines2.lines.empty());
    QVERIFY(*std::max_element(r.spectrum1.begin(), r.spectrum1.end()) > 0);
    QVERIFY(*std::max_element(r.spectrum2.begin(), r.spectrum2.end()) > 0);
}

void TestReportSchema::headerTextsAreTheResults()
{
    // Off the edge there is no edge step: the header says none, as the window.
    const auto doc = document({{QStringLiteral("calc_point_kev"), QStringLiteral("7.0")}});
    const Results &r = doc->results();
    QVERIFY(std::isnan(r.edgeStep));
    QCOMPARE(r.texts.edgeStep, QString());
    QVERIFY(!r.texts.muT.isEmpty());
    QCOMPARE(r.texts.calcPoint, QStringLiteral("7.0000"));
}

QTEST_MAIN(TestReportSchema)
#include "test_reportschema.moc"
