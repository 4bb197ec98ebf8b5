// The fluorescence XAFS check: its thin and thick limits, a dilute tablet
// worked out from the data's own values, the advice, and the panel as the
// user meets it in both languages.
#include "document/sampledocument.h"
#include "refdata/denstable.h"
#include "absorption/samplecalculator.h"
#include "document/samplefile.h"
#include "absorption/scanfile.h"
#include "app/mainwindow.h"
#include "app/styles.h"
#include "refdata/resources.h"
#include "fluorescence/fxafscheck.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(FxafsGeometry)

class TestFxafs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void limits_data();
    void limits();
    void thinLimitScalesWithThickness();
    void diluteTabletFromTheData();
    void absorberInTheBinderToo();
    void filmOnItsBase();
    void adviceGivesTheLimit_data();
    void adviceGivesTheLimit();
    void nothingToJudge_data();
    void nothingToJudge();
    void panelTexts_data();
    void panelTexts();
    void followingTheAdviceEndsTheWarning_data();
    void followingTheAdviceEndsTheWarning();
    void warnings();
    void emptyFieldsInTheWindow();
    void mEdges_data();
    void mEdges();
    void mEdgeInTheWindow();

private:
    SampleCalculator sample(const QByteArray &json, SampleInputs *inputs = nullptr)
    {
        SampleInputs in;
        QString error;
        if (!parseSample(json, in, error))
            qFatal("%s", qPrintable(error));
        SampleDocument doc(db, &densities);
        doc.load(in);
        if (inputs)
            *inputs = doc.inputs();
        return doc.calculator();
    }
    FxafsCheck check(const SampleCalculator &calc, const FxafsGeometry &g = {})
    {
        return checkFxafs(calc, 0, g, scanRange(5, 20));
    }
    const ElementRecord &element(const char *symbol) const
    {
        return db.elementsBySymbol.at(QString::fromLatin1(symbol));
    }
    // The energy of the strongest line filling a hole in shell slot k; 0: none.
    static double strongestLine(const ElementRecord &el, int k)
    {
        const EmissionLine *strongest = nullptr;
        for (const EmissionLine &l : el.linesByShell[k])
            if (!strongest || l.rate > strongest->rate)
                strongest = &l;
        return strongest ? strongest->energy : 0.0;
    }

    QTemporaryDir workDir;
    XrayDatabase db;
    DensTable densities;
};

namespace {
// 0.5 um of Pt on a 0.5 mm Si wafer, checked at the Pt LIII edge.
const char kPtOnSi[] = "{\"target\": \"Pt\", \"target_density\": 21.45, \"binder\": \"Si\","
                       " \"binder_density\": 2.33, \"film_on_base\": true, \"thickness_unit\": \"um\","
                       " \"thickness\": 0.5, \"base_thickness_mm\": 0.5, \"edge\": \"LIII\"}";

QString text(MainWindow &w, const char *name)
{
    if (auto *f = w.findChild<QLineEdit *>(name))
        return f->text();
    return w.findChild<QLabel *>(name)->text();
}

void enter(MainWindow &w, const char *name, const QString &value)
{
    QLineEdit *f = w.findChild<QLineEdit *>(name);
    QVERIFY2(f, name);
    f->setText(value);
    QTest::keyClick(f, Qt::Key_Return);
}
} // namespace

void TestFxafs::initTestCase()
{
    initNorvexResources();
    QDir::setCurrent(workDir.path()); // densities typed in the window go to Dens.dat
    db.load();
}

void TestFxafs::limits_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("kind");
    // Fe2O3 at the form's density of 1 as a 1 um film: hardly any absorption
    // on the path, so hardly any damping.
    QTest::newRow("1 um film") << QByteArray("{\"target\": \"Fe2O3\", \"target_density\": 1, \"film_on_base\": true,"
                                             " \"thickness_unit\": \"um\", \"thickness\": 1}")
                               << int(FxafsCase::Thin);
    // A 1 mm tablet of pure Fe2O3 absorbs everything: the thick limit.
    QTest::newRow("thick Fe2O3 tablet") << QByteArray("{\"target\": \"Fe2O3\", \"target_density\": 5.24}")
                                        << int(FxafsCase::Damped);
}

void TestFxafs::limits()
{
    QFETCH(QByteArray, json);
    QFETCH(int, kind);
    const FxafsCheck c = check(sample(json));
    QVERIFY(c.valid);
    QCOMPARE(c.element, QStringLiteral("Fe"));
    QCOMPARE(int(c.kind), kind);
    QVERIFY(c.thickA > 0 && c.thickA < 1);
    if (c.kind == FxafsCase::Thin) {
        QVERIFY2(c.amplitude >= kFxafsLimit && c.amplitude < 1, qPrintable(QString::number(c.amplitude)));
        QVERIFY(c.thinX < 0.1);
        // 1 - x / (e^x - 1) -> x / 2 for a thin layer.
        QVERIFY(std::fabs((1 - c.amplitude) / (c.thickA * c.thinX / 2) - 1) < c.thinX);
    } else {
        QVERIFY(c.thinX > 50);
        QVERIFY2(c.amplitude < 0.5, qPrintable(QString::number(c.amplitude)));
        QVERIFY(std::fabs(c.amplitude - (1 - c.thickA)) < 1e-12);
    }
}

void TestFxafs::thinLimitScalesWithThickness()
{
    // Ten times thinner, ten times less damping, and the same absorber share.
    const QByteArray film = "{\"target\": \"NiO\", \"target_density\": 6.67, \"film_on_base\": true,"
                            " \"thickness_unit\": \"nm\", \"thickness\": %1}";
    const FxafsCheck thick = check(sample(QByteArray(film).replace("%1", "100")));
    const FxafsCheck thin = check(sample(QByteArray(film).replace("%1", "10")));
    QVERIFY(thick.valid && thin.valid);
    QVERIFY(std::fabs(thin.thickA / thick.thickA - 1) < 1e-12);
    QVERIFY(std::fabs(thick.thinX / thin.thinX - 10) < 1e-9);
    const double ratio = (1 - thick.amplitude) / (1 - thin.amplitude);
    QVERIFY2(std::fabs(ratio - 10) < 10 * thick.thinX, qPrintable(QString::number(ratio)));
    QCOMPARE(int(thin.kind), int(FxafsCase::Thin));
}

void TestFxafs::diluteTabletFromTheData()
{
    // 2 mol % Fe2O3 in BN, 1 mm thick, beam at 30 degrees, detector at 60.
    SampleInputs in;
    const SampleCalculator calc = sample("{\"target\": \"Fe2O3\", \"binder\": \"BN\", \"target_density\": 5.24,"
                                         " \"binder_density\": 2.1, \"mol_percent\": 2}",
                                         &in);
    const FxafsGeometry g{30, 60};
    const FxafsCheck c = check(calc, g);
    QVERIFY(c.valid);

    // The tablet from molar masses and densities, volumes adding.
    const double mt = 2 * element("Fe").atomicWeight + 3 * element("O").atomicWeight;
    const double mb = element("B").atomicWeight + element("N").atomicWeight;
    const double r = 98.0 / 2;
    const double n = 5.24 * 2.1 / (2.1 * mt + r * 5.24 * mb) * 0.1;
    QVERIFY(std::fabs(calc.sample.tgtPerArea / n - 1) < 1e-12);

    // 50 eV above the Fe K edge, and the strongest line that fills a K hole.
    const ElementRecord &fe = element("Fe");
    const double e = fe.edgeEnergy[0] + 0.05;
    const double ef = strongestLine(fe, 0);
    QVERIFY(ef > 6.3 && ef < 6.5); // Fe Ka
    QCOMPARE(c.energy, e);
    QCOMPARE(c.fluoEnergy, ef);

    auto muT = [&](double energy) {
        return n * (calc.target.absorption(energy) + r * calc.binder.absorption(energy));
    };
    const double edgeMuT = n * calc.target.edgeJump(e, 0, 0); // Fe is the first term
    const double sinIn = std::sin(30 * M_PI / 180), sinOut = std::sin(60 * M_PI / 180);
    const double x = muT(e) / sinIn + muT(ef) / sinOut;
    const double a = edgeMuT / (muT(e) + muT(ef) * sinIn / sinOut);
    QVERIFY(std::fabs(c.thinX / x - 1) < 1e-9);
    QVERIFY(std::fabs(c.thickA / a - 1) < 1e-9);

    // The amplitude: d ln I_f / d ln mu_a by a central difference of the
    // fluorescence of a homogeneous layer, mu_a also inside the total mu.
    auto intensity = [&](double eps) {
        const double ma = edgeMuT * (1 + eps);
        const double total = muT(e) + edgeMuT * eps + muT(ef) * sinIn / sinOut;
        return ma / total * (1 - std::exp(-total / sinIn));
    };
    const double eps = 1e-6;
    const double amplitude = (std::log(intensity(eps)) - std::log(intensity(-eps))) / (2 * eps);
    QVERIFY2(std::fabs(c.amplitude - amplitude) < 1e-8,
             qPrintable(QStringLiteral("%1 vs %2").arg(c.amplitude).arg(amplitude)));
    QVERIFY(c.amplitude > 0 && c.amplitude <= 1);
}

void TestFxafs::absorberInTheBinderToo()
{
    // Iron of the binder also absorbs at the edge and fluoresces.
    const SampleCalculator calc = sample("{\"target\": \"Fe2O3\", \"binder\": \"FeO\", \"mol_percent\": 50}");
    const FxafsCheck c = check(calc);
    QVERIFY(c.valid);
    const double n = calc.sample.tgtPerArea, r = calc.sample.bndPerTgt;
    QCOMPARE(r, 1.0);
    const double own = n * calc.target.edgeJump(c.energy, 0, 0);
    const double binder = n * r * calc.binder.edgeJump(c.energy, 0, 0);
    QVERIFY(own > 0 && binder > 0);
    QVERIFY(std::fabs(c.edgeMuT / (own + binder) - 1) < 1e-12);
}

void TestFxafs::filmOnItsBase()
{
    const SampleCalculator calc = sample(kPtOnSi);
    const FxafsGeometry g{45, 45};
    const FxafsCheck c = check(calc, g);
    QVERIFY(c.valid);
    QCOMPARE(c.element, QStringLiteral("Pt"));
    QCOMPARE(c.edge, 3);

    // The layers from their densities and thicknesses.
    const ElementRecord &pt = element("Pt");
    const double film = 21.45 * 0.5e-4 / pt.atomicWeight;        // mol/cm2
    const double base = 2.33 * 0.05 / element("Si").atomicWeight; // mol/cm2
    const double e = pt.edgeEnergy[3] + 0.05;
    const double ef = strongestLine(pt, 3);
    QVERIFY(ef > 9.3 && ef < 9.5); // Pt La1
    QCOMPARE(c.fluoEnergy, ef);
    auto filmMu = [&](double energy) { return film * calc.target.absorption(energy); };
    auto baseMu = [&](double energy) { return base * calc.binder.absorption(energy); };
    const double filmEdge = film * calc.target.edgeJump(e, 0, 3);
    const double baseEdge = 0; // the wafer holds no Pt
    QVERIFY(std::fabs(c.muT / filmMu(e) - 1) < 1e-12);

    // Pt fluorescence of a layer of absorber jump a and mu t m(E), m(Ef),
    // over the depth share u: a / sin phi exp(-u X), X = m(E) / sin phi +
    // m(Ef) / sin theta, integrated to a / sin phi (1 - e^-X) / X. The base
    // lies behind the film: its part crosses the whole film, in and out.
    const double sinIn = std::sin(M_PI / 4), sinOut = sinIn;
    auto layer = [&](double a, double mE, double mEf) {
        const double x = mE / sinIn + mEf / sinOut;
        return a / sinIn * -std::expm1(-x) / x;
    };
    auto intensity = [&](double eps, bool mixed) {
        const double af = filmEdge * (1 + eps), ab = baseEdge * (1 + eps);
        const double mf = filmMu(e) + filmEdge * eps, mb = baseMu(e) + baseEdge * eps;
        if (mixed) // the earlier reading: one layer of film and base mixed
            return layer(af + ab, mf + mb, filmMu(ef) + baseMu(ef));
        return layer(af, mf, filmMu(ef))
               + std::exp(-(mf / sinIn + filmMu(ef) / sinOut)) * layer(ab, mb, baseMu(ef));
    };
    // d ln I / d ln mu_a by a central difference.
    auto amplitude = [&](bool mixed) {
        const double eps = 1e-6;
        return (std::log(intensity(eps, mixed)) - std::log(intensity(-eps, mixed))) / (2 * eps);
    };
    QVERIFY2(std::fabs(c.amplitude - amplitude(false)) < 1e-8,
             qPrintable(QStringLiteral("%1 vs %2").arg(c.amplitude).arg(amplitude(false))));
    QCOMPARE(int(c.kind), int(FxafsCase::Damped));
    // Mixed into the wafer the film looked dilute enough to need no correction.
    QVERIFY2(amplitude(true) > kFxafsLimit, qPrintable(QString::number(amplitude(true))));
}

void TestFxafs::adviceGivesTheLimit_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("byMolPercent");
    QTest::newRow("concentrated tablet, BN") << QByteArray("{\"target\": \"Fe2O3\", \"target_density\": 5.24}") << true;
    QTest::newRow("dilute tablet, cellulose")
        << QByteArray("{\"target\": \"CuO\", \"binder\": \"C6H10O5\", \"mol_percent\": 0.5, \"target_density\": 6.3,"
                      " \"binder_density\": 1.5}")
        << true;
    QTest::newRow("film without base, thinner")
        << QByteArray("{\"target\": \"Fe2O3\", \"binder\": \"\", \"target_density\": 5.24, \"thickness_unit\": \"um\","
                      " \"thickness\": 20}")
        << false;
    QTest::newRow("film on its base")
        << QByteArray(kPtOnSi) << false;
    QTest::newRow("film without base, thicker")
        << QByteArray("{\"target\": \"Fe2O3\", \"binder\": \"\", \"target_density\": 5.24, \"thickness_unit\": \"nm\","
                      " \"thickness\": 10}")
        << false;
}

void TestFxafs::adviceGivesTheLimit()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, byMolPercent);
    const SampleCalculator calc = sample(json);
    const FxafsCheck c = check(calc);
    QVERIFY(c.valid);
    QVERIFY(!c.adviceUnlimited);
    QVERIFY(c.adviceTargetMg);
    QCOMPARE(bool(c.adviceMolPercent), byMolPercent);

    // Typed as advised, the sample sits on the limit.
    SampleCalculator advised = calc;
    if (byMolPercent) {
        QVERIFY(advised.molToWeightPercent(*c.adviceMolPercent));
        QVERIFY(advised.recomputeWeights());
        QCOMPARE(advised.sample.tgtWeight * 1000, *c.adviceTargetMg);
    } else {
        advised.sample.tgtWeight = *c.adviceTargetMg * 0.001;
        QVERIFY(advised.recomputeFromWeights());
    }
    const FxafsCheck at = check(advised);
    QVERIFY(at.valid);
    QVERIFY2(std::fabs(at.amplitude - kFxafsLimit) < 1e-9, qPrintable(QString::number(at.amplitude, 'g', 12)));
    QVERIFY(at.amplitude >= kFxafsLimit);
}

void TestFxafs::nothingToJudge_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<FxafsGeometry>("geometry");
    QTest::addColumn<bool>("onChosen");
    const FxafsGeometry usual;
    QTest::newRow("no target") << QByteArray("{}") << usual << false;
    QTest::newRow("point off every edge") << QByteArray("{\"target\": \"Fe2O3\", \"calc_point_kev\": 7.5}") << usual
                                          << false;
    QTest::newRow("density 0") << QByteArray("{\"target\": \"Fe2O3\", \"target_density\": 0}") << usual << true;
    QTest::newRow("grazing exit 0") << QByteArray("{\"target\": \"Fe2O3\"}") << FxafsGeometry{45, 0} << true;
    QTest::newRow("incidence 180") << QByteArray("{\"target\": \"Fe2O3\"}") << FxafsGeometry{180, 45} << true;
    QTest::newRow("negative angle") << QByteArray("{\"target\": \"Fe2O3\"}") << FxafsGeometry{-30, 45} << true;
    QTest::newRow("MI edge, no line")
        << ("{\"target\": \"PbO\", \"calc_point_kev\": " + QByteArray::number(element("Pb").edgeEnergy[4], 'g', 17)
            + "}")
        << usual << true;
}

void TestFxafs::nothingToJudge()
{
    QFETCH(QByteArray, json);
    QFETCH(FxafsGeometry, geometry);
    QFETCH(bool, onChosen);
    const FxafsCheck c = check(sample(json), geometry);
    QVERIFY(!c.valid);
    QCOMPARE(int(c.kind), int(FxafsCase::None));
    QCOMPARE(c.onChosenElement, onChosen);
    QVERIFY(!c.adviceMolPercent && !c.adviceTargetMg && !c.adviceUnlimited);
}

void TestFxafs::panelTexts_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("incidence");
    // Fe2O3 at the form's 1 mm: damped at its own density, fine as a 1 um film.
    QTest::newRow("English, damped") << false << "5.24" << "Damped by %1 %: dilute or thin the sample"
                                     << "Incidence φ [deg]";
    QTest::newRow("Japanese, damped") << true << "5.24" << "振幅が %1 % 減衰: 試料を希釈するか薄くしてください"
                                      << "入射角 φ [deg]";
    QTest::newRow("English, thin") << false << "0.001" << "Thin: no correction needed" << "Incidence φ [deg]";
    QTest::newRow("Japanese, thin") << true << "0.001" << "薄い試料: 補正不要" << "入射角 φ [deg]";
}

void TestFxafs::panelTexts()
{
    QFETCH(bool, japanese);
    QFETCH(QString, density);
    QFETCH(QString, verdict);
    QFETCH(QString, incidence);
    QTranslator ja;
    if (japanese) {
        QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
        qApp->installTranslator(&ja);
    }
    MainWindow w;
    w.resize(900, 900);
    enter(w, "SetTgtCmp", QStringLiteral("Fe2O3"));
    enter(w, "SetTgtDens", density);
    w.grab();
    if (japanese)
        qApp->removeTranslator(&ja);

    QCOMPARE(text(w, "IncAngleLabel"), incidence);
    QCOMPARE(text(w, "SetIncAngle"), QStringLiteral("45"));
    QCOMPARE(text(w, "SetExitAngle"), QStringLiteral("45"));
    SampleCalculator calc(w.database());
    calc.target = w.targetComposition();
    calc.binder = w.binderComposition();
    calc.sample = w.sampleState();
    calc.calcPointE = w.calculationPoint();
    const FxafsCheck c = check(calc);
    QVERIFY(c.valid);
    QCOMPARE(text(w, "label_15"), formatResult(c.thinX));
    QCOMPARE(text(w, "label_20"), formatResult(c.thickA));
    if (verdict.contains(QLatin1String("%1")))
        verdict = verdict.arg(QString::number(100 * (1 - c.amplitude), 'f', 0));
    QCOMPARE(text(w, "FxafsCase"), verdict);
    QLabel *caseLabel = w.findChild<QLabel *>("FxafsCase");
    QVERIFY(caseLabel->toolTip().contains(formatResult(c.amplitude)));
    QVERIFY(caseLabel->toolTip().contains(formatResult(c.amplitude)));
    QVERIFY(text(w, "FxafsAdvice").contains(formatResult(c.amplitude)));
    // Damping shows in the fields' colour; a good sample keeps the result cream.
    const bool damped = c.kind == FxafsCase::Damped;
    for (const char *name : {"label_15", "label_20", "FxafsCase"})
        QCOMPARE(w.findChild<QLabel *>(name)->styleSheet() == resultStyle, !damped);
    QVERIFY(w.findChild<QLabel *>("FxafsWarning")->isHidden());
    // The verdict shows whole, and the panel stays inside the scrolled form.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(caseLabel->height() >= caseLabel->heightForWidth(caseLabel->width()));
    const QWidget *box = w.findChild<QWidget *>("FluoCMuBox");
    const QWidget *form = w.findChild<QWidget *>("formPanel");
    QVERIFY(box->mapTo(form, QPoint(box->width(), 0)).x() <= form->width());
}

// The verdict and the advice shown beside it use one limit: typing the
// advised amount as shown ends the warning.
void TestFxafs::followingTheAdviceEndsTheWarning_data()
{
    QTest::addColumn<QString>("binder");
    QTest::addColumn<QString>("field"); // where the advised amount goes
    QTest::addColumn<QString>("pattern");
    QTest::newRow("tablet with binder") << "BN" << "SetTgtBndMolR" << "up to ([0-9.e+-]+) mol %";
    QTest::newRow("cellulose binder") << "C6H10O5" << "SetTgtBndMolR" << "up to ([0-9.e+-]+) mol %";
    QTest::newRow("pure target") << "" << "SetTgtWeight" << "up to ([0-9.e+-]+) mg";
}

void TestFxafs::followingTheAdviceEndsTheWarning()
{
    QFETCH(QString, binder);
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    MainWindow w;
    w.resize(900, 900);
    enter(w, "SetTgtCmp", QStringLiteral("Fe2O3"));
    enter(w, "SetBndCmp", binder);
    enter(w, "SetTgtDens", QStringLiteral("5.24"));
    if (!binder.isEmpty())
        enter(w, "SetTgtBndMolR", QStringLiteral("20"));
    w.grab();
    QVERIFY(text(w, "FxafsCase").startsWith(QLatin1String("Damped")));
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text(w, "FxafsAdvice"));
    QVERIFY2(m.hasMatch(), qPrintable(text(w, "FxafsAdvice")));
    enter(w, field.toLatin1().constData(), m.captured(1));
    w.grab();
    QVERIFY2(!text(w, "FxafsCase").startsWith(QLatin1String("Damped")), qPrintable(text(w, "FxafsCase")));
    QVERIFY(w.results().fxafs.amplitude >= kFxafsLimit);
}

void TestFxafs::warnings()
{
    MainWindow w;
    w.resize(900, 900);
    enter(w, "SetTgtCmp", QStringLiteral("Fe2O3"));
    QLabel *warning = w.findChild<QLabel *>("FxafsWarning");
    w.grab();
    QVERIFY(warning->isHidden());

    // Choosing O puts the point on its K edge, far below the plotted 5 keV.
    w.findChild<QComboBox *>("SelectTE")->setCurrentIndex(1);
    w.grab();
    QCOMPARE(warning->text(), QStringLiteral("Calc. point: outside the plot"));
    QVERIFY(!warning->isHidden());
    QCOMPARE(warning->styleSheet(), resultStyle);

    // Typed on the Fe edge while O is chosen: computed for Fe, with a warning.
    enter(w, "SetCalcPointE", formatEnergy(element("Fe").edgeEnergy[0]));
    w.grab();
    QCOMPARE(warning->text(), QStringLiteral("Calc. point: no edge of O"));
    QVERIFY(!text(w, "label_15").isEmpty());
    QVERIFY(w.findChild<QLabel *>("FxafsCase")->toolTip().contains(QLatin1String("Fe")));

    // Back on Fe, then a point between edges: nothing to judge.
    w.findChild<QComboBox *>("SelectTE")->setCurrentIndex(0);
    w.grab();
    QVERIFY(warning->isHidden());
    enter(w, "SetCalcPointE", QStringLiteral("25"));
    w.grab();
    QCOMPARE(warning->text(), QStringLiteral("Calc. point: no edge of Fe\n"
                                             "Calc. point: outside the plot"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(warning->height() >= 2 * warning->fontMetrics().lineSpacing());
    QVERIFY(text(w, "label_15").isEmpty());
}

void TestFxafs::emptyFieldsInTheWindow()
{
    MainWindow w;
    w.resize(900, 900);
    auto empty = [&w] {
        for (const char *name : {"label_15", "label_20", "FxafsCase"})
            if (!text(w, name).isEmpty())
                return false;
        return w.findChild<QLabel *>("FxafsCase")->toolTip().isEmpty();
    };
    w.grab();
    QVERIFY(empty()); // no target yet
    enter(w, "SetTgtCmp", QStringLiteral("Fe2O3"));
    w.grab();
    QVERIFY(!empty());
    const QString x = text(w, "label_15");
    // Angles the geometry cannot have are refused at the field, marked and
    // said, so the sample and its check stay; so is a thickness of 0; a
    // target that is gone leaves no check.
    auto *exitField = w.findChild<QLineEdit *>("SetExitAngle");
    for (const char *angle : {"0", "abc", "-10", "180"}) {
        enter(w, "SetExitAngle", QString::fromLatin1(angle));
        w.grab();
        QCOMPARE(text(w, "label_15"), x);
        QVERIFY2(exitField->styleSheet() == errorStyle, angle);
        // "Not a number: abc", "Must be above 0 and below 180 degrees: 0"
        QVERIFY2(w.statusBar()->currentMessage().endsWith(QLatin1String(": ") + QLatin1String(angle)),
                 qPrintable(w.statusBar()->currentMessage()));
    }
    enter(w, "SetExitAngle", QStringLiteral("45"));
    w.grab();
    QCOMPARE(text(w, "label_15"), x);
    QVERIFY(exitField->styleSheet() != errorStyle);
    // A thickness of 0 is refused at the field, so the sample and its check stay.
    enter(w, "SampleThickness", QStringLiteral("0"));
    w.grab();
    QCOMPARE(text(w, "label_15"), x);
    enter(w, "SetTgtCmp", QStringLiteral("Xq"));
    w.grab();
    QVERIFY(empty());
}

void TestFxafs::mEdges_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QString>("line"); // the strongest line filling that shell
    QTest::newRow("U MIV") << QByteArray("{\"target\": \"UO2\", \"binder\": \"BN\", \"edge\": \"MIV\"}") << "U" << 7
                           << "Mb";
    QTest::newRow("U MV") << QByteArray("{\"target\": \"UO2\", \"binder\": \"BN\", \"edge\": \"MV\"}") << "U" << 8
                          << "Ma";
    QTest::newRow("Bi MV") << QByteArray("{\"target\": \"Bi2O3\", \"binder\": \"BN\", \"edge\": \"M5\"}") << "Bi"
                           << 8 << "Ma";
}

void TestFxafs::mEdges()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, element);
    QFETCH(int, edge);
    QFETCH(QString, line);
    const SampleCalculator calc = sample(json);
    const ElementRecord &el = db.elementsBySymbol.at(element);
    QCOMPARE(calc.calcPointE, edgeEnergyAt(el, edge));
    const FxafsCheck c = checkFxafs(calc, 0, FxafsGeometry(), scanRange(2, 6));
    QVERIFY(c.onChosenElement && c.inRange);
    QCOMPARE(c.element, element);
    QCOMPARE(c.edge, edge);
    QCOMPARE(c.line, line);
    QVERIFY(c.fluoEnergy > 1 && c.fluoEnergy < edgeEnergyAt(el, edge));
    QVERIFY(c.valid);
    QVERIFY2(c.edgeMuT > 0 && c.muT > c.edgeMuT && c.muTFluo > 0, qPrintable(QString::number(c.edgeMuT)));
    QVERIFY(c.amplitude > 0 && c.amplitude <= 1);
    QVERIFY(c.kind != FxafsCase::None);
}

void TestFxafs::mEdgeInTheWindow()
{
    // The edge selector offers the M edges; choosing U MV fills the panel.
    MainWindow w;
    w.resize(900, 900);
    enter(w, "SetTgtCmp", QStringLiteral("UO2"));
    auto *edges = w.findChild<QComboBox *>("SelectAE");
    QCOMPARE(edges->count(), 9);
    QCOMPARE(edges->itemText(8), QStringLiteral("MV"));
    edges->setCurrentIndex(8);
    w.grab();
    QCOMPARE(w.results().fxafs.edge, 8);
    QVERIFY(w.results().fxafs.valid);
    QVERIFY(!text(w, "label_15").isEmpty());
    QVERIFY(!text(w, "FxafsCase").isEmpty());
}

QTEST_MAIN(TestFxafs)
#include "test_fxafs.moc"
