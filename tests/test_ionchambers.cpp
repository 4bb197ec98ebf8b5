// Tools > "Ion Chambers" as a user meets it: a modeless window whose fields
// type into the sample document, a suggestion that fills the chambers, the
// best mu t applied to the form's "wanted mu t", and every text in Japanese.
#include "absorption/numberformat.h"
#include "app/mainwindow.h"
#include "document/samplemodel.h"
#include "document/results.h"
#include "refdata/resources.h"

#include "denstables.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <memory>

class TestIonChambers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensModeless();
    void typedFieldsReachTheSample();
    void airToTheDetectorIsTheChambersAir();
    void refusedFillSaysWhy();
    void suggestFillsTheChambers();
    void applyTypesTheBestMuT();
    void bestMuTBesideTheWantedOne();
    void amplifierGivesTheFlux();
    void textsInJapanese();
    void closingWithAFieldHalfTyped();

private:
    QDialog *open()
    {
        w->findChild<QAction *>("actionIonChambers")->trigger();
        return w->findChild<QDialog *>("IonChambersWindow");
    }
    QLineEdit *field(const char *name) { return w->findChild<QLineEdit *>(name); }
    void enter(const char *name, const QString &value)
    {
        QLineEdit *f = field(name);
        QVERIFY2(f, name);
        f->setText(value);
        QTest::keyClick(f, Qt::Key_Return);
    }
    QString cell(int row, int column)
    {
        return w->findChild<QTableWidget *>("ChamberResults")->item(row, column)->text();
    }
    QString label(const char *name) { return w->findChild<QLabel *>(name)->text(); }

    QTemporaryDir dir;
    QString home;
    std::unique_ptr<MainWindow> w;
};

void TestIonChambers::initTestCase()
{
    initNorvexResources();
    home = QDir::currentPath();
}

void TestIonChambers::init()
{
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    QVERIFY(removeDensityTables());
    w = std::make_unique<MainWindow>();
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    enter("SetBndCmp", QStringLiteral("BN"));
    enter("SetTgtBndMolR", QStringLiteral("5"));
}

void TestIonChambers::cleanup()
{
    w.reset();
    QDir::setCurrent(home);
}

void TestIonChambers::opensModeless()
{
    QDialog *d = open();
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    QCOMPARE(d->windowTitle(), QStringLiteral("Ion Chambers"));
    // The main window's fields still take typing while it is open.
    enter("SetTgtBndMolR", QStringLiteral("10"));
    QCOMPARE(w->results().sample.tgtBndMolR, 10.0);
    QCOMPARE(label("FluorescenceSeconds"), QStringLiteral("\u2014"));
    // Opened again: the same window.
    QCOMPARE(open(), d);
    QCOMPARE(w->findChildren<QDialog *>("IonChambersWindow").size(), 1);
}

void TestIonChambers::typedFieldsReachTheSample()
{
    open();
    enter("ChamberI0Gases", QStringLiteral("n2:0.5, he:0.5"));
    enter("ChamberI0Length", QStringLiteral("10"));
    enter("ChamberEnergy", QStringLiteral("9"));
    enter("ChamberPressure", QStringLiteral("0,5"));
    const ChamberResults &c = w->results().chambers;
    QCOMPARE(c.rows[ChamberI0].gases, QStringLiteral("n2:0.5, he:0.5"));
    QCOMPARE(c.rows[ChamberI0].lengthCm, 10.0);
    QCOMPARE(c.energyKeV, 9.0);
    QCOMPARE(w->sample().inputs().chamberPressureAtm, 0.5);
    QCOMPARE(field("ChamberPressure")->text(), QStringLiteral("0,5")); // as typed, like the form's fields
    QCOMPARE(cell(ChamberI0, 2), QString::number(100 * c.rows[ChamberI0].outcome.absorption.absorbed(), 'f', 2));
    QCOMPARE(cell(ChamberIt, 0), QStringLiteral("It"));
    QVERIFY(label("ChamberEnergyUsed").contains(QStringLiteral("9")));
    // "auto" goes back to the calculation point; the E0 box to the excitation.
    enter("ChamberEnergy", QStringLiteral("auto"));
    QCOMPARE(c.energyKeV, w->calculationPoint());
    w->findChild<QCheckBox *>("ChamberAtExcitation")->click();
    QCOMPARE(c.energyKeV, 10.0);
}

// One temperature and pressure for every gas: the air between sample and
// detector follows the chambers', and the form says at which.
void TestIonChambers::airToTheDetectorIsTheChambersAir()
{
    auto *air = w->findChild<QLabel *>("label_9");
    QVERIFY(air);
    const double warm = w->results().fluo.path.airDensity;
    QVERIFY2(std::fabs(warm / 1.1965e-3 - 1) < 2e-3, qPrintable(QString::number(warm))); // 295 K, 1 atm
    QCOMPARE(air->text(), QStringLiteral("1.197e-3"));
    QVERIFY2(air->toolTip().contains(QStringLiteral("295 K and 1 atm")), qPrintable(air->toolTip()));
    open();
    enter("ChamberTemperature", QStringLiteral("273.15"));
    enter("ChamberPressure", QStringLiteral("0.5"));
    QTRY_COMPARE(air->text(), QStringLiteral("0.6463e-3"));
    const double cold = w->results().fluo.path.airDensity;
    QVERIFY(std::fabs(cold / (warm * 295 / 273.15 * 0.5) - 1) < 1e-12);
    QVERIFY2(air->toolTip().contains(QStringLiteral("273.15 K and 0.5 atm")), qPrintable(air->toolTip()));
}

void TestIonChambers::refusedFillSaysWhy()
{
    open();
    const QString before = w->results().chambers.rows[ChamberIt].gases;
    enter("ChamberItGases", QStringLiteral("Ar:0.5,N2:0.6"));
    QCOMPARE(w->results().chambers.rows[ChamberIt].gases, before);
    const QString said = w->findChild<QStatusBar *>("ChamberStatus")->currentMessage();
    QVERIFY2(said.contains(QStringLiteral("add up to 1.1")), qPrintable(said));
    QCOMPARE(field("ChamberItGases")->text(), QStringLiteral("Ar:0.5,N2:0.6"));
    // Escape brings back what the sample uses.
    QTest::keyClick(field("ChamberItGases"), Qt::Key_Escape);
    QCOMPARE(field("ChamberItGases")->text(), before);
}

void TestIonChambers::suggestFillsTheChambers()
{
    open();
    enter("WantedI0Absorbed", QStringLiteral("10"));
    enter("WantedItAbsorbed", QStringLiteral("80"));
    w->findChild<QPushButton *>("SuggestGases")->click();
    const ChamberResults &c = w->results().chambers;
    QVERIFY(std::fabs(c.rows[ChamberI0].outcome.absorption.absorbed() - 0.10) < 0.02);
    QVERIFY(std::fabs(c.rows[ChamberIt].outcome.absorption.absorbed() - 0.80) < 0.02);
    QCOMPARE(field("ChamberI0Gases")->text(), c.rows[ChamberI0].gases);
    QCOMPARE(field("WantedItAbsorbed")->text(), QStringLiteral("80"));
}

void TestIonChambers::applyTypesTheBestMuT()
{
    enter("SetTgtWeight", QStringLiteral("2")); // the binder can make up the rest
    open();
    const double best = w->results().chambers.bestMuT;
    QVERIFY(best > 2 && best < 6);
    QCOMPARE(label("BestMuT"), formatResult(best));
    w->findChild<QPushButton *>("ApplyBestMuT")->click();
    // As typed into "wanted mu t": the binder follows and the sample has it.
    QCOMPARE(field("SetMuT")->text(), QString::number(best, 'f', 3));
    QVERIFY(std::fabs(w->results().muT - QString::number(best, 'f', 3).toDouble()) < 1e-3);
    QVERIFY(w->results().wantedMuTMet);
}

// The form offers the same best mu t beside "wanted mu t" without opening
// the window, and a click applies it; a longer It chamber moves it.
void TestIonChambers::bestMuTBesideTheWantedOne()
{
    enter("SetTgtWeight", QStringLiteral("2"));
    auto *button = w->findChild<QToolButton *>("ApplyBestMuTForm");
    QVERIFY(button);
    QVERIFY(!button->isHidden());
    const double best = w->results().chambers.bestMuT;
    QVERIFY(button->text().endsWith(QString::number(best, 'f', 2)));
    button->click();
    QCOMPARE(field("SetMuT")->text(), QString::number(best, 'f', 3));
    QVERIFY(w->results().wantedMuTMet);
    open();
    enter("ChamberItLength", QStringLiteral("100"));
    QVERIFY(w->results().chambers.bestMuT > best);
    QVERIFY(button->text().endsWith(QString::number(w->results().chambers.bestMuT, 'f', 2)));
}

void TestIonChambers::amplifierGivesTheFlux()
{
    open();
    QCOMPARE(label("TransmissionSeconds"), QStringLiteral("\u2014"));
    enter("ChamberFlux", QStringLiteral("1e10"));
    QVERIFY(label("TransmissionSeconds").endsWith(QStringLiteral(" s")));
    // Both modes estimated at that flux; the advice names the faster.
    QVERIFY(label("FluorescenceSeconds").endsWith(QStringLiteral(" s")));
    const ChamberResults &typed = w->results().chambers;
    QVERIFY(typed.fluorescenceSeconds);
    QVERIFY(label("ModeAdvice").startsWith(typed.transmissionSeconds <= *typed.fluorescenceSeconds
                                               ? QStringLiteral("Transmission:")
                                               : QStringLiteral("Fluorescence:")));
    w->findChild<QRadioButton *>("ChamberByAmplifier")->click();
    enter("AmplifierVolts", QStringLiteral("2"));
    w->findChild<QComboBox *>("AmplifierGainUnit")->setCurrentText(QStringLiteral("nA/V"));
    const ChamberResults &c = w->results().chambers;
    const ChamberOutcome &i0 = c.rows[ChamberI0].outcome;
    QVERIFY(std::fabs(i0.currentA / 2e-9 - 1) < 1e-12);
    QCOMPARE(cell(ChamberI0, 6), formatResult(i0.fluxIn));
    // A floor above the wanted noise.
    enter("NoiseFloor", QStringLiteral("1"));
    QCOMPARE(label("TransmissionSeconds"), QStringLiteral("never"));
}

// Every text of the window has a Japanese entry.
void TestIonChambers::textsInJapanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    qApp->installTranslator(&ja);
    w = std::make_unique<MainWindow>();
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    QDialog *d = open();
    enter("ChamberFlux", QStringLiteral("1e10"));
    qApp->removeTranslator(&ja);
    QStringList english;
    english << d->windowTitle() << w->findChild<QAction *>("actionIonChambers")->text();
    for (QLabel *l : d->findChildren<QLabel *>())
        if (!l->text().isEmpty() && l->objectName() != QLatin1String("BestMuT"))
            english << l->text();
    for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
        english << b->text();
    for (QGroupBox *g : d->findChildren<QGroupBox *>())
        english << g->title();
    auto *table = d->findChild<QTableWidget *>("ChamberResults");
    for (int c = 0; c < table->columnCount(); ++c)
        english << table->horizontalHeaderItem(c)->text();
    for (const QString &t : english) {
        // Names and numbers stay as they are.
        if (t == QLatin1String("I0") || t == QLatin1String("It") || t == QLatin1String("Iref")
            || t.contains(QRegularExpression(QStringLiteral("^[0-9.e+ \u2014-]*$"))))
            continue;
        bool ascii = true;
        for (QChar ch : t)
            ascii &= ch.unicode() < 128;
        QVERIFY2(!ascii, qPrintable(t));
    }
}

// The main window goes while a chamber field holds typed text: the field's
// editing ends as the window is torn down and must reach neither the window's
// members nor the sample (it crashed).
void TestIonChambers::closingWithAFieldHalfTyped()
{
    QDialog *d = open();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    d->activateWindow();
    QLineEdit *f = field("ChamberItLength");
    f->setFocus();
    QTest::keyClicks(f, QStringLiteral("45"));
    w.reset();
}

QTEST_MAIN(TestIonChambers)
#include "test_ionchambers.moc"
