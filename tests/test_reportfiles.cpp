// The window's "Save Spectrum" and "Export Data (CSV)..." write the same
// bytes as norvex-calc's --scan and --data for the same sample file.
#include "app/mainwindow.h"
#include "refdata/resources.h"

#include "modaldialogs.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

class TestReportFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void windowFilesAreNorvexCalcs_data();
    void windowFilesAreNorvexCalcs();

private:
    QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Saves through the menu's own dialog, the name typed as a user does.
    void saveThroughDialog(MainWindow &w, const char *action, const QString &name)
    {
        whenShown([&](QFileDialog *d) {
            typeFileName(d, dir.path(), name);
            QMetaObject::invokeMethod(d, "accept");
        });
        w.findChild<QAction *>(action)->trigger();
    }

    QTemporaryDir dir;
};

void TestReportFiles::initTestCase()
{
    initNorvexResources();
    QDir::setCurrent(dir.path());
}

void TestReportFiles::cleanup()
{
    stopWatchingDialogs();
}

void TestReportFiles::windowFilesAreNorvexCalcs_data()
{
    QTest::addColumn<QByteArray>("sample");
    QTest::addColumn<QByteArray>("headerLine"); // a line the spectrum file must hold
    QTest::addColumn<QByteArray>("dataLine");   // and one the data file must

    QTest::newRow("calculation point off the edge")
        << QByteArray(R"({"target": "Fe2O3", "calc_point_kev": 7.0})") << QByteArray("# dut                  : \n")
        << QByteArray("# Intensity Scale      : linear\n");
    QTest::newRow("pile-up on") << QByteArray(R"({"target": "Fe2O3", "pileup": true, "pileup_time_us": 5})")
                                << QByteArray("# Target               : Fe2O3\n")
                                << QByteArray(",Table 2 pile-up [counts/channel/s]\n");
    QTest::newRow("film on base")
        << QByteArray(R"({"target": "Cu", "binder": "C5H8O2", "film_on_base": true, "thickness": 2,
                        "thickness_unit": "um", "base_thickness_mm": 0.1, "target_density": 8.96,
                        "binder_density": 1.18})")
        << QByteArray("# Tablet Thickness     : 2 [um]\n") << QByteArray("# Target Density       : 8.96 [g/cm3]\n");
    QTest::newRow("Table 1 only") << QByteArray(R"({"target": "CuO", "target_density": 6.3, "table1": true, "table2": false})")
                                  << QByteArray("# Target               : CuO\n")
                                  << QByteArray("Table 2 Cu [counts/channel/s]");
    QTest::newRow("log scale") << QByteArray(R"({"target": "ZnO", "target_density": 5.6, "intensity_log": true, "intensity": "peak"})")
                               << QByteArray("# Target               : ZnO\n")
                               << QByteArray("# Intensity Scale      : logarithmic\n");
}

void TestReportFiles::windowFilesAreNorvexCalcs()
{
    QFETCH(QByteArray, sample);
    QFETCH(QByteArray, headerLine);
    QFETCH(QByteArray, dataLine);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString samplePath = dir.filePath(tag + QStringLiteral(".norvex"));
    {
        QFile f(samplePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(sample);
    }

    MainWindow w;
    QMetaObject::invokeMethod(&w, "openSample", Q_ARG(QString, samplePath));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Opened %1").arg(samplePath));
    saveThroughDialog(w, "actionSave_Spectrum", tag + QStringLiteral("-window.txt"));
    QTRY_VERIFY(QFile::exists(dir.filePath(tag + QStringLiteral("-window.txt"))));
    saveThroughDialog(w, "actionExport_Data", tag + QStringLiteral("-window.csv"));
    QTRY_VERIFY(QFile::exists(dir.filePath(tag + QStringLiteral("-window.csv"))));

    QProcess calc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(v));
    calc.setProcessEnvironment(env);
    calc.start(QStringLiteral(NORVEX_CALC), {samplePath, QStringLiteral("--scan"), tag + QStringLiteral("-calc.txt"),
                                             QStringLiteral("--data"), tag + QStringLiteral("-calc.csv")});
    QVERIFY(calc.waitForFinished(60000));
    QVERIFY2(calc.exitStatus() == QProcess::NormalExit, calc.readAllStandardError().constData());

    const QByteArray windowSpectrum = read(dir.filePath(tag + QStringLiteral("-window.txt")));
    const QByteArray windowData = read(dir.filePath(tag + QStringLiteral("-window.csv")));
    QVERIFY(windowSpectrum.count('\n') == 31 + 2000);
    QVERIFY2(windowSpectrum.contains(headerLine), windowSpectrum.left(1200).constData());
    QVERIFY2(windowData.contains(dataLine), windowData.left(2400).constData());
    // Table 2's total is its columns together, the sum peaks with them.
    const QList<QByteArray> rows = windowData.split('\n');
    int names = 0;
    while (names < rows.size() && rows[names].startsWith('#'))
        ++names;
    double largestPileUp = 0;
    for (int i = names + 1; i < rows.size() && !rows[i].isEmpty(); ++i) {
        const QList<QByteArray> cells = rows[i].split(',');
        double parts = 0;
        for (int c = 4; c < cells.size(); ++c)
            parts += cells[c].toDouble();
        const double total = cells[3].toDouble();
        QVERIFY2(std::fabs(parts - total) <= 1e-4 * std::fabs(total) + 1e-9, rows[i].constData());
        if (rows[names].endsWith("pile-up [counts/channel/s]"))
            largestPileUp = std::max(largestPileUp, cells.last().toDouble());
    }
    QCOMPARE(largestPileUp > 0, sample.contains("pileup"));
    QCOMPARE(windowSpectrum, read(dir.filePath(tag + QStringLiteral("-calc.txt"))));
    QCOMPARE(windowData, read(dir.filePath(tag + QStringLiteral("-calc.csv"))));
}

QTEST_MAIN(TestReportFiles)
#include "test_reportfiles.moc"
