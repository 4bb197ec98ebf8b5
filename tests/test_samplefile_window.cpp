// Sample files in the window: opened, saved and refused as norvex-calc
// reads them, and the same numbers with and without a window.
#include "document/inputfields.h"
#include "document/sampledocument.h"
#include "document/samplefile.h"
#include "absorption/samplecalculator.h"
#include "absorption/scanfile.h"
#include "app/mainwindow.h"
#include "app/styles.h"
#include "fluorescence/fxafscheck.h"
#include "refdata/denstable.h"

#include "modaldialogs.h"
#include "samplefiletest.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>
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
    void cleanup() { stopWatchingDialogs(); }
    void wideTextSaidByWindowAndCalc();
    void calcMatchesWindow_data();
    void calcMatchesWindow();
    void roundTrip();
    void scanMatchesSaveSpectrum_data();
    void scanMatchesSaveSpectrum();
    void badFileLeavesForm();
    void formulasOnOpeningAsInCalc();
    void edgeInTheDataChosen_data();
    void edgeInTheDataChosen();
    void pipesAreNeitherReadNorReplaced();
    void openReasonsInJapanese();
    void saveAsksAboutTheFullName();
    void settingsStayInTheTestsHome();
    void openedValuesKeptExactly();
    void solveAsTheWindowDoes_data();
    void solveAsTheWindowDoes();
    void fxafsAsTheWindowShows_data();
    void fxafsAsTheWindowShows();
    void chambersInCalc();

private:
    static QString text(MainWindow &w, const char *name)
    {
        if (auto *f = w.findChild<QLineEdit *>(name))
            return f->text();
        return w.findChild<QLabel *>(name)->text();
    }
};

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

// A named pipe in the user's folder: Open does not wait for a writer, Save
// does not put a file in its place; so for norvex-calc.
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

QTEST_MAIN(TestSampleFile)
#include "test_samplefile_window.moc"
