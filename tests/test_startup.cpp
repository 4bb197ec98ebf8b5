// The program comes up: the main window loads the X-ray data, and the real
// executable starts and keeps running with no display.
#include "app/mainwindow.h"
#include "app/resources.h"

#include <QProcess>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void windowLoadsDatabase();
    void programStartsAndRuns_data();
    void programStartsAndRuns();
};

void TestStartup::windowLoadsDatabase()
{
    initNorvexResources();
    MainWindow w;
    const XrayDatabase &db = w.database();
    QCOMPARE(db.elementsByZ.at(26).symbol, QStringLiteral("Fe"));
    QCOMPARE(db.elementsBySymbol.at(QStringLiteral("Cf")).atomicNumber, 98);
    QCOMPARE(db.elementsByZ.at(1).symbol, QStringLiteral("H")); // not the ruler row
}

void TestStartup::programStartsAndRuns_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("default (Japanese)") << QStringList{};
    QTest::newRow("-e") << QStringList{QStringLiteral("-e")};
}

void TestStartup::programStartsAndRuns()
{
    QFETCH(QStringList, args);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(NORVEX_PROGRAM), args);
    QVERIFY(p.waitForStarted());
    // The event loop only ends when the window is closed: still running means
    // it came up without crashing or quitting.
    QVERIFY2(!p.waitForFinished(1500), p.readAll().constData());
    p.kill();
    p.waitForFinished();
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
