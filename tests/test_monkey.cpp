// A long random session on the real window: hostile texts in every field,
// every selector and switch, drags, wheel turns, Shift-hovering and Pop/Doc,
// with a repaint after each action. It must end without a crash, without a
// repaint that hangs, and with a window that still computes correctly.
#include "app/mainwindow.h"
#include "refdata/resources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Under the sanitizers every repaint is several times slower and its time
// follows the machine's load more than the code: only the plain build is held
// to the limit; the sanitized one reports its slowest repaint.
#if defined(__SANITIZE_ADDRESS__)
#define NORVEX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORVEX_SANITIZED 1
#endif
#endif
#ifdef NORVEX_SANITIZED
constexpr bool kHoldRepaintLimit = false;
#else
constexpr bool kHoldRepaintLimit = true;
#endif
constexpr qint64 kRepaintLimitMs = 200;

class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void randomSession();

private:
    QString hostileText(QRandomGenerator &rng);
};

QString TestMonkey::hostileText(QRandomGenerator &rng)
{
    static const QStringList fixedTexts = {
        QString(), QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("-5"),
        QStringLiteral("1e308"), QStringLiteral("1e-308"), QStringLiteral("1e999"),
        QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("-inf"),
        QStringLiteral("7.1120"), QStringLiteral("20"), QStringLiteral("0.000001"),
        QStringLiteral("99999999999999999999"), QStringLiteral("Fe2O3"), QStringLiteral("BN"),
        QStringLiteral("YBa2Cu3O7"), QStringLiteral("[Fe2O3]30[SiO2]70"), QStringLiteral("[Fe]0[O]0"),
        QStringLiteral("((((Fe)2)3)4)5"), QStringLiteral("Fe)))((("), QStringLiteral("H"),
        QStringLiteral("Pb"), QStringLiteral("Cf"), QStringLiteral("Xx2"), QStringLiteral("\u00a0\u3000"),
        QString(10000, QLatin1Char('(')) + QStringLiteral("Fe") + QString(10000, QLatin1Char(')')),
        QStringLiteral("Fe").repeated(5000), QStringLiteral("1").repeated(400),
        QStringLiteral("Fe1") + QString(300, QLatin1Char('0')) + QStringLiteral("O")};
    if (rng.bounded(3) == 0) {
        const QString alphabet = QStringLiteral("FeOHCNBaYCuPb()[]0123456789.-e ");
        QString t;
        const int n = rng.bounded(30);
        for (int i = 0; i < n; ++i)
            t += alphabet[rng.bounded(alphabet.size())];
        return t;
    }
    return fixedTexts[rng.bounded(fixedTexts.size())];
}

void TestMonkey::randomSession()
{
    initNorvexResources();
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget *plot = w.findChild<QWidget *>("GView1");
    const QList<QLineEdit *> fields = w.findChildren<QLineEdit *>();
    const QList<QComboBox *> combos = w.findChildren<QComboBox *>();
    QList<QAbstractButton *> buttons;
    // The form's own buttons; Qt's internal ones (the menu bar's overflow
    // button) open a blocking popup menu.
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
        if (b->objectName() != QLatin1String("PopDocB") && !b->objectName().startsWith(QLatin1String("qt_")))
            buttons << b;
    QList<QGroupBox *> boxes;
    for (QGroupBox *g : w.findChildren<QGroupBox *>())
        if (g->isCheckable())
            boxes << g;
    QAbstractButton *popDoc = w.findChild<QAbstractButton *>("PopDocB");

    // Another session: NORVEX_MONKEY_SEED=N and NORVEX_MONKEY_ACTIONS=N; the
    // seed is printed so that a failing session can be run again.
    bool seeded = false;
    const quint32 seed = qEnvironmentVariable("NORVEX_MONKEY_SEED").toUInt(&seeded);
    QRandomGenerator rng(seeded ? seed : 20261215u);
    qInfo("seed %u", seeded ? seed : 20261215u);
    QImage canvas(900, 600, QImage::Format_ARGB32_Premultiplied);
    qint64 slowest = 0;
    const int actions = qEnvironmentVariableIntValue("NORVEX_MONKEY_ACTIONS") > 0
        ? qEnvironmentVariableIntValue("NORVEX_MONKEY_ACTIONS")
        : 3000;
    for (int step = 0; step < actions; ++step) {
        const int kind = rng.bounded(10);
        if (kind < 4) {
            QLineEdit *f = fields[rng.bounded(fields.size())];
            f->setText(hostileText(rng));
            QTest::keyClick(f, Qt::Key_Return);
        } else if (kind == 4) {
            QComboBox *c = combos[rng.bounded(combos.size())];
            if (c->count() > 0)
                c->setCurrentIndex(rng.bounded(c->count()));
        } else if (kind == 5) {
            if (rng.bounded(2))
                buttons[rng.bounded(buttons.size())]->click();
            else
                boxes[rng.bounded(boxes.size())]->setChecked(rng.bounded(2));
        } else if (kind == 6) {
            const QPoint from(rng.bounded(plot->width() + 1), rng.bounded(plot->height() + 1));
            const QPoint to(rng.bounded(plot->width() + 1), rng.bounded(plot->height() + 1));
            const Qt::KeyboardModifiers mods = rng.bounded(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::mousePress(plot, Qt::LeftButton, mods, from);
            QMouseEvent move(QEvent::MouseMove, to, plot->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, mods);
            QApplication::sendEvent(plot, &move);
            QTest::mouseRelease(plot, Qt::LeftButton, mods, to);
        } else if (kind == 7) {
            const QPointF at(rng.bounded(plot->width() + 1), rng.bounded(plot->height() + 1));
            const int delta = (rng.bounded(3) - 1) * 120 * (1 + rng.bounded(3));
            QWheelEvent wheel(at, plot->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(plot, &wheel);
        } else if (kind == 8) {
            const QPoint at(rng.bounded(plot->width() + 1), rng.bounded(plot->height() + 1));
            QMouseEvent hover(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                              Qt::ShiftModifier);
            QApplication::sendEvent(plot, &hover);
        } else {
            if (rng.bounded(8) == 0)
                popDoc->click();
            else if (rng.bounded(8) == 0 && w.separatePlotWindow()->isVisible())
                w.separatePlotWindow()->reject();
        }

        QElapsedTimer t;
        t.start();
        plot->render(&canvas);
        QCoreApplication::processEvents();
        const qint64 took = t.elapsed();
        slowest = std::max(slowest, took);
        if (kHoldRepaintLimit)
            QVERIFY2(took < kRepaintLimitMs,
                     qPrintable(QStringLiteral("repaint took %1 ms at action %2").arg(took).arg(step)));
    }
    qInfo("%d actions, slowest repaint %lld ms (limit %lld ms %s)", actions, slowest, kRepaintLimitMs,
          kHoldRepaintLimit ? "held" : "not held under the sanitizers");

    // The window still works: a known sample gives its known numbers.
    if (w.separatePlotWindow()->isVisible())
        popDoc->click();
    auto enter = [&](const char *name, const char *text) {
        QLineEdit *f = w.findChild<QLineEdit *>(name);
        f->setText(QString::fromLatin1(text));
        QTest::keyClick(f, Qt::Key_Return);
    };
    w.findChild<QComboBox *>("ThickUnit")->setCurrentIndex(1);
    w.findChild<QComboBox *>("SelectAE")->setCurrentIndex(0);
    enter("SetTgtCmp", "Cu");
    enter("SetBndCmp", "BN");
    enter("SetBndDens", "2.34");
    enter("SetCylDiam", "7");
    enter("SetTgtCmp", "Fe2O3");
    // Typed for this formula: one typed for Cu would not carry over.
    enter("SetTgtDens", "1");
    enter("SetTgtBndMolR", "100");
    enter("SampleThickness", "1");
    QCOMPARE(w.findChild<QLabel *>("ExtendedTgtMolecularForm")->text(), QStringLiteral("Fe2 O3 "));
    QCOMPARE(w.findChild<QLineEdit *>("SetTgtWeight")->text(), QStringLiteral("38.5"));
    QCOMPARE(w.findChild<QLineEdit *>("SetCalcPointE")->text(),
             QString::number(w.database().elementsBySymbol.at(QStringLiteral("Fe")).edgeEnergy[0], 'f', 4));
}

QTEST_MAIN(TestMonkey)
#include "test_monkey.moc"
