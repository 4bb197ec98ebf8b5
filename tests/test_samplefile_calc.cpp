// norvex-calc: its options, outputs and exit status, and the numbers it
// reports for a sample file.
#include "document/inputfields.h"
#include "document/sampledocument.h"
#include "document/samplefile.h"
#include "fluorescence/countrate.h"
#include "absorption/scanfile.h"
#include "refdata/denstable.h"

#include "samplefiletest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>

class TestSampleFile : public SampleFileTest {
    Q_OBJECT
private slots:
    void initTestCase() { openScratch(); }
    void badInputExitStatus_data();
    void badInputExitStatus();
    void lostOutputIsAFailure();
    void outputsReplaceNoInput_data();
    void outputsReplaceNoInput();
    void calcReadsThePerUserTable();
    void batchAndOverrides();
    void optionNumbersAsTheFieldsTakeThem_data();
    void optionNumbersAsTheFieldsTakeThem();
    void conflictingOptionsRefused_data();
    void conflictingOptionsRefused();
    void helpWhateverElseIsGiven_data();
    void helpWhateverElseIsGiven();
    void solveRefusedAsTheWindowRefuses_data();
    void solveRefusedAsTheWindowRefuses();
    void muTWithoutDensity();
    void scatterAndEscapeListed_data();
    void scatterAndEscapeListed();
    void secondaryFluorescenceSwitch_data();
    void secondaryFluorescenceSwitch();
    void geometryReported_data();
    void geometryReported();
    void countRatesListed_data();
    void countRatesListed();
    void countRatesInCsvAndTable();
    void intensityScaleKept_data();
    void intensityScaleKept();
};

// A fault of the command line stops the run before any result; a sample
// that cannot be read or computed is reported among the others.
void TestSampleFile::badInputExitStatus_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("results"); // still printed
    const QString good = write(QStringLiteral("good.norvex"), "{\"target\": \"Fe2O3\"}");
    QTest::newRow("missing file") << QStringList{dir.filePath("none.norvex")} << "none.norvex" << true;
    QTest::newRow("negative I0") << QStringList{"--target", "Fe2O3", "--i0", "-1"} << "--i0: must be 0 or more: -1" << false;
    QTest::newRow("a directory") << QStringList{dir.path()} << "not a regular file" << true;
    QTest::newRow("empty scan path") << QStringList{good, "--scan", ""} << "--scan needs a file name" << false;
    QTest::newRow("scan onto a folder") << QStringList{good, "--scan", dir.path()} << "not a regular file" << true;
    QTest::newRow("two files to standard output")
        << QStringList{good, "--scan", "-", "--data", "-"} << "only one file can go to standard output" << false;
    QTest::newRow("malformed") << QStringList{write("bad.norvex", "{\"target\"")} << "not a sample file" << true;
    // A file's fault names the file and its key.
    QTest::newRow("wrong type") << QStringList{write("type.norvex", "{\"i0\": [1]}")} << "type.norvex: i0: expected a number" << true;
    QTest::newRow("huge") << QStringList{write("huge.norvex", "{\"target_mg\": 1e308}")} << "target_mg: number out of range" << true;
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << "unknown option --colour" << false;
    QTest::newRow("unknown option after a file") << QStringList{good, "--colour"} << "unknown option --colour" << false;
    QTest::newRow("missing value") << QStringList{"--target", "Fe2O3", "--diameter"} << "--diameter needs a value" << false;
    QTest::newRow("not a number") << QStringList{"--target", "Fe2O3", "--thickness", "1,5x"} << "--thickness: not a number" << false;
    QTest::newRow("thousands or decimals") << QStringList{"--target", "Fe2O3", "--target-mg", "1,500"}
                                           << "--target-mg: 1,500: write 1500 or 1.5" << false;
    QTest::newRow("another option's unit") << QStringList{good, "--diameter", "13 keV"}
                                           << "--diameter: not a number: \"13 keV\"" << false;
    QTest::newRow("wanted value not a number") << QStringList{good, "--solve-mu-t", "lots"}
                                               << "--solve-mu-t: not a number: \"lots\"" << false;
    QTest::newRow("invalid formula") << QStringList{"--target", "Xq"} << "target: invalid formula" << true;
    QTest::newRow("bad edge") << QStringList{good, "--edge", "Fe"} << "--edge" << false;
    QTest::newRow("unknown edge") << QStringList{good, "--edge", "Fe:Q"} << "--edge: unknown edge \"Q\"" << false;
    QTest::newRow("bad filter") << QStringList{good, "--filter1", "Al:0.1"} << "--filter1" << false;
    QTest::newRow("bad filter thickness") << QStringList{good, "--filter1", "Al:thin:2.7"} << "--filter1: not a number" << false;
    QTest::newRow("bad crystal") << QStringList{good, "--detector", "Xx"} << "--detector: \"Si\" or \"Ge\"" << false;
    QTest::newRow("bad FWHM") << QStringList{good, "--fwhm", "narrow"} << "--fwhm: not a number" << false;
    QTest::newRow("negative thickness") << QStringList{"--target", "Fe2O3", "--thickness", "-1"} << "--thickness: must be above 0: -1" << false;
    QTest::newRow("negative crystal") << QStringList{good, "--crystal-mm", "-0.1"} << "--crystal-mm: must be 0 or more: -0.1" << false;
    QTest::newRow("share above 100") << QStringList{good, "--wt-percent", "100.5"} << "--wt-percent: must be above 0 and at most 100: 100.5" << false;
    QTest::newRow("polarisation above 1") << QStringList{good, "--polarisation", "1.2"} << "--polarisation: must be from 0 to 1: 1.2" << false;
    QTest::newRow("chamber name") << QStringList{good, "--chamber", "I1=N2@20"} << "--chamber: NAME=GAS:FRACTION" << false;
    QTest::newRow("chamber without length") << QStringList{good, "--chamber", "I0=N2"} << "--chamber: NAME=" << false;
    QTest::newRow("chamber fractions") << QStringList{good, "--chamber", "It=Ar:0.5,N2:0.4@30"}
                                       << "--chamber: the gas fractions add up to 0.9, not 1" << false;
    QTest::newRow("chamber gas") << QStringList{good, "--chamber", "Iref=CO2:1@30"} << "--chamber: unknown gas \"CO2\"" << false;
    QTest::newRow("chamber length") << QStringList{good, "--chamber", "I0=N2@long"} << "--chamber: not a number: \"long\"" << false;
    QTest::newRow("chamber temperature") << QStringList{good, "--chamber-temperature", "0"}
                                         << "--chamber-temperature: must be from 1 to 10000 K: 0" << false;
    QTest::newRow("two fluxes") << QStringList{good, "--flux", "1e10", "--amplifier-volts", "1"}
                                << "--flux and --amplifier-volts both give the flux into I0" << false;
    QTest::newRow("negative flux") << QStringList{good, "--flux", "-1"} << "--flux: must be 0 or more: -1" << false;
    QTest::newRow("energy outside the data") << QStringList{good, "--energy", "0.01"} << "--energy: must be from 0.1" << false;
    QTest::newRow("wanted value not met") << QStringList{good, "--solve-mu-t", "0.001"} << "--solve-mu-t: The wanted" << true;
    QTest::newRow("wanted value too large") << QStringList{good, "--solve-mu-t", "1e308"}
                                            << "--solve-mu-t: too large: 1e308" << false;
    // A script's unset variable names no file: no default sample instead.
    QTest::newRow("empty file name") << QStringList{""} << "a sample file name is empty" << false;
    QTest::newRow("empty file name among options") << QStringList{"--target", "Fe2O3", ""}
                                                   << "a sample file name is empty" << false;
    // A filter that is no formula is refused, as a target formula is.
    QTest::newRow("filter of no element") << QStringList{good, "--filter1", "Xx:1:2.7"}
                                          << "--filter1: invalid formula \"Xx\" (Unknown element: Xx)" << true;
    QTest::newRow("filter in lower case") << QStringList{good, "--filter2", "fe:1:7.8"}
                                          << "--filter2: invalid formula \"fe\" (fe: did you mean Fe?)" << true;
    QTest::newRow("filter without a formula") << QStringList{good, "--filter1", ":1:2.7"}
                                              << "--filter1: FORMULA:MM:DENSITY needs a formula" << false;
    QTest::newRow("filter file") << QStringList{write("filter.norvex", "{\"target\": \"Fe2O3\", \"filter1\": \"Xx\"}")}
                                 << "filter.norvex: filter1: invalid formula \"Xx\"" << true;
    QTest::newRow("key given twice") << QStringList{write("twice.norvex", "{\"target\": \"Fe2O3\", \"target\": \"Cu3O7\"}")}
                                     << "twice.norvex: target: given twice" << true;
    // Values that gave rows of zeros, null thicknesses or inverted chambers.
    QTest::newRow("range below the data") << QStringList{good, "--start", "-3", "--end", "-5"}
                                          << "--start: must be from 0.1 to 500 keV" << false;
    QTest::newRow("backwards range") << QStringList{good, "--start", "20", "--end", "5"}
                                     << "The energy range must increase: 20 to 5 keV" << true;
    QTest::newRow("diameter below the floor") << QStringList{good, "--diameter", "1e-320"}
                                              << "--diameter: must be at least 0.000001 mm" << false;
    QTest::newRow("binder density below the floor") << QStringList{good, "--binder-density", "1e-320"}
                                                    << "--binder-density: must be at least 0.000001 g/cm3" << false;
    QTest::newRow("incidence below 0") << QStringList{good, "--incidence", "-1"}
                                       << "--incidence: must be above 0 and below 180 degrees: -1" << false;
    QTest::newRow("gas near 0 K") << QStringList{good, "--chamber-temperature", "1e-290"}
                                  << "--chamber-temperature: must be from 1 to 10000 K" << false;
    QTest::newRow("gas at 1000 atm") << QStringList{good, "--chamber-pressure", "1000"}
                                     << "--chamber-pressure: must be from 0.000001 to 100 atm: 1000" << false;
    // An edge outside the data is never chosen, so none is reported there.
    QTest::newRow("edge below the data") << QStringList{"--target", "H2O", "--target-density", "1", "--edge", "H:K"}
                                         << "H K at 0.0136 keV is outside 0.1 to 500 keV" << true;
}

// Output that cannot be written (a full disk, a closed pipe) is a failure
// with its cause, never exit 0.
void TestSampleFile::lostOutputIsAFailure()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    QProcess p;
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(NORVEX_CALC), {QStringLiteral("--json"), QStringLiteral("--target"), QStringLiteral("Fe2O3")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("cannot write standard output: ")), qPrintable(err));
}

void TestSampleFile::outputsReplaceNoInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    const QString sample = write(QStringLiteral("own.norvex"), "{\"target\": \"Fe2O3\"}");
    const QString later = write(QStringLiteral("later.norvex"), "{\"target\": \"Cu3O7\"}");
    const QString link = dir.filePath(QStringLiteral("own-link.dat"));
    const QString hardLink = dir.filePath(QStringLiteral("own-hard.dat"));
    QFile::remove(link);
    QFile::remove(hardLink);
    QVERIFY(QFile::link(sample, link));
    QVERIFY(::link(QFile::encodeName(sample).constData(), QFile::encodeName(hardLink).constData()) == 0);
    // A new file reached through a linked folder and directly.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("real")));
    QFile::remove(dir.filePath(QStringLiteral("linked")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("linked"))));
    const QString viaLink = dir.filePath(QStringLiteral("linked/out.dat"));
    const QString direct = dir.filePath(QStringLiteral("real/../real/out.dat"));
    const QString perUser = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Norvex/Norvex/Dens.dat");

    QTest::newRow("spectrum onto the sample") << QStringList{sample, "--scan", sample}
                                              << QStringLiteral("--scan %1 would overwrite the sample %1").arg(sample);
    QTest::newRow("through a link") << QStringList{sample, "--data", link}
                                    << QStringLiteral("--data %1 would overwrite the sample %2").arg(link, sample);
    QTest::newRow("through a hard link") << QStringList{sample, "--scan", hardLink}
                                         << QStringLiteral("--scan %1 would overwrite the sample %2").arg(hardLink, sample);
    QTest::newRow("a later sample") << QStringList{sample, "--scan", later, later}
                                    << QStringLiteral("--scan %1 would overwrite the sample %1").arg(later);
    QTest::newRow("the density table") << QStringList{sample, "--scan", "Dens.dat"}
                                       << "--scan Dens.dat would overwrite the density table Dens.dat";
    QTest::newRow("the per-user density table")
        << QStringList{sample, "--data", perUser}
        << QStringLiteral("--data %1 would overwrite the density table %1").arg(perUser);
    QTest::newRow("both files one") << QStringList{sample, "--scan", "x.dat", "--data", "x.dat"}
                                    << "--data x.dat would overwrite the --scan file x.dat";
    QTest::newRow("new files one through a linked folder")
        << QStringList{"--target", "Fe2O3", "--scan", viaLink, "--data", direct}
        << QStringLiteral("--data %1 would overwrite the --scan file %2").arg(direct, viaLink);
}

// What the run reads, and one file it writes, are never written over by
// another of its files: refused before anything is computed or written.
void TestSampleFile::outputsReplaceNoInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString perUser = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Norvex/Norvex/Dens.dat");
    QVERIFY(QDir().mkpath(QFileInfo(perUser).absolutePath()));
    const QByteArray records("Pt5O11\t11.8\tg/cm-3\n");
    QVERIFY(!write(QStringLiteral("Dens.dat"), records).isEmpty());
    {
        QFile f(perUser);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(records);
    }
    const auto removeTables = qScopeGuard([&] {
        QFile::remove(dir.filePath(QStringLiteral("Dens.dat")));
        QFile::remove(perUser);
    });
    // Every file named, as it was.
    QHash<QString, QByteArray> before;
    for (const QString &a : args)
        if (!a.startsWith(QLatin1String("--")) && QFileInfo(a).isFile()) {
            QFile f(a);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before.insert(a, f.readAll());
        }

    const Run run = calc(args);
    QCOMPARE(run.status, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(message + QStringLiteral(": write it to another file")),
             run.err.constData());
    QVERIFY(run.out.isEmpty());
    for (const QString &a : args) {
        if (a.startsWith(QLatin1String("--")) || a == QLatin1String("Fe2O3"))
            continue;
        QFile f(a);
        if (before.contains(a)) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before.value(a));
        } else {
            QVERIFY2(!f.exists(), qPrintable(a));
        }
    }
}

// A density typed in the window is in the per-user table: norvex-calc,
// started in another folder, finds it there and says it is the user's.
void TestSampleFile::calcReadsThePerUserTable()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    QVERIFY2(data.startsWith(QDir::tempPath() + QStringLiteral("/norvex-test-home-")), qPrintable(data));
    const QString table = data + QStringLiteral("/Norvex/Norvex/Dens.dat");
    QVERIFY(QDir().mkpath(QFileInfo(table).absolutePath()));
    {
        QFile f(table);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Pt5O11\t11.8\tg/cm-3\n");
    }
    const QString sample = write(QStringLiteral("pt5o11.norvex"), "{\"target\": \"Pt5O11\"}");
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const Run run = calc({QStringLiteral("--json"), sample});
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(QFile::remove(table));
    QCOMPARE(run.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).array().at(0).toObject();
    QCOMPARE(o.value("target_density").toDouble(), 11.8);
    QCOMPARE(o.value("target_density_source").toString(), QStringLiteral("Dens.dat"));
}

void TestSampleFile::badInputExitStatus()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(bool, results);
    const Run run = calc(args);
    QCOMPARE(run.status, 2);
    QCOMPARE(!run.out.isEmpty(), results);
    const QList<QByteArray> lines = run.err.trimmed().split('\n');
    QVERIFY2(!lines.isEmpty() && QString::fromUtf8(run.err).contains(message), run.err.constData());
    for (const QByteArray &l : lines) {
        QVERIFY(l.startsWith("norvex-calc: "));
        // A path is named once.
        const QByteArray rest = l.mid(13);
        const int colon = rest.indexOf(": ");
        QVERIFY2(colon < 0 || rest.indexOf(rest.left(colon) + ": ", colon + 2) < 0, l.constData());
    }
}

void TestSampleFile::batchAndOverrides()
{
    const QString fe = write(QStringLiteral("fe.norvex"), "{\"target\": \"Fe2O3\", \"binder\": \"BN\", \"mol_percent\": 10}");
    const QString bad = write(QStringLiteral("bad2.norvex"), "{\"target\": ");
    const QString cu = write(QStringLiteral("cu.norvex"), "{\"target\": \"Cu3O7\"}");
    const Run run = calc({QStringLiteral("--json"), fe, QStringLiteral("--target-mg"), QStringLiteral("20"), bad, cu,
                          QStringLiteral("--edge"), QStringLiteral("O:K")});
    QCOMPARE(run.status, 2);
    const QJsonArray a = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(a.size(), 3);
    // An option after a file overrides its value, as typed last.
    QCOMPARE(a[0].toObject().value("target_mg").toDouble(), 20.0);
    QVERIFY(a[0].toObject().value("errors").toArray().isEmpty());
    QVERIFY(!a[1].toObject().value("errors").toArray().isEmpty());
    QCOMPARE(a[2].toObject().value("element").toString(), QStringLiteral("O"));
    QCOMPARE(a[2].toObject().value("calc_point_kev").toDouble(), db.elementsBySymbol.at("O").edgeEnergy[0]);

    const Run csv = calc({QStringLiteral("--csv"), fe, cu});
    QCOMPARE(csv.status, 0);
    const QList<QByteArray> rows = csv.out.trimmed().split('\n');
    QCOMPARE(rows.size(), 3);
    QVERIFY(rows[0].startsWith("source,target,binder,target_mg"));
    QCOMPARE(rows[1].count(','), rows[0].count(','));

    const Run table = calc({QStringLiteral("--lines"), fe});
    QCOMPARE(table.status, 0);
    QVERIFY(table.out.contains("Edge step"));
    QVERIFY(table.out.contains("Ka1"));
}

void TestSampleFile::scatterAndEscapeListed_data()
{
    QTest::addColumn<QString>("crystal");
    QTest::addColumn<QString>("escaping");  // element of a line that escapes, or the scatter peak
    QTest::addColumn<QString>("line");      // its escape line
    QTest::addColumn<double>("shift");      // keV below the parent
    QTest::newRow("Si: Fe Ka1") << "Si" << "Fe" << "Ka1 esc" << 1.7398;
    // Fe K lines lie below the Ge K edge: only the scatter peaks escape.
    QTest::newRow("Ge: elastic") << "Ge" << "Elastic" << "esc" << 9.8767;
}

void TestSampleFile::scatterAndEscapeListed()
{
    QFETCH(QString, crystal);
    QFETCH(QString, escaping);
    QFETCH(QString, line);
    QFETCH(double, shift);
    const Run run = calc({QStringLiteral("--json"), QStringLiteral("--lines"), QStringLiteral("--target"),
                          QStringLiteral("Fe2O3"), QStringLiteral("--excitation"), QStringLiteral("12"),
                          QStringLiteral("--detector"), crystal, QStringLiteral("--fwhm"), QStringLiteral("auto")});
    QCOMPARE(run.status, 0);
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue &v : QJsonDocument::fromJson(run.out).array()[0].toObject().value("lines").toArray()) {
        const QJsonObject l = v.toObject();
        if (l.value("table").toInt() == 2)
            byName[l.value("element").toString() + ' ' + l.value("line").toString()] = l;
    }
    QCOMPARE(byName.value("Elastic ").value("energy_kev").toDouble(), 12.0);
    QVERIFY(std::fabs(byName.value("Compton ").value("energy_kev").toDouble() - 12 / (1 + 12 / 510.99895)) < 1e-9);
    QVERIFY(byName.value("Compton ").value("intensity").toDouble() > 0);
    const QString parent = escaping + ' ' + (escaping == QLatin1String("Fe") ? QStringLiteral("Ka1") : QString());
    const QJsonObject escape = byName.value(escaping + ' ' + line);
    QVERIFY2(!escape.isEmpty(), qPrintable(QStringList(byName.keys()).join(", ")));
    QVERIFY(std::fabs(byName.value(parent).value("energy_kev").toDouble() - shift
                      - escape.value("energy_kev").toDouble()) < 2e-3);
    QVERIFY(escape.value("intensity").toDouble() > 0);
    QVERIFY(escape.value("intensity").toDouble() < byName.value(parent).value("intensity").toDouble());
}

void TestSampleFile::secondaryFluorescenceSwitch_data()
{
    QTest::addColumn<QByteArray>("key"); // of the file, empty for none
    QTest::addColumn<QString>("option"); // empty for none
    QTest::addColumn<bool>("secondary");
    QTest::newRow("default") << QByteArray() << QString() << true;
    QTest::newRow("file off") << QByteArray(", \"secondary_fluorescence\": false") << QString() << false;
    QTest::newRow("option off") << QByteArray() << "--no-secondary" << false;
    QTest::newRow("option on over the file")
        << QByteArray(", \"secondary_fluorescence\": false") << "--secondary" << true;
}

void TestSampleFile::secondaryFluorescenceSwitch()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, option);
    QFETCH(bool, secondary);
    // Zn K radiation excites Fe K: Fe Ka1 is some 25 % stronger with it.
    const QString path = write(QStringLiteral("znfe.norvex"),
                               "{\"target\": \"[ZnO]5[Fe2O3]5\", \"target_density\": 5, \"target_mg\": 10, \"binder_mg\": 100" + key
                                   + "}");
    auto feKa1 = [this, &path](const QStringList &extra) {
        const Run run = calc(QStringList{QStringLiteral("--json"), QStringLiteral("--lines"), path} + extra);
        for (const QJsonValue &v : QJsonDocument::fromJson(run.out).array()[0].toObject().value("lines").toArray()) {
            const QJsonObject l = v.toObject();
            if (l.value("table").toInt() == 2 && l.value("element").toString() == "Fe" && l.value("line").toString() == "Ka1")
                return l.value("intensity").toDouble();
        }
        return -1.0;
    };
    const double got = feKa1(option.isEmpty() ? QStringList() : QStringList{option});
    const double primary = feKa1({QStringLiteral("--no-secondary")});
    QVERIFY(primary > 0);
    if (secondary)
        QVERIFY2(got > 1.15 * primary, qPrintable(QString::number(got / primary)));
    else
        QCOMPARE(got, primary);
}

void TestSampleFile::intensityScaleKept_data()
{
    QTest::addColumn<QByteArray>("key"); // of the file, empty for none
    QTest::addColumn<QString>("option"); // empty for none
    QTest::addColumn<bool>("log");
    QTest::newRow("a file from before the switch: linear") << QByteArray() << QString() << false;
    QTest::newRow("file log") << QByteArray(", \"intensity_log\": true") << QString() << true;
    QTest::newRow("file linear") << QByteArray(", \"intensity_log\": false") << QString() << false;
    QTest::newRow("option") << QByteArray() << "--log-intensity" << true;
}

// The plot's intensity scale is the sample's: saved, read back, and stated
// in the exported data's header.
void TestSampleFile::intensityScaleKept()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, option);
    QFETCH(bool, log);
    const QByteArray json = "{\"target\": \"Fe2O3\"" + key + "}";
    SampleInputs in;
    QString error;
    QVERIFY2(parseSample(json, in, error), qPrintable(error));
    QCOMPARE(in.intensityLog, !key.isEmpty() && log);
    SampleInputs again;
    QVERIFY(parseSample(sampleToJson(in), again, error));
    QCOMPARE(again.intensityLog, in.intensityLog);
    QVERIFY(parseSample("{\"intensity_log\": \"yes\"}", again, error) == false);

    const QString path = write(QStringLiteral("scale.norvex"), json);
    QStringList args{path, QStringLiteral("--data"), QStringLiteral("-")};
    if (!option.isEmpty())
        args << option;
    const Run run = calc(args);
    QCOMPARE(run.status, 0);
    const QString expected = QStringLiteral("# Intensity Scale      : %1").arg(log ? "logarithmic" : "linear");
    QVERIFY2(QString::fromUtf8(run.out).split('\n').contains(expected), run.out.left(2000).constData());
}

void TestSampleFile::geometryReported_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: options alone
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<double>("incidence");
    QTest::addColumn<double>("exit");
    QTest::addColumn<double>("angle"); // scattering angle in use
    QTest::addColumn<bool>("automatic");
    const QStringList backscatter{"--incidence", "90", "--exit", "90"};
    QTest::newRow("new sample: 45/45, 90") << QByteArray() << QStringList() << 45.0 << 45.0 << 90.0 << true;
    QTest::newRow("90/90: backscattering") << QByteArray() << backscatter << 90.0 << 90.0 << 180.0 << true;
    QTest::newRow("typed angle") << QByteArray() << backscatter + QStringList{"--scatter-angle", "120"} << 90.0
                                 << 90.0 << 120.0 << false;
    QTest::newRow("typed, then auto") << QByteArray()
                                      << backscatter + QStringList{"--scatter-angle", "120", "--scatter-angle", "auto"}
                                      << 90.0 << 90.0 << 180.0 << true;
    // Saved before the automatic angle existed: the angle it was computed with.
    QTest::newRow("old file keeps its angle") << QByteArray("{\"target\": \"Fe2O3\", \"scatter_angle_deg\": 90}")
                                              << backscatter << 90.0 << 90.0 << 90.0 << false;
    QTest::newRow("file with auto") << QByteArray("{\"target\": \"Fe2O3\", \"scatter_angle_deg\": 120,"
                                                  " \"scatter_angle_auto\": true, \"incidence_deg\": 20,"
                                                  " \"exit_deg\": 30}")
                                    << QStringList() << 20.0 << 30.0 << 50.0 << true;
}

// The one geometry of the spectrum, as norvex-calc reports it and the data
// file records it, with the detector's solid angle and the air.
void TestSampleFile::geometryReported()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(double, incidence);
    QFETCH(double, exit);
    QFETCH(double, angle);
    QFETCH(bool, automatic);
    QStringList args{QStringLiteral("--json"), QStringLiteral("--lines")};
    if (file.isEmpty())
        args << QStringLiteral("--target") << QStringLiteral("Fe2O3");
    else
        args << write(QStringLiteral("geometry.norvex"), file);
    args << options << QStringLiteral("--excitation") << QStringLiteral("12") << QStringLiteral("--distance")
         << QStringLiteral("2") << QStringLiteral("--detector-radius") << QStringLiteral("1");
    const Run run = calc(args);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(run.out).array()[0].toObject();
    QCOMPARE(o.value("incidence_deg").toDouble(), incidence);
    QCOMPARE(o.value("exit_deg").toDouble(), exit);
    QCOMPARE(o.value("scatter_angle_deg").toDouble(), angle);
    QCOMPARE(o.value("scatter_angle_auto").toBool(), automatic);
    // A disc of R/D 0.5: (1 - 2 / sqrt 5) / 2, not R^2 / 4 D^2 = 1/16.
    QVERIFY(std::fabs(o.value("solid_angle_fraction").toDouble() / (0.5 * (1 - 2 / std::sqrt(5.0))) - 1) < 1e-12);
    QCOMPARE(o.value("air").toString(), QStringLiteral("N 75.5 O 23.2 Ar 1.28 C 0.0124 wt%"));
    double compton = 0;
    for (const QJsonValue &v : o.value("lines").toArray())
        if (v.toObject().value("element").toString() == QLatin1String("Compton") && v.toObject().value("line").toString().isEmpty())
            compton = v.toObject().value("energy_kev").toDouble();
    QVERIFY(std::fabs(compton - 12 / (1 + 12 / 510.99895 * (1 - std::cos(angle * M_PI / 180)))) < 1e-9);

    const Run data = calc(args.mid(2) << QStringLiteral("--data") << QStringLiteral("-"));
    QCOMPARE(data.status, 0);
    const QString header = QString::fromUtf8(data.out);
    QVERIFY2(header.contains(QStringLiteral("# Incidence, Exit      : %1, %2 [deg to the surface]")
                                 .arg(formatTyped(incidence), formatTyped(exit))),
             qPrintable(header.left(2000)));
    QVERIFY(header.contains(QStringLiteral("# Scattering Angle     : %1 [deg]").arg(formatTyped(angle))));
    QVERIFY(header.contains(QStringLiteral("# Air                  : N 75.5 O 23.2 Ar 1.28 C 0.0124 wt%")));
    // The air is the chambers' air: the header says at which temperature and pressure.
    QVERIFY2(header.contains(QRegularExpression(QStringLiteral("# Air  .* 0\\.0011968\\d* \\[g/cm3\\] at 295 \\[K\\], 1 \\[atm\\]"))),
             qPrintable(header.left(2000)));

    // Saved again, the file says which angle it means.
    if (!file.isEmpty()) {
        SampleInputs in;
        QString error;
        QVERIFY(parseSample(file, in, error));
        QCOMPARE(in.scatterAngleAuto, automatic);
        SampleInputs again;
        QVERIFY(parseSample(sampleToJson(in), again, error));
        QCOMPARE(again.scatterAngleAuto, automatic);
        QCOMPARE(again.scatterAngleDeg, in.scatterAngleDeg);
    }
}

// Typed into the window or given as options, the same numbers.
void TestSampleFile::optionNumbersAsTheFieldsTakeThem_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("key");      // of the JSON output
    QTest::addColumn<QString>("expected"); // as text
    QTest::newRow("decimal comma") << "--target-mg" << "1,5" << "target_mg" << "1.5";
    QTest::newRow("diameter in mm") << "--diameter" << "13 mm" << "diameter_mm" << "13";
    QTest::newRow("energy in keV") << "--calc-point" << "0,7081 keV" << "calc_point_kev" << "0.7081"; // Fe L3
    QTest::newRow("share in %") << "--mol-percent" << "5 %" << "mol_percent" << "5";
    QTest::newRow("density in g/cm3") << "--target-density" << "5,2 g/cm3" << "target_density" << "5.2";
    QTest::newRow("thickness with its unit") << "--thickness" << "200 nm" << "thickness" << "200";
    QTest::newRow("which sets the unit") << "--thickness" << "200 nm" << "thickness_unit" << "nm";
    QTest::newRow("micrometres") << "--thickness" << "5 \u00b5m" << "thickness_unit" << "um";
}

void TestSampleFile::optionNumbersAsTheFieldsTakeThem()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const Run run = calc({QStringLiteral("--json"), QStringLiteral("--target"), QStringLiteral("Fe2O3"), option, value});
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).array()[0].toObject();
    QCOMPARE(o.value(key).toVariant().toString(), expected);
}

// Options are typed in order; one that would undo an earlier one is refused
// with both named, and nothing is computed or written.
void TestSampleFile::conflictingOptionsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // empty: taken
    const QStringList fe{"--target", "Fe2O3"};
    QTest::newRow("share, then binder weight") << fe + QStringList{"--wt-percent", "0.5", "--binder-mg", "160"}
                                               << "--binder-mg 160 would change --wt-percent 0.5 to 0.2646"; // BN at the shipped 2.2
    QTest::newRow("share before the formula") << QStringList{"--wt-percent", "20"} + fe
                                              << "--target Fe2O3 would change --wt-percent 20 to 100";
    QTest::newRow("both shares") << fe + QStringList{"--mol-percent", "10", "--wt-percent", "20"}
                                 << "--wt-percent 20 would change --mol-percent 10";
    QTest::newRow("thickness, then diameter") << fe + QStringList{"--thickness", "1", "--diameter", "13"}
                                              << "--diameter 13 would change --thickness 1";
    QTest::newRow("unit after a thickness with its own") << fe + QStringList{"--thickness", "5 um", "--unit", "cm"}
                                                         << "--unit cm would change --thickness 5 um to \"cm\"";
    QTest::newRow("solved edge step, then thickness") << fe + QStringList{"--solve-edge-step", "1", "--thickness", "2"}
                                                      << "--thickness 2 would change --solve-edge-step 1";
    QTest::newRow("both solves without a binder")
        << fe + QStringList{"--binder", "", "--solve-edge-step", "1", "--solve-mu-t", "2.5"}
        << "--solve-mu-t 2.5 would change --solve-edge-step 1";
    QTest::newRow("formula, then share") << QStringList{"--binder", "C6H10O5"} + fe + QStringList{"--wt-percent", "20"} << "";
    QTest::newRow("both weights") << fe + QStringList{"--target-mg", "10", "--binder-mg", "100"} << "";
    QTest::newRow("diameter, then thickness") << fe + QStringList{"--diameter", "13", "--thickness", "1"} << "";
    QTest::newRow("edge step, then mu t, as in the window")
        << fe + QStringList{"--binder", "BN", "--solve-edge-step", "1", "--solve-mu-t", "2.5"} << "";
    QTest::newRow("repeated option") << fe + QStringList{"--target-mg", "10", "--target-mg", "20"} << "";
    QTest::newRow("options after a file replace those before")
        << QStringList{"--mol-percent", "10", write("conflict.norvex", "{\"target\": \"Fe2O3\"}"), "--target-mg", "20"}
        << "";
}

void TestSampleFile::conflictingOptionsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString data = dir.filePath(QStringLiteral("conflict.csv"));
    QFile::remove(data);
    const Run run = calc(args + QStringList{QStringLiteral("--data"), data});
    if (message.isEmpty()) {
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QCOMPARE(run.status, 0);
        QVERIFY(!run.out.isEmpty());
        QVERIFY(QFile::exists(data));
        return;
    }
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(data));
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(QStringLiteral("norvex-calc: ") + message) && err.contains(QStringLiteral("give only one")),
             qPrintable(err));
}

void TestSampleFile::helpWhateverElseIsGiven_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("alone") << QStringList{"--help"};
    QTest::newRow("after an unknown option") << QStringList{"--colour", "-h"};
    QTest::newRow("after a refused value") << QStringList{"--target-mg", "1,500", "--help"};
}

// Help is asked for: it is printed, and nothing is said to be wrong.
void TestSampleFile::helpWhateverElseIsGiven()
{
    QFETCH(QStringList, args);
    const Run run = calc(args);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QVERIFY(run.out.startsWith("Usage: norvex-calc"));
    for (const char *said : {"decimal comma", "would undo an earlier one", "without a binder"})
        QVERIFY2(run.out.contains(said), said);
}

void TestSampleFile::solveRefusedAsTheWindowRefuses_data()
{
    QTest::addColumn<QString>("binder");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");
    QTest::newRow("edge step 0") << "BN" << "--solve-edge-step" << "0" << "The wanted \u0394\u03bct must be above 0";
    QTest::newRow("edge step below 0") << "BN" << "--solve-edge-step" << "-1" << "The wanted \u0394\u03bct must be above 0";
    QTest::newRow("mu t below the target's") << "BN" << "--solve-mu-t" << "0.1" << "is below the target's own";
    QTest::newRow("mu t 0 without a binder") << "" << "--solve-mu-t" << "0" << "The wanted \u03bct must be above 0";
}

// A wanted value the window refuses leaves the sample as it was here too,
// with the window's reason.
void TestSampleFile::solveRefusedAsTheWindowRefuses()
{
    QFETCH(QString, binder);
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(QString, why);
    const QStringList sample{QStringLiteral("--json"), QStringLiteral("--target"), QStringLiteral("Fe2O3"),
                             QStringLiteral("--binder"), binder};
    const Run plain = calc(sample);
    const Run refused = calc(sample + QStringList{option, value});
    QCOMPARE(refused.status, 2);
    QVERIFY2(QString::fromUtf8(refused.err).contains(why), refused.err.constData());
    const QJsonObject a = QJsonDocument::fromJson(plain.out).array()[0].toObject();
    const QJsonObject b = QJsonDocument::fromJson(refused.out).array()[0].toObject();
    for (const char *key : {"thickness", "target_mg", "binder_mg", "mu_t"})
        QCOMPARE(b.value(key).toDouble(), a.value(key).toDouble());
    const QJsonArray errors = b.value("errors").toArray();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].toString().contains(why), qPrintable(errors[0].toString()));
}

// A pure compound of no table, with neither density nor weight: a wanted mu t
// needs only mu/rho and the diameter for its weight, the same weight a typed
// density gives. The thickness and the volume stay unknown, and a refused
// wish says so.
void TestSampleFile::muTWithoutDensity()
{
    const QStringList sample{QStringLiteral("--json"),  QStringLiteral("--target"), QStringLiteral("LaNi0.61Co0.39O3.02"),
                             QStringLiteral("--binder"), QString(),                  QStringLiteral("--edge"),
                             QStringLiteral("Co:K"),     QStringLiteral("--diameter"), QStringLiteral("10")};
    auto solved = [&](const QStringList &more) {
        const Run run = calc(sample + more);
        [&] { QCOMPARE(run.status, 0); }();
        return QJsonDocument::fromJson(run.out).array()[0].toObject();
    };
    const QJsonObject o = solved({QStringLiteral("--solve-mu-t"), QStringLiteral("2")});
    QCOMPARE(o.value("target_density_source").toString(), QStringLiteral("none"));
    QVERIFY2(std::fabs(o.value("mu_t").toDouble() / 2 - 1) < 1e-9, qPrintable(QString::number(o.value("mu_t").toDouble())));
    QVERIFY(o.value("target_mg").toDouble() > 0);
    QVERIFY(o.value("thickness").isNull());
    QVERIFY(o.value("volume_mm3").isNull());
    const QJsonObject typed =
        solved({QStringLiteral("--target-density"), QStringLiteral("6.9"), QStringLiteral("--solve-mu-t"), QStringLiteral("2")});
    QVERIFY(typed.value("thickness").toDouble() > 0);
    QVERIFY2(std::fabs(o.value("target_mg").toDouble() / typed.value("target_mg").toDouble() - 1) < 1e-9,
             qPrintable(QString::number(o.value("target_mg").toDouble(), 'g', 17) + QLatin1Char(' ')
                        + QString::number(typed.value("target_mg").toDouble(), 'g', 17)));

    const Run refused = calc(sample + QStringList{QStringLiteral("--solve-mu-t"), QStringLiteral("0")});
    QCOMPARE(refused.status, 2);
    QVERIFY2(QString::fromUtf8(refused.err).contains(
                 "No density known for LaNi0.61Co0.39O3.02: the thickness and the volume are left out"),
             refused.err.constData());
}

void TestSampleFile::countRatesListed_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("tauUs");
    QTest::addColumn<bool>("pileup");
    QTest::newRow("defaults") << QStringList() << "paralysable" << 1.0 << false;
    QTest::newRow("non-paralysable 3 us, pile-up")
        << QStringList{"--deadtime-model", "non-paralysable", "--dead-time-us", "3", "--pileup"} << "non-paralysable"
        << 3.0 << true;
    QTest::newRow("pile-up off, limit 20 %") << QStringList{"--no-pileup", "--dead-time-limit", "20 %"}
                                       << "paralysable" << 1.0 << false;
}

void TestSampleFile::countRatesListed()
{
    QFETCH(QStringList, options);
    QFETCH(QString, model);
    QFETCH(double, tauUs);
    QFETCH(bool, pileup);
    // Fe K at 7.162 keV: Mn, 13.45 um for a contrast of 3 (xraylib).
    const Run run = calc(QStringList{"--json", "--lines", "--target", "Fe2O3", "--target-mg", "10", "--binder-mg",
                                     "100", "--edge", "Fe:K", "--excitation", "7.162", "--i0", "1e11"}
                         + options);
    QCOMPARE(run.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).array()[0].toObject();
    QCOMPARE(o.value("deadtime_model").toString(), model);
    const double icr = o.value("input_count_rate").toDouble();
    QVERIFY(icr > 0);
    const double x = icr * tauUs * 1e-6;
    const double ocr = model == QLatin1String("paralysable") ? icr * std::exp(-x) : icr / (1 + x);
    QVERIFY(std::fabs(o.value("output_count_rate").toDouble() / ocr - 1) < 1e-12);
    QVERIFY(std::fabs(o.value("dead_time_fraction").toDouble() - (1 - ocr / icr)) < 1e-12);
    QVERIFY(o.value("roi_count_rate").toDouble() > 0 && o.value("roi_count_rate").toDouble() < icr);
    QVERIFY(o.value("distance_for_dead_time_limit_cm").toDouble() > 0);
    const QJsonObject filter = o.value("filter_suggestion").toObject();
    QCOMPARE(filter.value("element").toString(), QStringLiteral("Mn"));
    QVERIFY(std::fabs(filter.value("thickness_um").toDouble() / 13.45 - 1) < 3e-3);
    QVERIFY(std::fabs(filter.value("line_transmission").toDouble() - 0.541) < 2e-3);
    QVERIFY(std::fabs(filter.value("elastic_transmission").toDouble() / 0.0269 - 1) < 1e-2);
    QVERIFY(filter.value("compton_transmission").isDouble());
    for (const char *key : {"edge_jump_rate", "roi_background_rate", "seconds_per_point"})
        QVERIFY2(o.value(key).isDouble() && o.value(key).toDouble() > 0, key);
    double sums = 0;
    for (const QJsonValue &v : o.value("lines").toArray())
        if (v.toObject().value("element").toString() == QLatin1String("Pile-up")) {
            sums += v.toObject().value("intensity").toDouble();
            QVERIFY(v.toObject().value("line").toString().contains(QLatin1String(" + ")));
        }
    QCOMPARE(sums > 0, pileup);
    if (pileup)
        QVERIFY(std::fabs(sums / pileUpRate(icr, tauUs * 1e-6) - 1) < 1e-5);
    // Without a density nothing is known: null, never a number made up.
    const Run unknown = calc({"--json", "--target", "Cu3O7"});
    const QJsonObject u = QJsonDocument::fromJson(unknown.out).array()[0].toObject();
    for (const char *key : {"input_count_rate", "output_count_rate", "filter_suggestion", "seconds_per_point"})
        QVERIFY2(u.contains(QLatin1String(key)) && u.value(key).isNull(), key);
}

void TestSampleFile::countRatesInCsvAndTable()
{
    const QStringList sample{"--target", "Fe2O3", "--target-mg", "10", "--binder-mg", "100", "--excitation", "7.162"};
    const Run csv = calc(QStringList{"--csv"} + sample);
    QCOMPARE(csv.status, 0);
    const QList<QByteArray> rows = csv.out.split('\n');
    const QList<QByteArray> header = rows[0].split(',');
    const QList<QByteArray> values = rows[1].split(',');
    QCOMPARE(header.size(), values.size());
    QCOMPARE(values[header.indexOf("filter_suggestion_element")], QByteArray("Mn"));
    QVERIFY(values[header.indexOf("filter_suggestion_thickness_um")].toDouble() > 13);
    // A switch is written as a word, not left empty.
    QCOMPARE(values[header.indexOf("scatter_angle_auto")], QByteArray("true"));
    QCOMPARE(values[header.indexOf("dead_time_past_maximum")], QByteArray("false"));
    const Run table = calc(sample);
    QVERIFY2(table.out.contains("Filter                   Mn 13.4"), table.out.constData());
    // The options are in the help.
    const QByteArray help = calc({"--help"}).out;
    for (const char *option : {"--dead-time-us", "--deadtime-model", "--pileup", "--no-pileup", "--filter-contrast",
                               "--dead-time-limit"})
        QVERIFY2(help.contains(option), option);
}

QTEST_GUILESS_MAIN(TestSampleFile)
#include "test_samplefile_calc.moc"
