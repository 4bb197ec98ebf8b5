// Sample files and norvex-calc: the same numbers with and without a window,
// files that round-trip, and bad input that says what is wrong.
#include "document/sampledocument.h"
#include "document/inputfields.h"
#include "refdata/denstable.h"
#include "absorption/samplecalculator.h"
#include "document/samplefile.h"
#include "absorption/scanfile.h"
#include "app/mainwindow.h"
#include "app/styles.h"
#include "refdata/resources.h"
#include "fluorescence/fxafscheck.h"

#include "modaldialogs.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>
#include <functional>
#include <QAbstractButton>
#include <QTimer>
#include <QMessageBox>
#include <QFileDialog>

#include <sys/stat.h>
#include <unistd.h>
#include <QCheckBox>

#include <cmath>
#include <memory>

class TestSampleFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { stopWatchingDialogs(); }
    void parseErrors_data();
    void parseErrors();
    void wideTextNamed_data();
    void wideTextNamed();
    void wideTextSaidByWindowAndCalc();
    void unknownAndMissingKeys();
    void impossibleValuesRefused_data();
    void impossibleValuesRefused();
    void calcMatchesWindow_data();
    void calcMatchesWindow();
    void roundTrip();
    void unreadableValuesNotWritten_data();
    void unreadableValuesNotWritten();
    void scanMatchesSaveSpectrum_data();
    void scanMatchesSaveSpectrum();
    void badFileLeavesForm();
    void formulasOnOpeningAsInCalc();
    void edgeInTheDataChosen_data();
    void edgeInTheDataChosen();
    void badInputExitStatus_data();
    void badInputExitStatus();
    void lostOutputIsAFailure();
    void outputsReplaceNoInput_data();
    void outputsReplaceNoInput();
    void pipesAreNeitherReadNorReplaced();
    void openReasonsInJapanese();
    void saveAsksAboutTheFullName();
    void settingsStayInTheTestsHome();
    void calcReadsThePerUserTable();
    void openedValuesKeptExactly();
    void batchAndOverrides();
    void optionNumbersAsTheFieldsTakeThem_data();
    void optionNumbersAsTheFieldsTakeThem();
    void conflictingOptionsRefused_data();
    void conflictingOptionsRefused();
    void helpWhateverElseIsGiven_data();
    void helpWhateverElseIsGiven();
    void solveAsTheWindowDoes_data();
    void solveAsTheWindowDoes();
    void solveRefusedAsTheWindowRefuses_data();
    void solveRefusedAsTheWindowRefuses();
    void fxafsAsTheWindowShows_data();
    void fxafsAsTheWindowShows();
    void scatterAndEscapeListed_data();
    void scatterAndEscapeListed();
    void secondaryFluorescenceSwitch_data();
    void secondaryFluorescenceSwitch();
    void geometryReported_data();
    void geometryReported();
    void countRateSettingsKept();
    void countRatesListed_data();
    void countRatesListed();
    void countRatesInCsvAndTable();
    void chambersInCalc();
    void intensityScaleKept_data();
    void intensityScaleKept();

private:
    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    // norvex-calc as a machine without a display runs it.
    Run calc(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(v));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NORVEX_CALC), args);
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(content);
        return path;
    }
    static QString text(MainWindow &w, const char *name)
    {
        if (auto *f = w.findChild<QLineEdit *>(name))
            return f->text();
        return w.findChild<QLabel *>(name)->text();
    }

    QTemporaryDir dir;
    XrayDatabase db;
};

void TestSampleFile::initTestCase()
{
    initNorvexResources();
    QStandardPaths::setTestModeEnabled(true);
    QDir::setCurrent(dir.path());
    db.load();
}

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

// `text` (ASCII) in `width` bytes a character, most significant first when
// `bigEndian`, after a byte order mark when `marked`.
static QByteArray wideText(const QByteArray &text, int width, bool bigEndian, bool marked)
{
    QByteArray out;
    const auto put = [&](uint c) {
        for (int i = 0; i < width; ++i)
            out.append(char((c >> (8 * (bigEndian ? width - 1 - i : i))) & 0xFF));
    };
    if (marked)
        put(0xFEFF);
    for (char c : text)
        put(uchar(c));
    return out;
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

void TestSampleFile::wideTextSaidByWindowAndCalc()
{
    const QString path = write(QStringLiteral("notepad.norvex"), wideText("{\"target\": \"CuO\"}", 2, false, true));
    const QString message = QStringLiteral("not UTF-8 text (UTF-16): save it as UTF-8");
    MainWindow w;
    w.openSample(path);
    QVERIFY2(w.statusBar()->currentMessage().endsWith(path + QStringLiteral(": ") + message),
             qPrintable(w.statusBar()->currentMessage()));
    const Run run = calc({path});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains((path + QStringLiteral(": ") + message).toUtf8()), run.err.constData());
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

void TestSampleFile::calcMatchesWindow_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("defaults") << QByteArray("{}");
    QTest::newRow("tablet") << QByteArray(
        "{\"target\": \"Fe2O3\", \"binder\": \"BN\", \"mol_percent\": 10, \"target_density\": 5.24}");
    QTest::newRow("film on base, um") << QByteArray(
        "{\"target\": \"Cu\", \"binder\": \"Si\", \"film_on_base\": true, \"thickness_unit\": \"um\","
        " \"thickness\": 25, \"target_density\": 8.96, \"binder_density\": 2.33, \"mol_percent\": 20}");
    QTest::newRow("weights, L edge") << QByteArray(
        "{\"target\": \"PbO\", \"binder\": \"C6H10O5\", \"target_mg\": 5, \"binder_mg\": 80,"
        " \"diameter_mm\": 10, \"edge\": \"LIII\", \"start_kev\": 10, \"end_kev\": 20}");
    QTest::newRow("M edge") << QByteArray(
        "{\"target\": \"PbO\", \"binder\": \"BN\", \"edge\": \"MIII\", \"start_kev\": 2.5, \"end_kev\": 4}");
    QTest::newRow("M edge, arabic") << QByteArray(
        "{\"target\": \"PtO2\", \"binder\": \"BN\", \"edge\": \"M5\", \"start_kev\": 2, \"end_kev\": 2.5}");
    QTest::newRow("invalid binder") << QByteArray("{\"target\": \"CuO\", \"binder\": \"Qq2\"}");
}

void TestSampleFile::calcMatchesWindow()
{
    QFETCH(QByteArray, json);
    const QString path = write(QStringLiteral("%1.norvex").arg(QTest::currentDataTag()).replace(' ', '_'), json);
    const Run run = calc({QStringLiteral("--json"), path});
    const bool invalid = json.contains("Qq2");
    QCOMPARE(run.status, invalid ? 2 : 0);
    const QJsonArray a = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(a.size(), 1);
    const QJsonObject o = a[0].toObject();
    QCOMPARE(o.value("errors").toArray().isEmpty(), !invalid);

    MainWindow w;
    w.resize(900, 900);
    w.openSample(path);
    w.grab(); // a paint writes the results as the user sees them
    const struct {
        const char *key;
        const char *field;
    } shown[] = {{"target_mg", "SetTgtWeight"}, {"binder_mg", "SetBndWeight"}, {"total_mg", "CylWeight"},
                 {"volume_mm3", "CylVol"},      {"thickness", "SampleThickness"}, {"mol_percent", "SetTgtBndMolR"},
                 {"wt_percent", "SetTgtBndWtR"}};
    // What cannot be known (no density) is null in JSON and empty in the window.
    for (const auto &s : shown)
        QCOMPARE(text(w, s.field),
                 o.value(s.key).isNull() ? QString() : formatResult(o.value(s.key).toDouble()));
    QCOMPARE(text(w, "SetCalcPointE"), formatEnergy(o.value("calc_point_kev").toDouble()));
    if (w.targetComposition().valid) {
        for (auto [field, key] : {std::pair{"dMut", "edge_step"}, {"MuPt", "mu_t"}, {"TransM", "transmission"}})
            QCOMPARE(text(w, field), o.value(key).isNull() ? QString() : formatResult(o.value(key).toDouble()));
        QCOMPARE(w.findChild<QComboBox *>("SelectTE")->currentText(), o.value("element").toString());
        QCOMPARE(w.findChild<QComboBox *>("SelectAE")->currentText(), o.value("edge").toString());
    }
    QCOMPARE(w.findChild<QRadioButton *>("FilmOnBase")->isChecked(), json.contains("film_on_base"));
}

void TestSampleFile::roundTrip()
{
    MainWindow a;
    auto enter = [](MainWindow &w, const char *name, const QString &v) {
        QLineEdit *f = w.findChild<QLineEdit *>(name);
        f->setText(v);
        QTest::keyClick(f, Qt::Key_Return);
    };
    enter(a, "SetTgtCmp", QStringLiteral("NiO"));
    enter(a, "SetBndCmp", QStringLiteral("C6H10O5"));
    enter(a, "SetTgtBndMolR", QStringLiteral("3"));
    enter(a, "SetTgtDens", QStringLiteral("6.67"));
    enter(a, "SetBndDens", QStringLiteral("1.5"));
    enter(a, "SetMuT", QStringLiteral("2"));
    enter(a, "ExtEnergy", QStringLiteral("9"));
    enter(a, "Filter2Composition", QStringLiteral("Cr"));
    enter(a, "Filter2Thickness", QStringLiteral("0.005"));
    enter(a, "SetIncAngle", QStringLiteral("30.5"));
    enter(a, "DetResolution", QStringLiteral("0.2"));
    enter(a, "DetResolution", QStringLiteral("auto"));
    enter(a, "SetScatterAngle", QStringLiteral("135"));
    enter(a, "SetPolarisation", QStringLiteral("0"));
    enter(a, "SetCrystalThickness", QStringLiteral("1"));
    enter(a, "SetBeWindow", QStringLiteral("8"));
    enter(a, "SetNoiseFwhm", QStringLiteral("0.1"));
    a.findChild<QComboBox *>("DetectorMaterial")->setCurrentIndex(1);
    a.findChild<QComboBox *>("ThickUnit")->setCurrentIndex(2);
    a.findChild<QCheckBox *>("SecondaryFluorescence")->click();
    const QString first = dir.filePath(QStringLiteral("first.norvex"));
    const QString second = dir.filePath(QStringLiteral("second.norvex"));
    a.saveSample(first);
    QVERIFY(QFile::exists(first));

    MainWindow b;
    b.openSample(first);
    b.saveSample(second);
    QFile f1(first), f2(second);
    QVERIFY(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
    QCOMPARE(f2.readAll(), f1.readAll());
    // The sample itself is the same to the last bit, and so is every field
    // the user typed or the calculator wrote in the same form.
    const SampleState &sa = a.sampleState(), &sb = b.sampleState();
    for (auto m : {&SampleState::tgtWeight, &SampleState::bndWeight, &SampleState::cylDiam,
                   &SampleState::cylThick, &SampleState::tgtDens, &SampleState::bndDens,
                   &SampleState::tgtPerArea, &SampleState::bndPerTgt})
        QCOMPARE(sb.*m, sa.*m);
    QCOMPARE(b.calculationPoint(), a.calculationPoint());
    for (const char *name : {"SetTgtCmp", "SetBndCmp", "SetTgtWeight", "SetBndWeight", "CylWeight", "CylVol",
                             "SampleThickness", "SetTgtBndMolR", "SetTgtBndWtR", "SetTgtDens", "SetBndDens",
                             "SetCalcPointE", "SetMuT", "SetDMuT", "ExtEnergy", "Filter2Composition",
                             "Filter2Thickness", "Filter1Composition", "I0Flux", "StartE0", "EndE0",
                             "SetIncAngle", "SetExitAngle", "DetResolution", "SetScatterAngle", "SetPolarisation",
                             "SetCrystalThickness", "SetBeWindow", "SetNoiseFwhm",
                             "ExtendedTgtMolecularForm", "ExtendedBndMolecularForm"})
        QVERIFY2(text(b, name) == text(a, name), name);
    QCOMPARE(b.findChild<QComboBox *>("ThickUnit")->currentIndex(), 2);
    QVERIFY(!b.findChild<QCheckBox *>("SecondaryFluorescence")->isChecked());
    QVERIFY(f1.seek(0) && f1.readAll().contains("\"secondary_fluorescence\": false"));
    QCOMPARE(b.findChild<QComboBox *>("DetectorMaterial")->currentText(), QStringLiteral("Ge"));
    // "auto" keeps the last number as the fixed width.
    QVERIFY(f1.seek(0));
    const QByteArray saved = f1.readAll();
    QVERIFY(saved.contains("\"fwhm_auto\": true") && saved.contains("\"fwhm_kev\": 0.2"));
    QCOMPARE(b.filterComposition(2).valid, true);

    // Opened twice, the form does not change.
    MainWindow c;
    c.openSample(second);
    for (QLineEdit *f : b.findChildren<QLineEdit *>())
        QCOMPARE(c.findChild<QLineEdit *>(f->objectName())->text(), f->text());
}

void TestSampleFile::scanMatchesSaveSpectrum_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("slot"); // the window's, with the same file
    QTest::addColumn<char>("separator");
    QTest::newRow("--scan, Save Spectrum") << "--scan" << "SaveSpectrum" << '\t';
    QTest::newRow("--data, Export Data (CSV)") << "--data" << "exportData" << ',';
}

void TestSampleFile::scanMatchesSaveSpectrum()
{
    QFETCH(QString, option);
    QFETCH(QString, slot);
    QFETCH(char, separator);
    const QString sample = write(QStringLiteral("scan.norvex"),
                                 "{\"target\": \"CuO\", \"target_density\": 6.31, \"binder\": \"BN\", \"mol_percent\": 5,"
                                 " \"thickness_unit\": \"um\", \"thickness\": 500, \"start_kev\": 8,"
                                 " \"end_kev\": 9.5, \"excitation_kev\": 9.2, \"detector\": \"Ge\","
                                 " \"crystal_mm\": 1, \"be_window_um\": 25, \"fwhm_auto\": true,"
                                 " \"noise_fwhm_kev\": 0.1, \"scatter_angle_deg\": 120, \"polarisation\": 0.8}");
    const QString fromCalc = dir.filePath(QStringLiteral("calc.dat"));
    const QString fromWindow = dir.filePath(QStringLiteral("window.dat"));
    QCOMPARE(calc({sample, option, fromCalc}).status, 0);
    MainWindow w;
    w.openSample(sample);
    QMetaObject::invokeMethod(&w, slot.toLatin1().constData(), Q_ARG(QString, fromWindow));
    QFile a(fromCalc), b(fromWindow);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    QCOMPARE(bytes, b.readAll());
    QVERIFY(bytes.contains("# Tablet Thickness     : 500 [um]"));
    // "-" writes the same file to standard output, and nothing else.
    const Run piped = calc({sample, option, QStringLiteral("-")});
    QCOMPARE(piped.status, 0);
    QCOMPARE(piped.out, bytes);
    QVERIFY(piped.err.isEmpty());
    // The fluorescence column holds the Cu lines of the saved range.
    double peak = 0;
    for (const QByteArray &line : bytes.split('\n'))
        if (!line.startsWith('#') && line.split(separator).size() >= 3)
            peak = std::max(peak, line.split(separator)[2].toDouble());
    QVERIFY(peak > 0);
}

void TestSampleFile::badFileLeavesForm()
{
    MainWindow w;
    QLineEdit *target = w.findChild<QLineEdit *>("SetTgtCmp");
    target->setText(QStringLiteral("Fe2O3"));
    QTest::keyClick(target, Qt::Key_Return);
    const QString weight = text(w, "SetTgtWeight");
    for (const QString &path : {dir.filePath(QStringLiteral("missing.norvex")),
                                write(QStringLiteral("broken.norvex"), "{\"target\": \"CuO\", \"binder_mg\": \"x\"}")}) {
        w.openSample(path);
        QCOMPARE(target->text(), QStringLiteral("Fe2O3"));
        QCOMPARE(text(w, "SetTgtWeight"), weight);
        QVERIFY2(w.statusBar()->currentMessage().contains(path), qPrintable(w.statusBar()->currentMessage()));
    }
    QVERIFY(w.statusBar()->currentMessage().contains(QLatin1String("binder_mg")));
}

// A target that is no formula opens marked, as norvex-calc reports it; a
// filter that is none is not opened at all, as norvex-calc refuses it.
void TestSampleFile::formulasOnOpeningAsInCalc()
{
    MainWindow w;
    QLineEdit *target = w.findChild<QLineEdit *>("SetTgtCmp");
    const QString bracket = write(QStringLiteral("bracket.norvex"), "{\"target\": \"]71OC\"}");
    w.openSample(bracket);
    QCOMPARE(target->text(), QStringLiteral("]71OC"));
    QCOMPARE(target->styleSheet(), errorStyle);
    const QString why = QStringLiteral("Brackets do not match: 1 \"]\" without \"[\"");
    QCOMPARE(text(w, "ExtendedTgtMolecularForm"), why);
    const Run run = calc({bracket});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(why.toUtf8()), run.err.constData());

    const QString filter = write(QStringLiteral("xxfilter.norvex"), "{\"target\": \"CuO\", \"filter1\": \"Xx\"}");
    w.openSample(filter);
    QCOMPARE(target->text(), QStringLiteral("]71OC"));
    QCOMPARE(w.findChild<QLineEdit *>("Filter1Composition")->text(), QStringLiteral("Al"));
    const QString message = w.statusBar()->currentMessage();
    QVERIFY2(message.contains(filter + QStringLiteral(": filter1: invalid formula \"Xx\" (Unknown element: Xx)")),
             qPrintable(message));
}

// The brief's water and lithium fluoride: H K (0.0136 keV) and Li K lie
// below the data, so O K and F K are the calculation points, each with a
// real edge step, as the window chooses them.
void TestSampleFile::edgeInTheDataChosen_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("element");
    QTest::newRow("water") << "H2O" << "O";
    QTest::newRow("lithium fluoride") << "LiF" << "F";
}

void TestSampleFile::edgeInTheDataChosen()
{
    QFETCH(QString, formula);
    QFETCH(QString, element);
    const Run run = calc({"--json", "--target", formula, "--target-density", "1", "--binder", "BN", "--mol-percent",
                          "5", "--thickness", "1"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(run.out).array()[0].toObject();
    QCOMPARE(o.value("element").toString(), element);
    QCOMPARE(o.value("edge").toString(), QStringLiteral("K"));
    QVERIFY2(o.value("edge_step").toDouble() > 0, qPrintable(QString::number(o.value("edge_step").toDouble())));

    MainWindow w;
    QLineEdit *target = w.findChild<QLineEdit *>("SetTgtCmp");
    target->setText(formula);
    QTest::keyClick(target, Qt::Key_Return);
    auto *elements = w.findChild<QComboBox *>("SelectTE");
    QCOMPARE(elements->currentText(), element);
    QCOMPARE(text(w, "SetCalcPointE"), QString::number(o.value("calc_point_kev").toDouble(), 'f', 4));
    // The light element is greyed: no edge of it lies in the data.
    auto *items = qobject_cast<QStandardItemModel *>(elements->model());
    QVERIFY(items && !items->item(0)->isEnabled());
    QVERIFY(items->item(elements->currentIndex())->isEnabled());
    // Chosen anyway, it moves nothing and says why.
    elements->setCurrentIndex(0);
    QCOMPARE(text(w, "SetCalcPointE"), QString::number(o.value("calc_point_kev").toDouble(), 'f', 4));
    QVERIFY2(w.statusBar()->currentMessage().endsWith(QLatin1String("is outside 0.1 to 500 keV, where the cross sections are known")),
             qPrintable(w.statusBar()->currentMessage()));
    QVERIFY(text(w, "dMut").isEmpty());
    auto *edges = qobject_cast<QStandardItemModel *>(w.findChild<QComboBox *>("SelectAE")->model());
    QVERIFY(!edges->item(0)->isEnabled());
}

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
    QTest::newRow("key given twice") << QStringList{write("twice.norvex", "{\"target\": \"Fe2O3\", \"target\": \"CuO\"}")}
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
    const QString later = write(QStringLiteral("later.norvex"), "{\"target\": \"CuO\"}");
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
    const QByteArray records("PtO2\t11.8\tg/cm-3\n");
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

// A named pipe in the user's folder: Open does not wait for a writer, Save
// does not put a file in its place; so for norvex-calc.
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

void TestSampleFile::pipesAreNeitherReadNorReplaced()
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.norvex"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    MainWindow w;
    w.openSample(fifo);
    QVERIFY2(w.statusBar()->currentMessage().contains(QStringLiteral("not a regular file")),
             qPrintable(w.statusBar()->currentMessage()));
    w.saveSample(fifo);
    QVERIFY2(w.statusBar()->currentMessage().contains(QStringLiteral("not a regular file")),
             qPrintable(w.statusBar()->currentMessage()));
    QVERIFY(!QFileInfo(fifo).isFile());
    const Run run = calc({fifo});
    QCOMPARE(run.status, 2);
    QVERIFY(QString::fromUtf8(run.err).contains(QStringLiteral("not a regular file")));
    QVERIFY(!QFileInfo(fifo).isFile());
}

// The Japanese window says why a file cannot be opened in Japanese; only
// names from the file (keys, values) stay as written.
void TestSampleFile::openReasonsInJapanese()
{
    const QString fifo = dir.filePath(QStringLiteral("ja-pipe.norvex"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString files[] = {
        dir.filePath(QStringLiteral("absent.norvex")),
        fifo,
        write(QStringLiteral("ja-format.norvex"), "{\"format\": 99}"),
        write(QStringLiteral("ja-range.norvex"), "{\"diameter_mm\": 0}"),
        write(QStringLiteral("ja-big.norvex"), "{\"i0\": 2e15}"),
        write(QStringLiteral("ja-unit.norvex"), "{\"thickness_unit\": \"inch\"}"),
        write(QStringLiteral("ja-json.norvex"), "[1, 2]"),
    };
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    qApp->installTranslator(&ja);
    MainWindow w;
    for (const QString &path : files) {
        w.openSample(path);
        const QString message = w.statusBar()->currentMessage();
        // The reason is what follows the path.
        const QString reason = message.mid(message.lastIndexOf(QFileInfo(path).fileName()));
        const bool japanese = std::any_of(reason.begin(), reason.end(), [](QChar c) { return c.unicode() >= 0x3000; });
        QVERIFY2(message.startsWith(QStringLiteral("試料ファイルを開けません")) && japanese, qPrintable(message));
    }
    qApp->removeTranslator(&ja);
}

// "keep" typed in Save Sample is saved as keep.norvex: the question whether
// to replace is about that file, and No keeps it.
void TestSampleFile::saveAsksAboutTheFullName()
{
    const QByteArray kept("{\"target\": \"CuO\"}");
    const QString keep = write(QStringLiteral("keep.norvex"), kept);
    MainWindow w;
    w.findChild<QLineEdit *>("SetTgtCmp")->setText(QStringLiteral("Fe2O3"));
    QTest::keyClick(w.findChild<QLineEdit *>("SetTgtCmp"), Qt::Key_Return);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        bool asked = false;
        whenShown([&](QFileDialog *d) {
            typeFileName(d, dir.path(), QStringLiteral("keep"));
            whenShown([&](QMessageBox *box) {
                asked = box->text().contains(QStringLiteral("keep.norvex"));
                box->button(answer)->click();
            });
            QMetaObject::invokeMethod(d, "accept");
        });
        w.findChild<QAction *>("actionSave_Sample")->trigger();
        QVERIFY(asked);
        QFile f(keep);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll() == kept, answer == QMessageBox::No);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("keep"))));
    }
}

// The recent samples a test opens never reach the user's own settings.
void TestSampleFile::settingsStayInTheTestsHome()
{
    const QString file = QSettings(QStringLiteral("Norvex"), QStringLiteral("Norvex")).fileName();
    QVERIFY2(file.startsWith(QDir::tempPath() + QStringLiteral("/norvex-test-home-")), qPrintable(file));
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
        f.write("PtO2\t11.8\tg/cm-3\n");
    }
    const QString sample = write(QStringLiteral("pto2.norvex"), "{\"target\": \"PtO2\"}");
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

// Values an opened file gives are shown rounded and kept exactly: Enter in
// their fields and saving again changes nothing.
void TestSampleFile::openedValuesKeptExactly()
{
    const QString first = write(QStringLiteral("exact.norvex"),
                                "{\"target\": \"Fe2O3\", \"start_kev\": 8.659025852810746,"
                                " \"end_kev\": 19.123456789012345, \"excitation_kev\": 10.987654321098765}");
    MainWindow w;
    w.openSample(first);
    for (const char *name : {"StartE0", "EndE0", "ExtEnergy"}) {
        auto *f = w.findChild<QLineEdit *>(name);
        QTest::keyClick(f, Qt::Key_Return);
    }
    const QString second = dir.filePath(QStringLiteral("exact2.norvex"));
    w.saveSample(second);
    SampleInputs in;
    QString error;
    QVERIFY(readSampleFile(second, in, error));
    QCOMPARE(in.startKeV, 8.659025852810746);
    QCOMPARE(in.endKeV, 19.123456789012345);
    QCOMPARE(in.excitationKeV, 10.987654321098765);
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
    const QString cu = write(QStringLiteral("cu.norvex"), "{\"target\": \"CuO\"}");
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
// The chambers as norvex-calc reports them: the worked example of one N2
// chamber read from its amplifier, the time per point only with a flux, and
// the same numbers from a sample file that keeps the chambers.
void TestSampleFile::chambersInCalc()
{
    const QStringList example{"--json", "--target", "Fe2O3", "--binder", "BN", "--mol-percent", "2",
                              "--chamber", "I0=N2:1@20", "--chamber", "Iref=@0", "--energy", "10",
                              "--chamber-temperature", "273.15", "--amplifier-volts", "1.25", "--gain", "1e-6"};
    const Run run = calc(example);
    QCOMPARE(run.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).array()[0].toObject();
    const QJsonArray chambers = o.value("chambers").toArray();
    QCOMPARE(chambers.size(), 3);
    const QJsonObject i0 = chambers[0].toObject(), it = chambers[1].toObject(), iref = chambers[2].toObject();
    QCOMPARE(QStringList(i0.keys()),
             (QStringList{"absorbed", "compton_absorbed", "current_a", "flux_in", "gases", "length_cm", "name",
                          "photo_absorbed", "transmitted"}));
    QCOMPARE(i0.value("name").toString(), QStringLiteral("I0"));
    QCOMPARE(i0.value("gases").toString(), QStringLiteral("N2:1"));
    QCOMPARE(i0.value("length_cm").toDouble(), 20.0);
    QVERIFY(std::fabs(i0.value("transmitted").toDouble() - 0.9076) < 5e-5);
    QVERIFY(std::fabs(i0.value("photo_absorbed").toDouble() + i0.value("compton_absorbed").toDouble()
                      - i0.value("absorbed").toDouble()) < 1e-15);
    QVERIFY(std::fabs(i0.value("current_a").toDouble() / 1.25e-6 - 1) < 1e-12);
    const double flux = i0.value("flux_in").toDouble();
    QVERIFY2(std::fabs(flux / 3.200e11 - 1) < 0.006, qPrintable(QString::number(flux)));
    QCOMPARE(it.value("name").toString(), QStringLiteral("It"));
    QVERIFY(it.value("flux_in").toDouble() < flux * i0.value("transmitted").toDouble());
    // Iref left empty: it takes nothing from what reaches it.
    QCOMPARE(iref.value("absorbed").toDouble(), 0.0);
    QCOMPARE(iref.value("current_a").toDouble(), 0.0);
    QVERIFY(std::fabs(iref.value("flux_in").toDouble() / (it.value("flux_in").toDouble() * it.value("transmitted").toDouble()) - 1)
            < 1e-12);
    QVERIFY(o.value("best_mu_t").toDouble() > 2);
    QVERIFY(o.value("transmission_seconds_per_point").toDouble() > 0);
    // A concentrated sample at 3e11 photons/s: the detector is far past its
    // dead-time maximum, transmission wins.
    QVERIFY(o.value("fluorescence_seconds_per_point").toDouble() > o.value("transmission_seconds_per_point").toDouble());
    QCOMPARE(o.value("recommended_mode").toString(), QStringLiteral("transmission"));

    // Without a flux: the chambers, but nothing that needs one.
    const Run noFlux = calc(example.mid(0, example.indexOf("--amplifier-volts")));
    QCOMPARE(noFlux.status, 0);
    const QJsonObject n = QJsonDocument::fromJson(noFlux.out).array()[0].toObject();
    QVERIFY(n.value("chambers").toArray()[0].toObject().value("flux_in").isNull());
    QVERIFY(n.value("chambers").toArray()[0].toObject().value("current_a").isNull());
    QCOMPARE(n.value("best_mu_t").toDouble(), o.value("best_mu_t").toDouble());
    for (const char *key : {"transmission_seconds_per_point", "fluorescence_seconds_per_point", "recommended_mode"})
        QVERIFY2(n.value(key).isNull(), key);

    // A floor above the wanted noise: never, in JSON and CSV.
    const QString floorFile = write(QStringLiteral("floor.norvex"), "{\"target\": \"Fe2O3\", \"noise_floor_mu_t\": 1}");
    const Run never = calc({"--json", floorFile, "--flux", "1e10"});
    QCOMPARE(QJsonDocument::fromJson(never.out).array()[0].toObject().value("transmission_seconds_per_point").toString(),
             QStringLiteral("never"));

    // A sample file keeps the chambers: saved by the window, read by norvex-calc.
    MainWindow w;
    const QString opened = write(QStringLiteral("chambers.norvex"),
                                 "{\"target\": \"Fe2O3\", \"binder\": \"BN\", \"mol_percent\": 2,"
                                 " \"chamber_i0_gases\": \"N2:1\", \"chamber_i0_cm\": 20, \"chamber_iref_gases\": \"\","
                                 " \"chamber_iref_cm\": 0, \"chamber_energy_kev\": 10, \"chamber_energy_auto\": false,"
                                 " \"chamber_temperature_k\": 273.15, \"amplifier_volts\": 1.25, \"amplifier_gain\": 1,"
                                 " \"amplifier_gain_unit\": \"uA/V\", \"flux_from_amplifier\": true}");
    w.openSample(opened);
    const QString saved = dir.filePath(QStringLiteral("chambers-saved.norvex"));
    w.saveSample(saved);
    const Run fromFile = calc({"--json", saved});
    QVERIFY2(fromFile.status == 0, fromFile.err.constData());
    const QJsonObject f = QJsonDocument::fromJson(fromFile.out).array()[0].toObject();
    QCOMPARE(f.value("chambers").toArray()[0].toObject().value("flux_in").toDouble(), flux);
    QCOMPARE(f.value("transmission_seconds_per_point").toDouble(), o.value("transmission_seconds_per_point").toDouble());
}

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
                                               << "--binder-mg 160 would change --wt-percent 0.5 to 0.2814";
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

void TestSampleFile::solveAsTheWindowDoes_data()
{
    QTest::addColumn<QString>("binder");
    QTest::addColumn<QString>("edgeStep"); // empty: not asked for
    QTest::addColumn<QString>("muT");
    QTest::newRow("edge step, then mu t by the binder") << "BN" << "1" << "2.5";
    // Pure target: its amount gives the mu t.
    QTest::newRow("no binder, decimal comma") << "" << "" << "2,5";
}

void TestSampleFile::solveAsTheWindowDoes()
{
    QFETCH(QString, binder);
    QFETCH(QString, edgeStep);
    QFETCH(QString, muT);
    QStringList args{QStringLiteral("--json"), QStringLiteral("--lines"), QStringLiteral("--binder"), binder,
                     QStringLiteral("--target"), QStringLiteral("Fe2O3")};
    if (!edgeStep.isEmpty())
        args << QStringLiteral("--solve-edge-step") << edgeStep;
    const Run run = calc(args << QStringLiteral("--solve-mu-t") << muT);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).array()[0].toObject();

    MainWindow w;
    auto enter = [&w](const char *name, const QString &v) {
        QLineEdit *f = w.findChild<QLineEdit *>(name);
        f->setText(v);
        QTest::keyClick(f, Qt::Key_Return);
        w.grab();
    };
    enter("SetBndCmp", binder);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    if (!edgeStep.isEmpty())
        enter("SetDMuT", edgeStep);
    enter("SetMuT", muT);
    QCOMPARE(o.value("target_mg").toDouble(), w.sampleState().tgtWeight * 1000);
    QCOMPARE(o.value("binder_mg").toDouble(), w.sampleState().bndWeight * 1000);
    QCOMPARE(text(w, "SetTgtWeight"), formatResult(o.value("target_mg").toDouble()));
    QCOMPARE(text(w, "SampleThickness"), formatResult(o.value("thickness").toDouble()));
    QCOMPARE(text(w, "MuPt"), formatResult(o.value("mu_t").toDouble()));
    QVERIFY(std::fabs(o.value("mu_t").toDouble() - 2.5) < 1e-9);
    QVERIFY(w.statusBar()->currentMessage().isEmpty());

    // Lines of both tables, with positive intensities in photons/s.
    int table1 = 0, table2 = 0;
    for (const QJsonValue &v : o.value("lines").toArray()) {
        const QJsonObject l = v.toObject();
        (l.value("table").toInt() == 1 ? table1 : table2)++;
        QVERIFY(l.value("intensity").toDouble() >= 0);
        QVERIFY(l.value("energy_kev").toDouble() > 0);
    }
    QVERIFY(table1 >= 3 && table2 > table1);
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

void TestSampleFile::fxafsAsTheWindowShows_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("dilute, tilted") << QByteArray(
        "{\"target\": \"Fe2O3\", \"binder\": \"BN\", \"mol_percent\": 3, \"target_density\": 5.24,"
        " \"incidence_deg\": 20, \"exit_deg\": 70}");
    QTest::newRow("film without base") << QByteArray(
        "{\"target\": \"CuO\", \"binder\": \"\", \"thickness_unit\": \"um\", \"thickness\": 5,"
        " \"target_density\": 6.3}");
    QTest::newRow("off every edge") << QByteArray("{\"target\": \"Fe2O3\", \"calc_point_kev\": 9}");
}

void TestSampleFile::fxafsAsTheWindowShows()
{
    QFETCH(QByteArray, json);
    const QString path = write(QStringLiteral("fxafs_%1.norvex").arg(QTest::currentDataTag()).replace(' ', '_'), json);
    const Run run = calc({QStringLiteral("--json"), path});
    const bool offEdge = json.contains("calc_point_kev");
    QCOMPARE(run.status, offEdge ? 2 : 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).array()[0].toObject();
    // Off every edge there is no edge step, and the errors say why.
    QCOMPARE(o.value("edge_step").isNull(), offEdge);
    QCOMPARE(o.value("errors").toArray().contains(QStringLiteral("Calc. point is not on an edge of Fe")), offEdge);

    // The computation on the sample the file makes, as the window opens it.
    SampleInputs in;
    QString error;
    QVERIFY(readSampleFile(path, in, error));
    const DensTable densities;
    SampleDocument doc(db, &densities);
    doc.load(in);
    const FxafsCheck c = checkFxafs(doc.calculator(), 0, fxafsGeometry(in), scanRange(in.startKeV, in.endKeV));
    auto same = [&o](const char *key, bool present, double value) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!present)
            return v.isNull();
        return v.isDouble() && v.toDouble() == value;
    };
    QVERIFY(same("fxafs_thin_x", c.valid, c.thinX));
    QVERIFY(same("fxafs_thick_a", c.valid, c.thickA));
    QVERIFY(same("fxafs_amplitude", c.valid, c.amplitude));
    QVERIFY(same("fxafs_advice_mol_percent", bool(c.adviceMolPercent), c.adviceMolPercent.value_or(0)));
    QVERIFY(same("fxafs_advice_target_mg", bool(c.adviceTargetMg), c.adviceTargetMg.value_or(0)));
    QCOMPARE(o.value("fxafs_case").toString().isEmpty(), !c.valid);

    MainWindow w;
    w.resize(900, 900);
    w.openSample(path);
    w.grab();
    QCOMPARE(text(w, "SetIncAngle"), formatTyped(in.incidenceDeg));
    QCOMPARE(text(w, "SetExitAngle"), formatTyped(in.exitDeg));
    QCOMPARE(text(w, "label_15"), c.valid ? formatResult(o.value("fxafs_thin_x").toDouble()) : QString());
    QCOMPARE(text(w, "label_20"), c.valid ? formatResult(o.value("fxafs_thick_a").toDouble()) : QString());
    const QString tip = w.findChild<QLabel *>("FxafsCase")->toolTip();
    QCOMPARE(tip.isEmpty(), !c.valid);
    if (c.valid) {
        QVERIFY(tip.contains(formatResult(o.value("fxafs_amplitude").toDouble())));
        // The advised mass, rounded down so that typing it keeps the limit.
        const double mg = o.value("fxafs_advice_target_mg").toDouble();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("([0-9.e+-]+) mg")).match(tip);
        QVERIFY2(m.hasMatch(), qPrintable(tip));
        const double shown = m.captured(1).toDouble();
        QVERIFY2(shown <= mg && shown > mg * 0.99, qPrintable(tip));
    }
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
        QVERIFY(std::fabs(sums / (tauUs * 1e-6 * icr * icr) - 1) < 1e-5);
    // Without a density nothing is known: null, never a number made up.
    const Run unknown = calc({"--json", "--target", "CuO"});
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

QTEST_MAIN(TestSampleFile)
#include "test_samplefile.moc"
