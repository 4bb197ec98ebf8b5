// The detector spectrum beyond the lines: scatter peaks, the detector's
// efficiency and escape peaks, the automatic resolution, their labels, and
// how the window draws and switches them.
#include "app/mainwindow.h"
#include "app/numberinput.h"
#include "document/results.h"
#include "refdata/resources.h"
#include "fluorescence/detector.h"
#include "fluorescence/fluocalculator.h"
#include "fluorescence/fluolines.h"
#include "plot/peaklabels.h"
#include "fluorescence/scatter.h"
#include "refdata/scattering.h"

#include "fluotest.h"
#include "windowdrive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStatusBar>
#include <QtTest>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

std::vector<FluoLine> ofKind(const std::vector<FluoLine> &lines, PeakKind kind)
{
    std::vector<FluoLine> out;
    for (const FluoLine &l : lines)
        if (l.kind == kind)
            out.push_back(l);
    return out;
}

const FluoLine *find(const std::vector<FluoLine> &lines, const QString &symbol, const QString &name)
{
    for (const FluoLine &l : lines)
        if (l.symbol == symbol && l.name == name)
            return &l;
    return nullptr;
}
} // namespace

class TestDetectorSpectrum : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void polarisation_data();
    void polarisation();
    void polarisationOverTheDisc_data();
    void polarisationOverTheDisc();
    void scatterAngle_data();
    void scatterAngle();
    void comptonEnergy_data();
    void comptonEnergy();
    void scatterFollowsPolarisation();
    void comptonWiderThanDetector();
    void escapeTakenFromParent_data();
    void escapeTakenFromParent();
    void automaticResolution();
    void typedFwhmReachesTheSpectrum();
    void autoPeaksKeepTheirArea();
    void labels_data();
    void labels();
    void windowDrawsAndSwitchesScatter();
    void fwhmFieldTakesAuto();
    void scatterAngleFieldTakesAuto();

private:
    FluoSetup setupFor(const char *target, const char *binder, double e0, const FluoFields &fields);
    QStringList kLineNames{"Ka2", "Ka1", "Kb", "La2", "La1", "Lb1", "Lb2"};
    FluoData data;
    std::unique_ptr<FluoCalculator> fluo;
    std::vector<Composition> kept;
};

void TestDetectorSpectrum::initTestCase()
{
    initNorvexResources();
    data.load();
    fluo = std::make_unique<FluoCalculator>(data.db);
    kept.reserve(16);
}

FluoSetup TestDetectorSpectrum::setupFor(const char *target, const char *binder, double e0, const FluoFields &fields)
{
    kept.push_back(data.make(target));
    const Composition &t = kept.back();
    kept.push_back(data.make(binder));
    const Composition &b = kept.back();
    FluoFields f = fields;
    f.excitationEnergy = e0;
    const FluoSample sample{&t, &b, 2e-4, 20, 0.1};
    return makeFluoSetup(f, sample, detectionPath(f, data.air, data.filter1, fluo->filter2), fluo->detector);
}

void TestDetectorSpectrum::polarisation_data()
{
    QTest::addColumn<double>("angleDeg");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("thomson"); // 1 - <(n.e)^2> for a point detector
    QTest::newRow("fully polarised, 90 deg") << 90.0 << 1.0 << 0.0;
    QTest::newRow("unpolarised, 90 deg") << 90.0 << 0.0 << 0.5;
    QTest::newRow("unpolarised, 60 deg") << 60.0 << 0.0 << (1 + 0.25) / 2;
    QTest::newRow("0.95, 90 deg") << 90.0 << 0.95 << 0.025;
    QTest::newRow("forward") << 0.0 << 0.95 << 1.0;
}

void TestDetectorSpectrum::polarisation()
{
    QFETCH(double, angleDeg);
    QFETCH(double, p);
    QFETCH(double, thomson);
    const ScatterGeometry point{angleDeg * kPi / 180, p, 0};
    QVERIFY(qAbs(1 - polarisationProjection(point) - thomson) < 1e-12);
    // A small disc of angular radius a adds about (1 + P)/2 a^2/2 at 90 degrees.
    const ScatterGeometry disc{kPi / 2, 1.0, 0.025};
    QVERIFY(qAbs(1 - polarisationProjection(disc) - 0.025 * 0.025 / 2) < 1e-7);
}

void TestDetectorSpectrum::polarisationOverTheDisc_data()
{
    QTest::addColumn<double>("angleDeg");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("radius"); // cm, the disc at 1 cm
    QTest::newRow("R/D 0.5, 90 deg, 0.95") << 90.0 << 0.95 << 0.5;
    QTest::newRow("R/D 0.5, 120 deg, 0.95") << 120.0 << 0.95 << 0.5;
    QTest::newRow("R/D 1, 90 deg, unpolarised") << 90.0 << 0.0 << 1.0;
    QTest::newRow("R/D 3, backscattering, 1") << 180.0 << 1.0 << 3.0;
    QTest::newRow("R/D 0.025, 90 deg, 1") << 90.0 << 1.0 << 0.025;
}

// The average over the flat disc itself, point by point, each weighted by the
// solid angle it takes (dA cos b / r^2), against the closed form of the cone.
void TestDetectorSpectrum::polarisationOverTheDisc()
{
    QFETCH(double, angleDeg);
    QFETCH(double, p);
    QFETCH(double, radius);
    const double t = angleDeg * kPi / 180;
    // Beam along z, polarised along x; the detector's axis in the x-z plane.
    const double axis[3] = {std::sin(t), 0, std::cos(t)};
    const double u[3] = {std::cos(t), 0, -std::sin(t)};
    constexpr int kRings = 600, kSpokes = 256;
    double weight = 0, inPlane = 0, across = 0;
    for (int i = 0; i < kRings; ++i) {
        const double rho = radius * (i + 0.5) / kRings;
        for (int j = 0; j < kSpokes; ++j) {
            const double psi = 2 * kPi * (j + 0.5) / kSpokes;
            double n[3];
            for (int k = 0; k < 3; ++k)
                n[k] = axis[k] + rho * std::cos(psi) * u[k];
            n[1] += rho * std::sin(psi);
            const double r2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
            const double w = rho / (r2 * std::sqrt(r2)); // dA cos b / r^2, cos b = 1 / r
            weight += w;
            inPlane += w * n[0] * n[0] / r2;
            across += w * n[1] * n[1] / r2;
        }
    }
    const double numeric = (0.5 * (1 + p) * inPlane + 0.5 * (1 - p) * across) / weight;
    const ScatterGeometry disc{t, p, std::atan(radius)};
    QVERIFY2(qAbs(polarisationProjection(disc) - numeric) < 2e-6,
             qPrintable(QStringLiteral("%1 vs %2").arg(polarisationProjection(disc)).arg(numeric)));
    // The weights add up to the disc's solid angle.
    const double omega = weight * (radius / kRings) * (2 * kPi / kSpokes) / (4 * kPi);
    QVERIFY(qAbs(omega / solidAngleFraction(radius, 1) - 1) < 1e-5);
}

void TestDetectorSpectrum::scatterAngle_data()
{
    QTest::addColumn<double>("incidence");
    QTest::addColumn<double>("exit");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("expected"); // degrees
    QTest::newRow("45/45: 90") << 45.0 << 45.0 << true << 120.0 << 90.0;
    QTest::newRow("10/80: 90") << 10.0 << 80.0 << true << 120.0 << 90.0;
    QTest::newRow("90/90: backscattering") << 90.0 << 90.0 << true << 120.0 << 180.0;
    QTest::newRow("20/30: 50") << 20.0 << 30.0 << true << 120.0 << 50.0;
    QTest::newRow("typed over the angles") << 90.0 << 90.0 << false << 120.0 << 120.0;
}

void TestDetectorSpectrum::scatterAngle()
{
    QFETCH(double, incidence);
    QFETCH(double, exit);
    QFETCH(bool, automatic);
    QFETCH(double, typed);
    QFETCH(double, expected);
    FluoFields f = defaultFields();
    f.incidenceDeg = incidence;
    f.exitDeg = exit;
    f.scatterAngleAuto = automatic;
    f.scatterAngleDeg = typed;
    QCOMPARE(scatterAngleDeg(f), expected);
    const FluoSetup setup = setupFor("Fe2O3", "BN", 12, f);
    QVERIFY(qAbs(setup.scatter.angle - expected * kPi / 180) < 1e-12);
    const ScatterPeaks peaks = scatterPeaks(setup, scatteringTable());
    const double cosine = std::cos(expected * kPi / 180);
    QVERIFY(qAbs(peaks.compton.energy - 12 / (1 + 12 / 510.99895 * (1 - cosine))) < 1e-12);
    QVERIFY(peaks.compton.intensity > 0 && peaks.elastic.intensity > 0);
}

void TestDetectorSpectrum::comptonEnergy_data()
{
    QTest::addColumn<double>("e0");
    QTest::addColumn<double>("angleDeg");
    QTest::addColumn<double>("expected");
    QTest::newRow("10 keV, 90 deg") << 10.0 << 90.0 << 10 / (1 + 10 / 510.99895);
    QTest::newRow("16 keV, 180 deg") << 16.0 << 180.0 << 16 / (1 + 32 / 510.99895);
    QTest::newRow("forward") << 9.0 << 0.0 << 9.0;
}

void TestDetectorSpectrum::comptonEnergy()
{
    QFETCH(double, e0);
    QFETCH(double, angleDeg);
    QFETCH(double, expected);
    QVERIFY(qAbs(::comptonEnergy(e0, angleDeg * kPi / 180) - expected) < 1e-12);
}

void TestDetectorSpectrum::scatterFollowsPolarisation()
{
    FluoFields f = defaultFields();
    const ScatterPeaks polarised = scatterPeaks(setupFor("Fe2O3", "BN", 10, f), scatteringTable());
    f.polarisation = 0;
    const ScatterPeaks tube = scatterPeaks(setupFor("Fe2O3", "BN", 10, f), scatteringTable());
    QVERIFY(polarised.elastic.intensity > 0 && polarised.compton.intensity > 0);
    // At 90 degrees the Thomson factor falls from 1/2 to about (1 - P)/2.
    const double ratio = polarised.elastic.intensity / tube.elastic.intensity;
    QVERIFY2(ratio > 0.05 && ratio < 0.06, qPrintable(QString::number(ratio)));
    QCOMPARE(polarised.elastic.energy, 10.0);
    QVERIFY(qAbs(polarised.compton.energy - 10 / (1 + 10 / 510.99895)) < 1e-12);
}

void TestDetectorSpectrum::comptonWiderThanDetector()
{
    FluoFields f = defaultFields();
    f.detResolution = 0.15;
    LineIntensities lines;
    computeLineIntensities(setupFor("Fe2O3", "BN", 10, f), kLineNames, data.kYield, data.lYield, false, true, lines);
    const FluoLine *elastic = find(lines.extra, "Elastic", QString());
    const FluoLine *compton = find(lines.extra, "Compton", QString());
    QVERIFY(elastic && compton);
    QCOMPARE(elastic->fwhm, 0.15);
    // Doppler spread of light elements at 10 keV, 90 degrees: some 0.1 keV
    // more in quadrature.
    QVERIFY2(compton->fwhm > 0.16 && compton->fwhm < 0.3, qPrintable(QString::number(compton->fwhm)));
}

void TestDetectorSpectrum::escapeTakenFromParent_data()
{
    QTest::addColumn<int>("material");
    QTest::addColumn<QString>("line"); // of Pb, above the crystal's K edge
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<double>("crystalKa"); // keV
    QTest::newRow("Si") << int(DetectorMaterial::Si) << "La1" << QStringList{"La1 esc"} << 1.7398;
    QTest::newRow("Ge") << int(DetectorMaterial::Ge) << "Lb1" << QStringList{"Lb1 esc", "Lb1 esc Kb"} << 9.8767;
}

void TestDetectorSpectrum::escapeTakenFromParent()
{
    QFETCH(int, material);
    QFETCH(QString, line);
    QFETCH(QStringList, names);
    QFETCH(double, crystalKa);
    FluoFields f = defaultFields();
    f.detector.material = DetectorMaterial(material);
    const FluoSetup withEscape = setupFor("PbO", "BN", 16, f);
    FluoSetup without = withEscape;
    without.detector.escapeCount = 0;
    LineIntensities a, b;
    computeLineIntensities(withEscape, kLineNames, data.kYield, data.lYield, false, true, a);
    computeLineIntensities(without, kLineNames, data.kYield, data.lYield, false, true, b);
    const FluoLine *parent = find(a.table2, "Pb", line);
    const FluoLine *whole = find(b.table2, "Pb", line);
    QVERIFY(parent && whole);
    double escaped = 0;
    for (const QString &n : names) {
        const FluoLine *e = find(a.extra, "Pb", n);
        QVERIFY2(e, qPrintable(n));
        QCOMPARE(e->kind, PeakKind::Escape);
        QVERIFY(e->intensity > 0);
        escaped += e->intensity;
    }
    QVERIFY(qAbs(find(a.extra, "Pb", names[0])->energy - (parent->energy - crystalKa)) < 2e-3);
    // Nothing is lost or made: the escapes are what the parent gave up.
    QVERIFY(qAbs(parent->intensity + escaped - whole->intensity) <= 1e-12 * whole->intensity);
    QVERIFY(escaped < (material == int(DetectorMaterial::Ge) ? 0.2 : 0.01) * whole->intensity);
    // Without a crystal (no escape) the extra peaks are the scatter peaks alone.
    QCOMPARE(int(b.extra.size()), 2);
    QCOMPARE(int(ofKind(b.extra, PeakKind::Scatter).size()), 2);
}

void TestDetectorSpectrum::automaticResolution()
{
    DetectorFields f;
    f.fwhmAuto = true;
    f.noiseFwhmKeV = 0.08;
    const Detector si = makeDetector(f, 0.3, nullptr, 0, nullptr, 0);
    // FWHM^2 = noise^2 + 2.355^2 eps F E with eps 3.65 eV, F 0.118 for Si.
    QVERIFY(qAbs(si.fwhm(5.9) - std::sqrt(0.0064 + 2.355 * 2.355 * 3.65e-3 * 0.118 * 5.9)) < 1e-12);
    f.material = DetectorMaterial::Ge;
    const Detector ge = makeDetector(f, 0.3, nullptr, 0, nullptr, 0);
    QVERIFY(qAbs(ge.fwhm(5.9) - std::sqrt(0.0064 + 2.355 * 2.355 * 2.96e-3 * 0.12 * 5.9)) < 1e-12);
    f.fwhmAuto = false;
    QCOMPARE(makeDetector(f, 0.3, nullptr, 0, nullptr, 0).fwhm(12), 0.3);
    // The default detector counts every photon and loses none to escape.
    const Detector ideal;
    QCOMPARE(ideal.efficiency(7), 1.0);
    QCOMPARE(ideal.escapeFraction(0, 7), 0.0);
}

void TestDetectorSpectrum::autoPeaksKeepTheirArea()
{
    // Lines of different widths, counted per channel: each peak's sum over
    // the channels is its intensity.
    FluoFields f = defaultFields();
    f.detector.fwhmAuto = true;
    const FluoSetup s = setupFor("Fe2O3", "BN", 10, f);
    const EnergyGrid grid = linearGrid(1, 14);
    LineIntensities lines;
    computeLineIntensities(s, kLineNames, data.kYield, data.lYield, false, true, lines);
    Spectrum spectrum;
    Table2Lines t2;
    fillTable2(lines, s, grid, spectrum, t2);
    double sum = 0, expected = 0;
    for (double v : spectrum)
        sum += v;
    for (const FluoLine &l : t2.lines)
        if (l.energy > 1.5 && l.energy < 13.5)
            expected += l.intensity;
    const double channels = (grid[1] - grid[0]) / f.mcaResolution;
    QVERIFY2(qAbs(sum * channels / expected - 1) < 1e-3, qPrintable(QString::number(sum * channels / expected)));
    // Fe Ka is narrower than at 0.3 keV, the scatter peaks wider than Fe Ka.
    const FluoLine *ka = find(t2.lines, "Fe", "Ka1");
    QVERIFY(ka && ka->fwhm < 0.2 && ka->fwhm > 0.1);
    QVERIFY(find(t2.lines, "Elastic", QString())->fwhm > ka->fwhm);
}

void TestDetectorSpectrum::labels_data()
{
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("scatter") << QStringList{"Elastic", "Compton"} << QStringList{"", ""}
                             << QStringList{"Elastic: 100", "Compton: 200"};
    QTest::newRow("escapes merge as escapes") << QStringList{"Fe", "Fe"} << QStringList{"Ka1 esc", "Ka2 esc"}
                                              << QStringList{"Fe Ka esc: 300"};
    QTest::newRow("an escape stays apart from a line") << QStringList{"Fe", "Fe"} << QStringList{"Ka1 esc", "Ka1"}
                                                       << QStringList{"Fe Ka1 esc: 100",
                                                                      "Fe Ka1: 200"};
}

void TestDetectorSpectrum::labels()
{
    QFETCH(QStringList, symbols);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    std::vector<PeakLabel> labels;
    for (int i = 0; i < symbols.size(); ++i)
        labels.push_back({symbols[i], names[i], QString(), 5.0 + 0.001 * i, 100.0 * (i + 1)});
    mergeCloseLines(labels, 0.01);
    QStringList got;
    for (const PeakLabel &l : labels)
        got << l.text;
    QCOMPARE(got, texts);
}

void TestDetectorSpectrum::windowDrawsAndSwitchesScatter()
{
    MainWindow w;
    enter(w, "SetTgtCmp", QStringLiteral("NiO"));
    enter(w, "SetBndCmp", QStringLiteral("C6H10O5"));
    enter(w, "SetTgtBndMolR", QStringLiteral("0.5"));
    enter(w, "ExtEnergy", QStringLiteral("9"));
    enter(w, "StartE0", QStringLiteral("6"));
    enter(w, "EndE0", QStringLiteral("10"));
    auto render = [&w] { return renderPlot(w); };
    const QRgb grey = qRgb(128, 128, 128);
    QVERIFY(pixelsOf(render(), grey) > 20);
    auto *scatter = w.findChild<QCheckBox *>("ShowScatter");
    QVERIFY(scatter && scatter->isChecked());
    scatter->click();
    QCOMPARE(pixelsOf(render(), grey), 0);
    // A tube's unpolarised beam scatters far more at 90 degrees; the switch
    // shows the curve again.
    scatter->click();
    enter(w, "SetPolarisation", QStringLiteral("0"));
    QVERIFY(pixelsOf(render(), grey) > 20);
}

void TestDetectorSpectrum::fwhmFieldTakesAuto()
{
    MainWindow w;
    auto *fwhm = w.findChild<QLineEdit *>("DetResolution");
    enter(w, "DetResolution", QStringLiteral("auto"));
    QVERIFY(fwhm->styleSheet() != errorStyle);
    enter(w, "DetResolution", QStringLiteral("wide"));
    QCOMPARE(fwhm->styleSheet(), errorStyle); // refused as any other text
    // The panel's fields refuse what has no meaning, as the form's do.
    enter(w, "SetCrystalThickness", QStringLiteral("-1"));
    QCOMPARE(w.findChild<QLineEdit *>("SetCrystalThickness")->styleSheet(), errorStyle);
    enter(w, "SetCrystalThickness", QStringLiteral("0.5 mm"));
    QVERIFY(w.findChild<QLineEdit *>("SetCrystalThickness")->styleSheet() != errorStyle);
    auto *polarisation = w.findChild<QLineEdit *>("SetPolarisation");
    enter(w, "SetPolarisation", QStringLiteral("1.2"));
    QCOMPARE(polarisation->styleSheet(), errorStyle);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Must be from 0 to 1: 1.2"));
    enter(w, "SetPolarisation", QStringLiteral("1"));
    QVERIFY(polarisation->styleSheet() != errorStyle);
    // The box folds away with the other fluorescence boxes.
    auto *box = w.findChild<QGroupBox *>("DetectorBox");
    QVERIFY(box && box->isVisibleTo(&w));
    w.findChild<QGroupBox *>("FluoBox")->setChecked(false);
    QVERIFY(!box->isVisibleTo(&w));
    w.findChild<QGroupBox *>("FluoBox")->setChecked(true);
    QVERIFY(box->isVisibleTo(&w));
}

// Each typed resolution reaches the peaks; "auto" and back again too.
void TestDetectorSpectrum::typedFwhmReachesTheSpectrum()
{
    MainWindow w;
    enter(w, "SetTgtCmp", QStringLiteral("NiO"));
    enter(w, "SetTgtBndMolR", QStringLiteral("5"));
    QVERIFY(!w.results().lines2.lines.empty());
    const auto fwhm = [&w] { return w.results().fluo.fwhm; };
    enter(w, "DetResolution", QStringLiteral("0.3"));
    QCOMPARE(fwhm(), 0.3);
    const Spectrum wide = w.results().spectrum2;
    enter(w, "DetResolution", QStringLiteral("0.002"));
    QCOMPARE(fwhm(), 0.002);
    QVERIFY(w.results().spectrum2 != wide);
    enter(w, "DetResolution", QStringLiteral("auto"));
    const double automatic = fwhm();
    QVERIFY2(automatic > 0.1 && automatic < 0.2, qPrintable(QString::number(automatic)));
    enter(w, "DetResolution", QStringLiteral("0.25"));
    QCOMPARE(fwhm(), 0.25);
    enter(w, "DetResolution", QStringLiteral("auto"));
    QCOMPARE(fwhm(), automatic);
}

void TestDetectorSpectrum::scatterAngleFieldTakesAuto()
{
    MainWindow w;
    auto *angle = w.findChild<QLineEdit *>("SetScatterAngle");
    QCOMPARE(angle->text(), QStringLiteral("auto"));
    QVERIFY(qAbs(w.results().fluo.scatter.angle - kPi / 2) < 1e-12);
    // The F-XAFS angles set the spectrum's geometry, and "auto" follows them.
    enter(w, "SetIncAngle", QStringLiteral("90"));
    enter(w, "SetExitAngle", QStringLiteral("90"));
    QVERIFY(qAbs(w.results().fluo.scatter.angle - kPi) < 1e-12);
    QVERIFY(qAbs(w.results().fluo.geometry.sinIn - 1) < 1e-15);
    QVERIFY2(angle->toolTip().contains(QLatin1String("Now 180 deg")), qPrintable(angle->toolTip()));
    enter(w, "SetScatterAngle", QStringLiteral("120"));
    QVERIFY(angle->styleSheet() != errorStyle);
    QVERIFY(qAbs(w.results().fluo.scatter.angle - 2 * kPi / 3) < 1e-12);
    enter(w, "SetScatterAngle", QStringLiteral("wide"));
    QCOMPARE(angle->styleSheet(), errorStyle);
    QVERIFY(qAbs(w.results().fluo.scatter.angle - 2 * kPi / 3) < 1e-12);
    enter(w, "SetScatterAngle", QStringLiteral("auto"));
    QVERIFY(angle->styleSheet() != errorStyle);
    QVERIFY(qAbs(w.results().fluo.scatter.angle - kPi) < 1e-12);
}

QTEST_MAIN(TestDetectorSpectrum)
#include "test_detector_spectrum.moc"
