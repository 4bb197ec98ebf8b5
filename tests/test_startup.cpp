// The program comes up: the main window loads the X-ray data and still works
// with a damaged one; the real executable starts and keeps running on an
// offscreen display, and without any display says so and ends.
#include "app/mainwindow.h"
#include "refdata/resources.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QResource>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void windowLoadsDatabase();
    void windowWithBrokenTable_data();
    void windowWithBrokenTable();
    void programStartsAndRuns_data();
    void programStartsAndRuns();
    void withoutDisplay_data();
    void withoutDisplay();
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

namespace {
QByteArray shippedTable()
{
    QFile f(QStringLiteral(NORVEX_RESOURCES "/XrayDataBase2.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The shipped table without the rows of the given symbols.
QByteArray withoutElements(const QByteArrayList &symbols)
{
    QByteArrayList kept;
    for (const QByteArray &line : shippedTable().split('\n'))
        if (!symbols.contains(line.left(line.indexOf(','))))
            kept << line;
    return kept.join('\n');
}

// Compiles a table into a resource file that, registered before the program's
// own resources, stands in for ":XrayDataBase2.txt" as in a modified build.
bool compileTable(const QTemporaryDir &dir, const QByteArray &table, QString &rccPath)
{
    QFile data(dir.filePath(QStringLiteral("XrayDataBase2.txt")));
    QFile qrc(dir.filePath(QStringLiteral("table.qrc")));
    if (!data.open(QIODevice::WriteOnly) || data.write(table) != table.size() || !qrc.open(QIODevice::WriteOnly))
        return false;
    data.close();
    qrc.write("<RCC><qresource prefix=\"/\"><file>XrayDataBase2.txt</file></qresource></RCC>\n");
    qrc.close();
    rccPath = dir.filePath(QStringLiteral("table.rcc"));
    return QProcess::execute(QStringLiteral(NORVEX_RCC),
                             {QStringLiteral("-binary"), qrc.fileName(), QStringLiteral("-o"), rccPath})
        == 0;
}
} // namespace

void TestStartup::windowWithBrokenTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("computes"); // the target's elements are in the table

    const QByteArray shipped = shippedTable();
    QVERIFY(shipped.size() > 10000);
    QByteArray garbage(20000, '\0');
    QRandomGenerator random(18);
    for (char &c : garbage)
        c = char(random.bounded(256));
    QByteArray odd = shipped;
    odd.replace("\nFe,26,", "\nFe,500,").replace("\nO,8,", "\nO,-3,").replace("\nN,7,", "\nN,7,nan,inf,");

    QTest::newRow("empty") << QByteArray() << "Fe2O3" << false;
    // Cut inside the row of Al (Z 13): no Ar, no Fe.
    QTest::newRow("truncated") << shipped.left(shipped.indexOf("\nAl,") + 20) << "Fe2O3" << false;
    QTest::newRow("truncated, light target") << shipped.left(shipped.indexOf("\nAl,") + 20) << "MgO" << true;
    QTest::newRow("garbage") << garbage << "Fe2O3" << false;
    QTest::newRow("no air or filter elements") << withoutElements({"N", "O", "Ar", "Al"}) << "Fe" << true;
    QTest::newRow("odd numbers") << odd << "Cu" << true;
}

// A damaged table still gives a window that works for the elements it has.
void TestStartup::windowWithBrokenTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, target);
    QFETCH(bool, computes);

    QTemporaryDir dir;
    QString rcc;
    QVERIFY(compileTable(dir, table, rcc));
    Q_CLEANUP_RESOURCE(norvex);
    const bool registered = QResource::registerResource(rcc);
    initNorvexResources();
    const auto unregister = qScopeGuard([&] { QResource::unregisterResource(rcc); });
    QVERIFY(registered);
    {
        QFile f(QStringLiteral(":XrayDataBase2.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), table);
    }
    {
        MainWindow w;
        w.show();
        auto *formula = w.findChild<QLineEdit *>(QStringLiteral("SetTgtCmp"));
        formula->setText(target);
        QTest::keyClick(formula, Qt::Key_Return);
        QWidget *plot = w.findChild<QWidget *>(QStringLiteral("GView1"));
        for (const char *lineTable : {"SelTable1", "SelTable2"}) {
            w.findChild<QAbstractButton *>(QLatin1String(lineTable))->setChecked(true);
            const QImage image = plot->grab().toImage();
            int red = 0; // the mu t curve
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    red += image.pixelColor(x, y) == QColor(255, 0, 0);
            QCOMPARE(red > 100, computes);
        }
    }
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

void TestStartup::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("variable"); // NAME=value, the only display setting
    QTest::addColumn<bool>("starts");

    QTest::newRow("nothing") << QStringList{} << QString() << false;
    QTest::newRow("-e") << QStringList{QStringLiteral("-e")} << QString() << false;
    QTest::newRow("empty DISPLAY") << QStringList{} << QStringLiteral("DISPLAY=") << false;
    QTest::newRow("-platform offscreen")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} << QString() << true;
    QTest::newRow("QT_QPA_PLATFORM") << QStringList{} << QStringLiteral("QT_QPA_PLATFORM=offscreen") << true;
}

// Started from a plain terminal or a service without a display, the program
// says so in one line and points to the calculator instead of Qt's abort.
void TestStartup::withoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(QString, variable);
    QFETCH(bool, starts);

#ifndef Q_OS_LINUX
    QSKIP("only Linux runs without a display");
#endif
    QProcessEnvironment env;
    for (const char *keep : {"PATH", "HOME", "LANG"})
        if (qEnvironmentVariableIsSet(keep))
            env.insert(QLatin1String(keep), qEnvironmentVariable(keep));
    if (!variable.isEmpty())
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QDir::tempPath());
    p.start(QStringLiteral(NORVEX_PROGRAM), args);
    QVERIFY(p.waitForStarted());
    if (starts) {
        QVERIFY2(!p.waitForFinished(1500), p.readAll().constData());
        p.kill();
        p.waitForFinished();
        return;
    }
    QVERIFY(p.waitForFinished(10000));
    const QByteArray out = p.readAll();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(out.count('\n'), 1);
    QVERIFY2(out.endsWith('\n') && out.contains("display") && out.contains("norvex-calc"), out.constData());
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
