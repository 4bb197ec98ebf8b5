// Every input of the window as the user edits it: typed into its field and
// entered, picked or clicked, it reaches the sample document, the saved
// sample holds it and norvex-calc reads the same; Edit > Undo and Redo step
// through such edits.
#include "document/samplefile.h"
#include "calc/calccommand.h"
#include "app/keybinding.h"
#include "absorption/numbertext.h"
#include "app/mainwindow.h"
#include "document/samplemodel.h"
#include "plotmouse.h"
#include "refdata/resources.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace {
// Types into the widget edited by `key` as a user does: a field's text
// selected and replaced, then Enter; an entry of a list picked; a switch
// clicked into the state "on" or "off" (a radio button's partner for off).
void edit(MainWindow &w, const QString &key, const QString &text)
{
    const KeyWidget *k = nullptr;
    for (const KeyWidget &row : keyWidgets())
        if (key == QLatin1String(row.key))
            k = &row;
    QVERIFY2(k, qPrintable(key));
    QWidget *widget = w.findChild<QWidget *>(QLatin1String(k->widget));
    if (!widget) { // in Tools > Ion Chambers
        w.findChild<QAction *>(QStringLiteral("actionIonChambers"))->trigger();
        widget = w.findChild<QWidget *>(QLatin1String(k->widget));
    }
    QVERIFY2(widget, k->widget);
    QVERIFY2(widget->isEnabled(), k->widget);
    if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        box->setCurrentIndex(i);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const bool on = text == QLatin1String("on");
        if (button->isChecked() != on) {
            QAbstractButton *off = k->offWidget ? w.findChild<QAbstractButton *>(QLatin1String(k->offWidget)) : nullptr;
            (on || !off ? button : off)->click();
        }
        QCOMPARE(button->isChecked(), on);
    } else {
        QFAIL(k->widget);
    }
}

// A file's value for the typed text: a switch, a number or a word.
QJsonValue expectedValue(const QString &text)
{
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    bool number = false;
    const double v = text.toDouble(&number);
    return number ? QJsonValue(v) : QJsonValue(text);
}

// The same value; numbers the document works out again (a share from the
// weights) to the last digits.
bool same(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return std::fabs(a.toDouble() - b.toDouble()) <= 1e-9 * std::fabs(b.toDouble());
    return a == b;
}

QString shown(const QJsonValue &v)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}
// One edit of a key and what the file then holds.
struct Row {
    QStringList before; // "key=text" edits first
    const char *key;
    QString text;
    const char *fileKey = nullptr; // null: key
    QString value;                 // empty: text
};

const std::vector<Row> &rows()
{
    const QStringList target{"target=Fe2O3"};
    const QStringList film{"target=Fe2O3", "film_on_base=on"};
    static const std::vector<Row> rows{
        {{}, "target", "Fe2O3"},
        {target, "binder", "SiO2"},
        {target, "film_on_base", "on", nullptr, "true"},
        {target, "diameter_mm", "10"},
        {target, "target_density", "4.5"},
        {target, "binder_density", "2"},
        {target, "thickness_unit", "[um]", nullptr, "um"},
        {target, "thickness", "0.5"},
        {target, "mol_percent", "50"},
        {target, "wt_percent", "60"},
        {film, "base_thickness_mm", "0.2"},
        {target, "target_mg", "12"},
        {target, "binder_mg", "30"},
        {target, "element", "O"},
        {target, "edge", "LIII"},
        {target, "calc_point_kev", "7.2"},
        {{}, "start_kev", "6"},
        {{}, "end_kev", "12"},
        {target, "wanted_edge_step", "0.8"},
        {target, "wanted_mu_t", "2"},
        {target, "incidence_deg", "30"},
        {target, "exit_deg", "60"},
        {target, "excitation_kev", "9"},
        {target, "distance_cm", "15"},
        {target, "detector_radius_cm", "0.8"},
        {target, "air_mm", "100"},
        {target, "filter1", "Cu"},
        {target, "filter1_mm", "0.01"},
        {target, "filter1_density", "3"},
        {target, "filter2", "Ni"},
        {target, "filter2_mm", "0.02"},
        {target, "filter2_density", "8.9"},
        {target, "i0", "2e9"},
        {target, "mca_kev", "0.02"},
        // Once lost on its way to the spectrum.
        {target, "fwhm_kev", "0.002"},
        {target, "fwhm_kev", "auto", "fwhm_auto", "true"},
        {{"target=Fe2O3", "fwhm_kev=auto"}, "fwhm_kev", "0.15", "fwhm_auto", "false"},
        {target, "intensity", "off", nullptr, "peak"},
        {target, "table1", "on", nullptr, "true"},
        {target, "table2", "off", nullptr, "false"},
        {target, "intensity_log", "on", nullptr, "true"},
        {target, "secondary_fluorescence", "off", nullptr, "false"},
        {target, "scatter_angle_deg", "120"},
        {{"target=Fe2O3", "scatter_angle_deg=120"}, "scatter_angle_deg", "auto", "scatter_angle_auto", "true"},
        {target, "polarisation", "0.5"},
        {target, "detector", "Ge"},
        {target, "crystal_mm", "1"},
        {target, "be_window_um", "25"},
        {target, "noise_fwhm_kev", "0.1"},
        {target, "dead_time_us", "2"},
        {target, "deadtime_model", "Non-paralysable", nullptr, "non-paralysable"},
        {target, "dead_time_limit_percent", "20"},
        {target, "pileup", "on", nullptr, "true"},
        {target, "pileup_time_us", "0.5"},
        {{"target=Fe2O3", "pileup_time_us=0.5"}, "pileup_time_us", "auto", "pileup_time_auto", "true"},
        {target, "filter_contrast", "4"},
        {target, "chamber_i0_gases", "He:1"},
        {target, "chamber_i0_cm", "10"},
        {target, "chamber_it_gases", "Ar:1"},
        {target, "chamber_it_cm", "20"},
        {target, "chamber_iref_gases", "Kr:1"},
        {target, "chamber_iref_cm", "25"},
        {target, "wanted_i0_absorbed", "20", nullptr, "0.2"}, // typed in %
        {target, "wanted_it_absorbed", "80", nullptr, "0.8"},
        {target, "chamber_pressure_atm", "0.5"},
        {target, "chamber_temperature_k", "300"},
        {target, "chamber_energy_kev", "9", "chamber_energy_auto", "false"},
        {{"target=Fe2O3", "chamber_energy_kev=9"}, "chamber_energy_kev", "auto", "chamber_energy_auto", "true"},
        {target, "chamber_energy_at_excitation", "on", nullptr, "true"},
        {target, "flux_from_amplifier", "on", nullptr, "true"},
        {target, "chamber_flux", "1e9"},
        {target, "amplifier_volts", "2"},
        {target, "amplifier_gain", "1e6"},
        {target, "amplifier_gain_unit", "nA/V"},
        {target, "noise_floor_mu_t", "0.001"},
        {target, "wanted_noise", "0.01"},
    };    return rows;
}
} // namespace

class TestKeyBinding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyKeyReachesTheDocument_data();
    void everyKeyReachesTheDocument();
    void everyBoundKeyIsTested();
    void newWindowShowsTheDefaults();
    void undoAndRedoEdits();
    void undoOpeningAFile();
    void undoAPlotDragAtOnce();
    void undoInJapanese();

private:
    QTemporaryDir workDir; // the user's density table, Dens.dat, lands here
};

void TestKeyBinding::initTestCase()
{
    initNorvexResources();
    QVERIFY(workDir.isValid());
    QDir::setCurrent(workDir.path());
}

void TestKeyBinding::everyKeyReachesTheDocument_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileKey"); // the key that holds the outcome
    QTest::addColumn<QString>("value");   // as the file holds it

    for (const Row &r : rows())
        QTest::addRow("%s %s", r.key, qPrintable(r.text))
            << r.before << QString::fromLatin1(r.key) << r.text
            << QString::fromLatin1(r.fileKey ? r.fileKey : r.key) << (r.value.isEmpty() ? r.text : r.value);
}

void TestKeyBinding::everyKeyReachesTheDocument()
{
    QFETCH(QStringList, before);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, fileKey);
    QFETCH(QString, value);

    MainWindow w;
    for (const QString &step : before)
        edit(w, step.section(QLatin1Char('='), 0, 0), step.section(QLatin1Char('='), 1));
    const QJsonValue was = sampleToObject(w.sample().inputs()).value(fileKey);
    edit(w, key, text);
    if (QTest::currentTestFailed())
        return;
    const QJsonValue expected = expectedValue(value);
    QVERIFY2(!same(was, expected), "the case types the value the sample had");
    const QJsonValue got = sampleToObject(w.sample().inputs()).value(fileKey);
    QVERIFY2(same(got, expected), qPrintable(shown(got)));

    // The saved sample, read back and given to norvex-calc.
    const QString path = workDir.filePath(QStringLiteral("bound.norvex"));
    w.saveSample(path);
    SampleInputs read;
    QString error;
    QVERIFY2(readSampleFile(path, read, error), qPrintable(error));
    QVERIFY(same(sampleToObject(read).value(fileKey), expected));
    QByteArray outBytes, errBytes;
    QTextStream out(&outBytes), err(&errBytes);
    // A sample with a problem (a calculation point off the edges) is bad for both.
    const int bad = w.sample().results().problems.isEmpty() ? 0 : 2;
    QCOMPARE(runCalcCommand({QStringLiteral("--json"), path}, w.database(), out, err), bad);
    out.flush();
    const QJsonObject calc = QJsonDocument::fromJson(outBytes).array().at(0).toObject();
    QVERIFY(!calc.isEmpty());
    if (calc.contains(fileKey))
        QVERIFY2(same(calc.value(fileKey), got), qPrintable(shown(calc.value(fileKey))));
}

void TestKeyBinding::everyBoundKeyIsTested()
{
    // A field added to the binding table needs its row above.
    QSet<QString> tested;
    for (const Row &r : rows())
        tested.insert(QLatin1String(r.key));
    QStringList untested;
    for (const KeyWidget &k : keyWidgets())
        if (!tested.contains(QLatin1String(k.key)))
            untested << QLatin1String(k.key);
    QVERIFY2(untested.isEmpty(), qPrintable(untested.join(QLatin1Char(' '))));
    // And every key of the table is a key of sample files.
    for (const KeyWidget &k : keyWidgets())
        QVERIFY2(sampleKeys().contains(QLatin1String(k.key)), k.key);
}

// The window starts as the document does: no defaults of its own.
void TestKeyBinding::newWindowShowsTheDefaults()
{
    MainWindow w;
    w.findChild<QAction *>(QStringLiteral("actionIonChambers"))->trigger();
    const SampleInputs defaults;
    for (const KeyWidget &k : keyWidgets()) {
        const QString key = QLatin1String(k.key);
        const SampleMember m = sampleMember(key);
        QWidget *widget = w.findChild<QWidget *>(QLatin1String(k.widget));
        QVERIFY2(widget, k.widget);
        if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            if (m.autoOn && defaults.*m.autoOn) {
                QCOMPARE(field->text(), QStringLiteral("auto"));
            } else if (m.text) {
                QCOMPARE(field->text(), defaults.*m.text);
            } else if (!(k.shown == Shown::Density && defaults.*m.number == 0)) { // none known: blank
                const std::optional<double> v = parseNumber(field->text(), keyUnits(key));
                const double scale = k.shown == Shown::Percent ? 100 : 1;
                QVERIFY2(v && *v == scale * defaults.*m.number, qPrintable(key + QStringLiteral(": ") + field->text()));
            }
        } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
            const int i = box->currentIndex();
            const QString chosen = i < 0 ? QString() : box->itemData(i).isValid() ? box->itemData(i).toString() : box->itemText(i);
            QVERIFY2(chosen == defaults.*m.text, qPrintable(key + QStringLiteral(": ") + chosen));
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            QVERIFY2(button->isChecked() == defaults.*m.flag, k.key);
        }
    }
}

namespace {
QAction *action(MainWindow &w, const char *name)
{
    auto *a = w.findChild<QAction *>(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

QString fieldText(MainWindow &w, const char *name)
{
    return w.findChild<QLineEdit *>(QLatin1String(name))->text();
}
} // namespace

void TestKeyBinding::undoAndRedoEdits()
{
    MainWindow w;
    QAction *undo = action(w, "actionUndo");
    QAction *redo = action(w, "actionRedo");
    QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(redo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    QVERIFY(!undo->isEnabled());
    edit(w, QStringLiteral("target"), QStringLiteral("Fe2O3"));
    const double weight = w.sample().inputs().targetMg;
    edit(w, QStringLiteral("diameter_mm"), QStringLiteral("13"));
    edit(w, QStringLiteral("fwhm_kev"), QStringLiteral("0.2"));
    QVERIFY(undo->isEnabled());

    // Each typed field is one step, and the fields show what is undone.
    undo->trigger();
    QCOMPARE(w.sample().inputs().fwhmKeV, 0.3);
    QCOMPARE(fieldText(w, "DetResolution"), QStringLiteral("0.3"));
    QCOMPARE(w.sample().inputs().diameterMm, 13.0);
    undo->trigger();
    QCOMPARE(w.sample().inputs().diameterMm, 7.0);
    QCOMPARE(fieldText(w, "SetCylDiam"), QStringLiteral("7"));
    QCOMPARE(w.sample().inputs().targetMg, weight); // the tablet's weight with it
    QCOMPARE(w.sample().inputs().target, QStringLiteral("Fe2O3"));

    redo->trigger();
    redo->trigger();
    QCOMPARE(w.sample().inputs().diameterMm, 13.0);
    QCOMPARE(w.sample().inputs().fwhmKeV, 0.2);
    QCOMPARE(fieldText(w, "DetResolution"), QStringLiteral("0.2"));
    QVERIFY(!redo->isEnabled());

    // A new edit after an undo drops what could be redone.
    undo->trigger();
    edit(w, QStringLiteral("distance_cm"), QStringLiteral("12"));
    QVERIFY(!redo->isEnabled());
    QCOMPARE(w.sample().inputs().fwhmKeV, 0.3);
}

void TestKeyBinding::undoOpeningAFile()
{
    const QString path = workDir.filePath(QStringLiteral("opened.norvex"));
    {
        MainWindow saver;
        edit(saver, QStringLiteral("target"), QStringLiteral("CuO"));
        edit(saver, QStringLiteral("detector"), QStringLiteral("Ge"));
        saver.saveSample(path);
    }
    MainWindow w;
    edit(w, QStringLiteral("target"), QStringLiteral("Fe2O3"));
    w.openSample(path);
    QCOMPARE(w.sample().inputs().target, QStringLiteral("CuO"));
    QCOMPARE(w.sample().inputs().detector, QStringLiteral("Ge"));
    // The whole file is one step back to the sample before it.
    action(w, "actionUndo")->trigger();
    QCOMPARE(w.sample().inputs().target, QStringLiteral("Fe2O3"));
    QCOMPARE(w.sample().inputs().detector, QStringLiteral("Si"));
    QCOMPARE(fieldText(w, "SetTgtCmp"), QStringLiteral("Fe2O3"));
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("DetectorMaterial"))->currentText(), QStringLiteral("Si"));
    action(w, "actionRedo")->trigger();
    QCOMPARE(w.sample().inputs().target, QStringLiteral("CuO"));
}

void TestKeyBinding::undoAPlotDragAtOnce()
{
    MainWindow w;
    auto *plot = w.findChild<QWidget *>(QStringLiteral("GView1"));
    plot->setFixedSize(800, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    edit(w, QStringLiteral("target"), QStringLiteral("Fe2O3"));
    edit(w, QStringLiteral("start_kev"), QStringLiteral("6"));
    plot->grab(); // the mapping the drag reads
    sendMouse(plot, QEvent::MouseButtonPress, 300);
    for (int x = 310; x <= 370; x += 10)
        sendMouse(plot, QEvent::MouseMove, x);
    sendMouse(plot, QEvent::MouseButtonRelease, 370);
    QVERIFY(w.sample().inputs().startKeV < 6);
    // The whole drag, then the typed start on its own.
    action(w, "actionUndo")->trigger();
    QCOMPARE(w.sample().inputs().startKeV, 6.0);
    QCOMPARE(w.sample().inputs().endKeV, 20.0);
    QCOMPARE(fieldText(w, "StartE0"), QStringLiteral("6"));
    action(w, "actionUndo")->trigger();
    QCOMPARE(w.sample().inputs().startKeV, 5.0);
}

void TestKeyBinding::undoInJapanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    qApp->installTranslator(&ja);
    MainWindow w;
    qApp->removeTranslator(&ja);
    QCOMPARE(action(w, "actionUndo")->text(), QStringLiteral("元に戻す(&U)"));
    QCOMPARE(action(w, "actionRedo")->text(), QStringLiteral("やり直す(&R)"));
}

QTEST_MAIN(TestKeyBinding)
#include "test_keybinding.moc"
