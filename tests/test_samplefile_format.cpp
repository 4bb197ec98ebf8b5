// The sample file: keys, values and encodings it takes or refuses, and
// what it writes reads back the same.
#include "document/samplefile.h"

#include "samplefiletest.h"

#include <QSet>
#include <QtTest>

class TestSampleFile : public SampleFileTest {
    Q_OBJECT
private slots:
    void initTestCase() { openScratch(); }
    void parseErrors_data();
    void parseErrors();
    void wideTextNamed_data();
    void wideTextNamed();
    void unknownAndMissingKeys();
    void impossibleValuesRefused_data();
    void impossibleValuesRefused();
    void unreadableValuesNotWritten_data();
    void unreadableValuesNotWritten();
    void countRateSettingsKept();
};

void TestSampleFile::parseErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("malformed") << QByteArray("{\"target\": \"Fe2O3\",") << "not a sample file";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "no object at the top";
    QTest::newRow("number as text") << QByteArray("{\"target_mg\": \"38.5\"}") << "target_mg: expected a number";
    QTest::newRow("text as number") << QByteArray("{\"target\": 12}") << "target: expected a text";
    QTest::newRow("flag as number") << QByteArray("{\"table1\": 1}") << "table1: expected true or false";
    QTest::newRow("huge") << QByteArray("{\"diameter_mm\": 1e300}") << "diameter_mm: number out of range";
    QTest::newRow("beyond double") << QByteArray("{\"diameter_mm\": 1e400}") << "not a sample file";
    QTest::newRow("unknown unit") << QByteArray("{\"thickness_unit\": \"inch\"}") << "thickness_unit: unknown unit";
    QTest::newRow("unknown edge") << QByteArray("{\"edge\": \"Q\"}") << "edge: unknown edge";
    QTest::newRow("format as text") << QByteArray("{\"format\": \"one\"}") << "format: expected a number";
    QTest::newRow("unknown crystal") << QByteArray("{\"detector\": \"CdTe\"}") << "detector: \"Si\" or \"Ge\"";
}

void TestSampleFile::parseErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    SampleInputs in;
    in.target = QStringLiteral("CuO");
    QString message;
    QVERIFY(!parseSample(json, in, message));
    QVERIFY2(message.contains(error), qPrintable(message));
    // All or nothing: the inputs are as they were.
    QCOMPARE(in.target, QStringLiteral("CuO"));
    QVERIFY(in.given.isEmpty());
}

void TestSampleFile::wideTextNamed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray json("{\"target\": \"Fe2O3\"}\n");
    for (const int width : {2, 4})
        for (const bool bigEndian : {false, true})
            for (const bool marked : {true, false}) {
                const QString encoding = QStringLiteral("UTF-%1").arg(8 * width);
                QTest::addRow("%s %s%s", qPrintable(encoding), bigEndian ? "BE" : "LE", marked ? " BOM" : "")
                    << wideText(json, width, bigEndian, marked)
                    << QStringLiteral("not UTF-8 text (%1%2): save it as UTF-8").arg(encoding, marked ? "" : "?");
            }
}

// A sample saved as UTF-16 or UTF-32 (Notepad's "Unicode") is named as
// such, not as a JSON fault at its first byte.
void TestSampleFile::wideTextNamed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = write(QStringLiteral("wide.norvex"), bytes);
    SampleInputs in;
    QString error;
    QVERIFY(!readSampleFile(path, in, error));
    QCOMPARE(error, path + QStringLiteral(": ") + message);
}

// A file holds what the fields take: hand-edited impossible values and
// formats from elsewhere are refused, naming the key, and nothing is read.
void TestSampleFile::impossibleValuesRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::newRow("negative density") << QByteArray("{\"target_density\": -1}") << "target_density: must be at least 0.000001 g/cm3";
    QTest::newRow("negative thickness") << QByteArray("{\"thickness\": -1}") << "thickness: must be above 0";
    QTest::newRow("no diameter") << QByteArray("{\"diameter_mm\": 0}") << "diameter_mm: must be at least 0.000001 mm";
    QTest::newRow("500 mol %") << QByteArray("{\"mol_percent\": 500}") << "mol_percent: must be above 0 and at most 100";
    QTest::newRow("negative filter") << QByteArray("{\"filter1_mm\": -1}") << "filter1_mm: must be 0 or more";
    QTest::newRow("negative I0") << QByteArray("{\"i0\": -1}") << "i0: must be 0 or more";
    QTest::newRow("no distance") << QByteArray("{\"distance_cm\": 0}") << "distance_cm: must be above 0";
    QTest::newRow("format 99") << QByteArray("{\"format\": 99}") << "format: version 99";
    // What a computation may write at a range's end, and none known.
    QTest::newRow("share a rounding step past 100") << QByteArray("{\"wt_percent\": 100.00000000000001}") << "";
    QTest::newRow("density none") << QByteArray("{\"target_density\": 0, \"target_density_source\": \"none\"}")
                                  << "";
    // A key given twice: JSON readers keep the last, silently.
    QTest::newRow("key given twice") << QByteArray("{\"target\": \"Fe2O3\", \"target_mg\": 5, \"target\": \"CuO\"}")
                                     << "target: given twice";
    QTest::newRow("key given twice, once escaped")
        << QByteArray("{\"i0\": 1, \"\\u0069\\u0030\": 2}") << "i0: given twice";
    QTest::newRow("unknown key given twice") << QByteArray("{\"colour\": 1, \"colour\": 2}") << "colour: given twice";
    QTest::newRow("twice inside an unknown key") << QByteArray("{\"future\": {\"a\": 1, \"a\": [{\"a\": 2}]}}") << "";
    QTest::newRow("a key's name as a value") << QByteArray("{\"target\": \"binder\", \"binder\": \"BN\"}") << "";
    // Ranges where the physics needs them, as the fields and options hold them.
    QTest::newRow("start below the data") << QByteArray("{\"start_kev\": -3}")
                                          << "start_kev: must be from 0.1 to 500 keV";
    QTest::newRow("the plot's old zoom ends") << QByteArray("{\"start_kev\": 0, \"end_kev\": 1000}") << "";
    QTest::newRow("flat incidence") << QByteArray("{\"incidence_deg\": 0}")
                                    << "incidence_deg: must be above 0 and below 180 degrees";
    QTest::newRow("diameter below the floor") << QByteArray("{\"diameter_mm\": 1e-320}")
                                              << "diameter_mm: must be at least 0.000001 mm";
    QTest::newRow("density below the floor") << QByteArray("{\"binder_density\": 1e-300}")
                                             << "binder_density: must be at least 0.000001 g/cm3";
    QTest::newRow("gas near 0 K") << QByteArray("{\"chamber_temperature_k\": 1e-290}")
                                  << "chamber_temperature_k: must be from 1 to 10000 K";
    QTest::newRow("no gas") << QByteArray("{\"chamber_pressure_atm\": 0}")
                            << "chamber_pressure_atm: must be from 0.000001 to 100 atm";
}

void TestSampleFile::impossibleValuesRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    SampleInputs in;
    QString why;
    QCOMPARE(parseSample(json, in, why), error.isEmpty());
    QVERIFY2(error.isEmpty() ? why.isEmpty() : why.startsWith(error), qPrintable(why));
    if (!error.isEmpty())
        QVERIFY(in.given.isEmpty());
}

void TestSampleFile::unknownAndMissingKeys()
{
    SampleInputs in;
    QString error;
    QVERIFY(parseSample("{\"format\": 1, \"target\": \"CuO\", \"colour\": \"blue\", \"future\": {\"a\": 1}}",
                        in, error));
    QCOMPARE(in.target, QStringLiteral("CuO"));
    QCOMPARE(in.given, QSet<QString>{QStringLiteral("target")});
    const SampleInputs defaults;
    QCOMPARE(in.binder, defaults.binder);
    QCOMPARE(in.diameterMm, defaults.diameterMm);
    QCOMPARE(in.i0, defaults.i0);
    // What is written reads back to the same inputs.
    SampleInputs back;
    QVERIFY(parseSample(sampleToJson(in), back, error));
    QCOMPARE(sampleToJson(back), sampleToJson(in));
}

// What the reader would refuse is never written: the earlier file stays.
void TestSampleFile::unreadableValuesNotWritten_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("nan share") << "mol_percent" << std::nan("") << "mol_percent: number out of range";
    QTest::newRow("huge flux") << "i0" << 2e15 << "i0: number out of range";
    QTest::newRow("far energy") << "start_kev" << -4.5e77 << "start_kev: number out of range";
    QTest::newRow("share above 100") << "wt_percent" << 500.0 << "wt_percent: must be above 0 and at most 100: 500";
    QTest::newRow("no diameter") << "diameter_mm" << 0.0 << "diameter_mm: must be at least 0.000001 mm: 0";
}

void TestSampleFile::unreadableValuesNotWritten()
{
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(QString, message);
    const QString path = write(QStringLiteral("kept.norvex"), "{\"target\": \"Fe2O3\"}");
    SampleInputs in;
    QString error;
    QVERIFY(readSampleFile(path, in, error));
    QVERIFY(writeSampleFile(path, in, error));
    const QByteArray before = sampleToJson(in);
    // Set behind the key table's back, as a computation could.
    SampleInputs bad = in;
    if (key == QLatin1String("mol_percent"))
        bad.molPercent = value;
    else if (key == QLatin1String("i0"))
        bad.i0 = value;
    else if (key == QLatin1String("start_kev"))
        bad.startKeV = value;
    else if (key == QLatin1String("wt_percent"))
        bad.wtPercent = value;
    else
        bad.diameterMm = value;
    QCOMPARE(sampleSaveProblem(bad), message);
    QVERIFY(!writeSampleFile(path, bad, error));
    QCOMPARE(error, message);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestSampleFile::countRateSettingsKept()
{
    // Written and read back; a file from before them opens with the defaults.
    SampleInputs in;
    in.deadTimeUs = 0.25;
    in.deadTimeModel = QStringLiteral("non-paralysable");
    in.deadTimeLimitPercent = 35;
    in.pileup = true;
    in.filterContrast = 5.5;
    in.pileupTimeUs = 0.4;
    in.pileupTimeAuto = false;
    SampleInputs back;
    QString error;
    QVERIFY2(parseSample(sampleToJson(in), back, error), qPrintable(error));
    QCOMPARE(back.deadTimeUs, 0.25);
    QCOMPARE(back.deadTimeModel, QStringLiteral("non-paralysable"));
    QCOMPARE(back.deadTimeLimitPercent, 35.0);
    QCOMPARE(back.pileup, true);
    QCOMPARE(back.filterContrast, 5.5);
    QCOMPARE(back.pileupTimeUs, 0.4);
    QCOMPARE(back.pileupTimeAuto, false);
    SampleInputs old;
    QVERIFY(parseSample("{\"format\": 1, \"target\": \"CuO\"}", old, error));
    const SampleInputs defaults;
    QCOMPARE(old.deadTimeUs, 1.0);
    QCOMPARE(old.deadTimeModel, QStringLiteral("paralysable"));
    QCOMPARE(old.deadTimeLimitPercent, 10.0);
    QCOMPARE(old.pileup, false);
    QCOMPARE(old.filterContrast, 3.0);
    QCOMPARE(old.pileupTimeAuto, true);
    QCOMPARE(sampleToJson(old), [&] { SampleInputs d; d.target = QStringLiteral("CuO"); return sampleToJson(d); }());
    // Words and numbers the keys do not take.
    for (const QByteArray &bad : {QByteArray("{\"deadtime_model\": \"slow\"}"), QByteArray("{\"filter_contrast\": 7}"),
                                  QByteArray("{\"dead_time_limit_percent\": 0}"), QByteArray("{\"dead_time_us\": -1}"),
                                  QByteArray("{\"pileup\": 1}")}) {
        SampleInputs kept;
        QVERIFY2(!parseSample(bad, kept, error), bad.constData());
        QCOMPARE(sampleToJson(kept), sampleToJson(defaults));
    }
    QVERIFY2(error.startsWith(QLatin1String("pileup")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestSampleFile)
#include "test_samplefile_format.moc"
