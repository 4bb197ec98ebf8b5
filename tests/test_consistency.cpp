// The window and norvex-calc give the same sample the same numbers: both go
// through one document, with the densities looked up the same way.
#include "calc/calccommand.h"
#include "app/mainwindow.h"
#include "document/results.h"
#include "document/samplemodel.h"
#include "absorption/numberformat.h"
#include "refdata/resources.h"

#include <QtTest>

#include <cmath>

namespace {
// One step as the user takes it in the window, and as an option of norvex-calc.
struct Step {
    const char *field; // a line edit, or "FilmOnBase", "ThickUnit", "SelectAE"
    QString value;
};
} // namespace
Q_DECLARE_METATYPE(QList<Step>)

class TestConsistency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowAndCalcAgree_data();
    void windowAndCalcAgree();

private:
    QTemporaryDir workDir; // the density table the user would have: none
};

void TestConsistency::initTestCase()
{
    initNorvexResources();
    QVERIFY(workDir.isValid());
    QDir::setCurrent(workDir.path());
}

void TestConsistency::windowAndCalcAgree_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("targetSource");
    // No density typed anywhere.
    QTest::newRow("Fe2O3 in BN, 13 mm")
        << QList<Step>{{"SetTgtCmp", "Fe2O3"}, {"SetCylDiam", "13"}}
        << QStringList{"--target", "Fe2O3", "--diameter", "13"} << "shipped";
    QTest::newRow("Pt film, 200 nm, L3")
        << QList<Step>{{"SetTgtCmp", "Pt"}, {"FilmOnBase", "on"}, {"ThickUnit", "3"}, {"SampleThickness", "200"},
                       {"SelectAE", "3"}}
        << QStringList{"--target", "Pt", "--film", "--unit", "nm", "--thickness", "200", "--edge", "Pt:L3"}
        << "element";
    // The base under the film, by weight and by thickness: the film stays 200 nm.
    QTest::newRow("Pt film, 200 nm, on 10 mg Si")
        << QList<Step>{{"SetTgtCmp", "Pt"}, {"FilmOnBase", "on"}, {"ThickUnit", "3"}, {"SampleThickness", "200"},
                       {"SetBndCmp", "Si"}, {"SetBndWeight", "10"}, {"SelectAE", "3"}}
        << QStringList{"--target", "Pt", "--film", "--unit", "nm", "--thickness", "200", "--binder", "Si",
                       "--binder-mg", "10", "--edge", "Pt:L3"}
        << "element";
    QTest::newRow("Pt film, 0.5 um, on 0.5 mm Si")
        << QList<Step>{{"SetTgtCmp", "Pt"}, {"FilmOnBase", "on"}, {"ThickUnit", "2"}, {"SampleThickness", "0.5"},
                       {"SetBndCmp", "Si"}, {"SetBaseThickness", "0.5"}, {"SelectAE", "3"}}
        << QStringList{"--target", "Pt", "--film", "--unit", "um", "--thickness", "0.5", "--binder", "Si",
                       "--base-thickness", "0.5", "--edge", "Pt:L3"}
        << "element";
    QTest::newRow("Cu in cellulose, 10 mol %")
        << QList<Step>{{"SetBndCmp", "C6H10O5"}, {"SetTgtCmp", "Cu"}, {"SetTgtBndMolR", "10"}}
        << QStringList{"--binder", "C6H10O5", "--target", "Cu", "--mol-percent", "10"} << "element";
    QTest::newRow("hydrate at 20 wt %")
        << QList<Step>{{"SetBndCmp", "C6H10O5"}, {"SetTgtCmp", QStringLiteral("CuSO4·5H2O")}, {"SetTgtBndWtR", "20"}}
        << QStringList{"--binder", "C6H10O5", "--target", QStringLiteral("CuSO4·5H2O"), "--wt-percent", "20"}
        << "shipped";
    QTest::newRow("in no table")
        << QList<Step>{{"SetTgtCmp", "Cs2ZrCl6"}, {"SetTgtBndMolR", "5"}}
        << QStringList{"--target", "Cs2ZrCl6", "--mol-percent", "5"} << "none";
    QTest::newRow("in no table, by weight")
        << QList<Step>{{"SetTgtCmp", "Cs2ZrCl6"}, {"SetTgtWeight", "12"}, {"SetBndWeight", "150"}}
        << QStringList{"--target", "Cs2ZrCl6", "--target-mg", "12", "--binder-mg", "150"} << "none";
    QTest::newRow("mixture by weight")
        << QList<Step>{{"SetTgtCmp", "[ZnO]5[Fe2O3]5"}, {"SetTgtWeight", "10"}, {"SetBndWeight", "100"}}
        << QStringList{"--target", "[ZnO]5[Fe2O3]5", "--target-mg", "10", "--binder-mg", "100"} << "none";
}

void TestConsistency::windowAndCalcAgree()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, options);
    QFETCH(QString, targetSource);

    QByteArray outBytes, errBytes;
    QTextStream out(&outBytes), err(&errBytes);
    MainWindow w;
    const int status = runCalcCommand(QStringList{"--json"} + options, w.database(), out, err);
    out.flush();
    QCOMPARE(status, 0);
    const QJsonObject o = QJsonDocument::fromJson(outBytes).array().at(0).toObject();
    QCOMPARE(o.value("target_density_source").toString(), targetSource);

    for (const Step &s : steps) {
        const QString name = QLatin1String(s.field);
        if (auto *box = w.findChild<QComboBox *>(name)) {
            box->setCurrentIndex(s.value.toInt());
        } else if (auto *button = w.findChild<QAbstractButton *>(name)) {
            button->click();
        } else {
            auto *f = w.findChild<QLineEdit *>(name);
            QVERIFY2(f, s.field);
            f->setText(s.value);
            QTest::keyClick(f, Qt::Key_Return);
        }
    }
    const Results &r = w.results();
    auto same = [&o](const char *key, double v) {
        const QJsonValue j = o.value(QLatin1String(key));
        return std::isfinite(v) ? j.isDouble() && j.toDouble() == v : j.isNull();
    };
    QVERIFY(same("target_mg", r.sample.tgtWeight * 1000));
    QVERIFY(same("binder_mg", r.sample.bndWeight * 1000));
    QVERIFY(same("thickness", r.thickness));
    QVERIFY(same("base_thickness_mm", r.baseThicknessMm));
    QVERIFY(same("fxafs_amplitude", r.fxafs.valid ? r.fxafs.amplitude : qQNaN()));
    QVERIFY(same("target_density", r.targetDensity.value));
    QVERIFY(same("binder_density", r.binderDensity.value));
    QVERIFY(same("edge_step", r.edgeStep));
    QVERIFY(same("mu_t", r.muT));
    QCOMPARE(densitySourceName(r.targetDensity.source), targetSource);
    QCOMPARE(densitySourceName(r.binderDensity.source), o.value("binder_density_source").toString());

    // What the user reads: the same numbers, and nothing where none is known.
    auto shown = [&w](const char *name) {
        if (auto *f = w.findChild<QLineEdit *>(name))
            return f->text();
        return w.findChild<QLabel *>(name)->text();
    };
    auto expected = [&o](const char *key) {
        const QJsonValue j = o.value(QLatin1String(key));
        return j.isNull() ? QString() : formatResult(j.toDouble());
    };
    QCOMPARE(shown("SetTgtWeight"), expected("target_mg"));
    // A film's two thicknesses as typed or as their weights give them.
    if (w.findChild<QAbstractButton *>("FilmOnBase")->isChecked()) {
        QCOMPARE(shown("SetBndWeight"), expected("binder_mg"));
        QCOMPARE(shown("SampleThickness"), expected("thickness"));
        QCOMPARE(shown("SetBaseThickness"), expected("base_thickness_mm"));
        QCOMPARE(shown("CylVol"), expected("volume_mm3"));
    }
    QCOMPARE(shown("dMut"), expected("edge_step"));
    QCOMPARE(shown("MuPt"), expected("mu_t"));
    if (targetSource == QLatin1String("none")) {
        QCOMPARE(shown("SetTgtDens"), QString());
        QVERIFY(w.findChild<QLineEdit *>("SetTgtDens")->placeholderText().startsWith("No density known for"));
    } else {
        QCOMPARE(shown("SetTgtDens"), QString::number(o.value("target_density").toDouble(), 'g', 6));
    }
}

QTEST_MAIN(TestConsistency)
#include "test_consistency.moc"
