#include "densappender.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Two running programs appending to one "Dens.dat" (two windows open in the
// same folder) must lose no line and never mix parts of two lines.
class TestDensConcurrency : public QObject {
    Q_OBJECT
private slots:
    void twoWriters_data();
    void twoWriters();
};

void TestDensConcurrency::twoWriters_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("padding");

    QTest::newRow("short lines") << 2000 << 0;
    // Longer than any stream or file buffer, so a line could go out in pieces.
    QTest::newRow("long names") << 100 << 70000;
}

void TestDensConcurrency::twoWriters()
{
    QFETCH(int, count);
    QFETCH(int, padding);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList tags{QStringLiteral("A"), QStringLiteral("B")};

    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString &tag : tags) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(DENS_APPENDER),
                 {dir.path(), tag, QString::number(count), QString::number(padding)});
        QVERIFY2(p->waitForStarted(30000), qPrintable(p->errorString()));
        writers.push_back(std::move(p));
    }
    {
        QFile go(dir.filePath(QStringLiteral("go")));
        QVERIFY(go.open(QIODevice::WriteOnly));
    }
    for (auto &p : writers) {
        QVERIFY(p->waitForFinished(300000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }

#ifdef Q_OS_WIN
    const QByteArray lineEnd("\r\n");
#else
    const QByteArray lineEnd("\n");
#endif
    QHash<QByteArray, int> seen;
    for (const QString &tag : tags)
        for (int i = 0; i < count; ++i)
            seen.insert((appenderName(tag, i, padding) + QLatin1Char('\t') + appenderDensity(i)
                         + QStringLiteral("\tg/cm-3"))
                            .toUtf8(),
                        0);

    QFile file(dir.filePath(QStringLiteral("Dens.dat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    QVERIFY2(bytes.endsWith(lineEnd), "the last line is incomplete");
    bytes.chop(lineEnd.size());

    int lines = 0;
    for (const QByteArray &line : bytes.split('\n')) {
        QByteArray text = line;
        if (lineEnd.size() == 2) {
            QVERIFY2(text.endsWith('\r'), "line end without CR");
            text.chop(1);
        }
        ++lines;
        const auto it = seen.find(text);
        QVERIFY2(it != seen.end(),
                 qPrintable(QStringLiteral("line %1 is not one that was appended: %2")
                                .arg(lines)
                                .arg(QString::fromUtf8(text.left(60)))));
        QVERIFY2(++it.value() == 1, qPrintable(QStringLiteral("line %1 appears twice: %2")
                                                   .arg(lines)
                                                   .arg(QString::fromUtf8(text.left(60)))));
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() == 1,
                 qPrintable(QStringLiteral("lost: %1").arg(QString::fromUtf8(it.key().left(60)))));
    QCOMPARE(lines, int(seen.size()));
}

QTEST_GUILESS_MAIN(TestDensConcurrency)
#include "test_densconcurrency.moc"
