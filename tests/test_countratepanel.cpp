// The "Count rate" box as a user meets it: its defaults, what it shows of the
// document's count rates, the warning past a paralysable detector's maximum,
// refused settings, pile-up on the plot and "Use as filter 1".
#include "absorption/numberformat.h"
#include "document/samplefile.h"
#include "app/mainwindow.h"
#include "app/styles.h"
#include "document/samplemodel.h"
#include "refdata/resources.h"

#include "windowdrive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVBoxLayout>
#include <QAction>
#include <QtTest>

#include <cmath>

class TestCountRatePanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initNorvexResources(); }
    void defaultsAndPlace();
    void showsTheDocument();
    void warnsPastTheMaximum();
    void refusedSettings_data();
    void refusedSettings();
    void pileUpDrawn();
    void useAsFilter1();
    void openedSampleShown();
    void japanese();
};

namespace {
// A field's or a result's text.
QString field(MainWindow &w, const char *name)
{
    if (auto *f = w.findChild<QLineEdit *>(name))
        return f->text();
    return w.findChild<QLabel *>(name)->text();
}

void ironSample(MainWindow &w)
{
    enter(w, "SetTgtCmp", QStringLiteral("Fe2O3"));
    enter(w, "SetTgtWeight", QStringLiteral("10"));
}
} // namespace

void TestCountRatePanel::defaultsAndPlace()
{
    MainWindow w;
    QCOMPARE(field(w, "SetDeadTime"), QStringLiteral("1"));
    QCOMPARE(field(w, "SetDeadTimeLimit"), QStringLiteral("10"));
    QCOMPARE(field(w, "SetFilterContrast"), QStringLiteral("3"));
    auto *model = w.findChild<QComboBox *>("DeadTimeModel");
    QCOMPARE(model->currentData().toString(), QStringLiteral("paralysable"));
    QVERIFY(!w.findChild<QCheckBox *>("ShowPileUp")->isChecked());
    // Right below the detector's box, in its layout; folded away with it.
    auto *box = w.findChild<QGroupBox *>("CountRateBox");
    auto *detector = w.findChild<QGroupBox *>("DetectorBox");
    QVERIFY(box && detector);
    QCOMPARE(box->title(), QStringLiteral("Count rate"));
    QCOMPARE(box->parentWidget(), detector->parentWidget());
    for (bool shown : {true, false, true}) {
        w.findChild<QGroupBox *>("FluoBox")->setChecked(shown);
        QCOMPARE(box->isVisibleTo(&w), shown);
    }
}

void TestCountRatePanel::showsTheDocument()
{
    MainWindow w;
    ironSample(w);
    const CountRates &c = w.results().counts;
    QVERIFY(c.valid && c.inputRate > 0);
    QCOMPARE(field(w, "InputCountRate"), formatResult(c.inputRate));
    QCOMPARE(field(w, "RoiCountRate"), formatResult(c.roiRate));
    QCOMPARE(field(w, "OutputCountRate"), formatResult(c.outputRate));
    QCOMPARE(field(w, "DeadTimeFraction"), formatResult(100 * c.deadTimeFraction));
    QCOMPARE(field(w, "EdgeJumpRate"), formatResult(c.edgeJumpRate));
    QCOMPARE(field(w, "RoiBackground"), formatResult(c.roiBackgroundRate));
    QCOMPARE(field(w, "SecondsPerPoint"), formatResult(*c.secondsPerPoint));
    QVERIFY(w.findChild<QLabel *>("RoiCountRate")->toolTip().startsWith(QLatin1String("Fe Ka1 +- one FWHM")));
    const QString filter = w.findChild<QLabel *>("FilterSuggestion")->text();
    QVERIFY2(filter.startsWith(QLatin1String("Mn (K edge)")), qPrintable(filter));
    QVERIFY(w.findChild<QPushButton *>("UseFilter1")->isEnabled());
    // A longer dead time: fewer counts out of the same photons.
    enter(w, "SetDeadTime", QStringLiteral("10"));
    QCOMPARE(w.sample().inputs().deadTimeUs, 10.0);
    QVERIFY(std::fabs(c.outputRate - c.inputRate * std::exp(-c.inputRate * 1e-5)) < 1e-9 * c.inputRate);
    QCOMPARE(field(w, "OutputCountRate"), formatResult(c.outputRate));
}

void TestCountRatePanel::warnsPastTheMaximum()
{
    MainWindow w;
    ironSample(w);
    auto *fraction = w.findChild<QLabel *>("DeadTimeFraction");
    auto *advice = w.findChild<QLabel *>("DeadTimeAdvice");
    QCOMPARE(fraction->styleSheet(), resultStyle);
    enter(w, "I0Flux", QStringLiteral("1e13"));
    QVERIFY(w.results().counts.pastMaximum);
    QCOMPARE(fraction->styleSheet(), warningStyle);
    QVERIFY2(advice->text().contains(QLatin1String("Past the detector's maximum")), qPrintable(advice->text()));
    QVERIFY(advice->text().contains(QLatin1String("10 % dead time at a distance of")));
    // A non-paralysable detector has no maximum to pass.
    auto *model = w.findChild<QComboBox *>("DeadTimeModel");
    model->setCurrentIndex(1);
    QCOMPARE(w.sample().inputs().deadTimeModel, QStringLiteral("non-paralysable"));
    QCOMPARE(fraction->styleSheet(), resultStyle);
    QVERIFY(!advice->text().contains(QLatin1String("Past")));
}

void TestCountRatePanel::refusedSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("contrast 7") << "SetFilterContrast" << "7" << "Must be from 1 to 6: 7";
    QTest::newRow("contrast 0.5") << "SetFilterContrast" << "0.5" << "Must be from 1 to 6: 0.5";
    QTest::newRow("limit 0") << "SetDeadTimeLimit" << "0" << "Must be above 0 and at most 100: 0";
    QTest::newRow("dead time -1") << "SetDeadTime" << "-1" << "Must be 0 or more: -1";
    QTest::newRow("not a number") << "SetDeadTime" << "short" << "Not a number: short";
}

void TestCountRatePanel::refusedSettings()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    MainWindow w;
    const QByteArray before = sampleToJson(w.sample().inputs());
    enter(w, name.toLatin1().constData(), typed);
    QCOMPARE(w.findChild<QLineEdit *>(name)->styleSheet(), errorStyle);
    QCOMPARE(w.statusBar()->currentMessage(), message);
    QCOMPARE(sampleToJson(w.sample().inputs()), before);
}

void TestCountRatePanel::pileUpDrawn()
{
    MainWindow w;
    ironSample(w);
    enter(w, "I0Flux", QStringLiteral("1e12"));
    auto render = [&w] { return renderPlot(w); };
    const QRgb magenta = qRgb(220, 0, 220);
    QCOMPARE(pixelsOf(render(), magenta), 0);
    w.findChild<QCheckBox *>("ShowPileUp")->click();
    QVERIFY(w.sample().inputs().pileup);
    int sums = 0;
    for (const FluoLine &l : w.results().lines2.lines)
        sums += l.kind == PeakKind::PileUp && l.symbol == QLatin1String("Pile-up");
    QVERIFY(sums > 0);
    QVERIFY(pixelsOf(render(), magenta) > 20);
    // The pile-up time typed beside the switch: the sum peaks follow it.
    QCOMPARE(field(w, "SetPileUpTime"), QStringLiteral("auto"));
    const double icr = w.results().counts.inputRate;
    enter(w, "SetPileUpTime", QStringLiteral("0.2"));
    QCOMPARE(w.sample().inputs().pileupTimeUs, 0.2);
    QVERIFY(!w.sample().inputs().pileupTimeAuto);
    QVERIFY(std::fabs(w.results().counts.pileupRate / pileUpRate(icr, 0.2e-6) - 1) < 1e-12);
    enter(w, "SetPileUpTime", QStringLiteral("auto"));
    QVERIFY(w.sample().inputs().pileupTimeAuto);
    QVERIFY(std::fabs(w.results().counts.pileupRate / pileUpRate(icr, 1e-6) - 1) < 1e-12);
    w.findChild<QCheckBox *>("ShowPileUp")->click();
    QCOMPARE(pixelsOf(render(), magenta), 0);
}

void TestCountRatePanel::useAsFilter1()
{
    MainWindow w;
    ironSample(w);
    enter(w, "ExtEnergy", QStringLiteral("7.162"));
    const double before = w.results().counts.inputRate;
    const FilterSuggestion s = w.results().counts.filter;
    QCOMPARE(s.element, QStringLiteral("Mn"));
    w.findChild<QPushButton *>("UseFilter1")->click();
    // 13.45 um as the filter field's mm, three digits.
    QCOMPARE(field(w, "Filter1Composition"), QStringLiteral("Mn"));
    QCOMPARE(field(w, "Filter1Thickness"), QStringLiteral("0.0135"));
    QCOMPARE(w.sample().inputs().filter1, QStringLiteral("Mn"));
    QCOMPARE(w.sample().inputs().filter1Mm, 0.0135);
    QCOMPARE(w.sample().inputs().filter1Density, s.density);
    QVERIFY(w.results().fluo.path.filter1PerArea > 0);
    // The scatter is cut more than the Fe lines: fewer counts in all.
    QVERIFY(w.results().counts.inputRate < 0.6 * before);
    // The whole row is one step back.
    w.findChild<QAction *>("actionUndo")->trigger();
    QCOMPARE(field(w, "Filter1Composition"), QStringLiteral("Al"));
    QCOMPARE(w.sample().inputs().filter1Mm, 0.0);
    QCOMPARE(w.results().counts.inputRate, before);
}

void TestCountRatePanel::openedSampleShown()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("counts.norvex"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"target\": \"CuO\", \"target_mg\": 10, \"binder_mg\": 100, \"dead_time_us\": 0.5, \"deadtime_model\": \"non-paralysable\","
            " \"dead_time_limit_percent\": 20, \"pileup\": true, \"filter_contrast\": 4.5, \"pileup_time_us\": 0.3,"
            " \"pileup_time_auto\": false}");
    f.close();
    MainWindow w;
    w.openSample(path);
    QCOMPARE(field(w, "SetDeadTime"), QStringLiteral("0.5"));
    QCOMPARE(field(w, "SetDeadTimeLimit"), QStringLiteral("20"));
    QCOMPARE(field(w, "SetFilterContrast"), QStringLiteral("4.5"));
    QCOMPARE(w.findChild<QComboBox *>("DeadTimeModel")->currentIndex(), 1);
    QVERIFY(w.findChild<QCheckBox *>("ShowPileUp")->isChecked());
    QCOMPARE(field(w, "SetPileUpTime"), QStringLiteral("0.3"));
    const QString advice = w.findChild<QLabel *>("DeadTimeAdvice")->text();
    QVERIFY2(advice.startsWith(QLatin1String("20 % dead time")), qPrintable(advice));
}

void TestCountRatePanel::japanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    QCoreApplication::installTranslator(&ja);
    {
        MainWindow w;
        ironSample(w);
        QCOMPARE(w.findChild<QGroupBox *>("CountRateBox")->title(), QStringLiteral("計数率"));
        QCOMPARE(w.findChild<QPushButton *>("UseFilter1")->text(), QStringLiteral("フィルター 1 に使う"));
        QCOMPARE(w.findChild<QCheckBox *>("ShowPileUp")->text(), QStringLiteral("パイルアップ"));
        QVERIFY(w.findChild<QLabel *>("FilterSuggestion")->text().contains(QStringLiteral("弾性散乱")));
    }
    QCoreApplication::removeTranslator(&ja);
}

QTEST_MAIN(TestCountRatePanel)
#include "test_countratepanel.moc"
