#include "app/resources.h"
#include "refdata/denstable.h"

#include "messagecapture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QVector<QStringList> kShipped{
    {"Air", "0.0013", "g/cm-3"},
    {"BN", "2.2", "g/cm-3"},
    {"Al", "2.7", "g/cm-3"},
    {"Be", "1.85", "g/cm-3"},
};

const QString kCannotOpenUserTable = QStringLiteral("\"Can't open [Dens.dat]\"");

QByteArray userTableBytes()
{
    QFile f(QStringLiteral("Dens.dat"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeUserTable(const QByteArray &bytes)
{
    QFile f(QStringLiteral("Dens.dat"));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Every test runs in a fresh empty working directory, where "Dens.dat" lives.
class TestDensTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutUserTable();
    void readsUserTable_data();
    void readsUserTable();
    void appendWritesOneLine();
    void appendedLinesReadBack_data();
    void appendedLinesReadBack();
    void unreadableUserTable();
    void missingPathIsNamed();

private:
    std::unique_ptr<QTemporaryDir> workDir;
    QString previousDir;
};

void TestDensTable::initTestCase()
{
    initNorvexResources();
    QVERIFY(QFile::exists(QStringLiteral(":Dens0.dat")));
    previousDir = QDir::currentPath();
}

void TestDensTable::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void TestDensTable::cleanup()
{
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void TestDensTable::withoutUserTable()
{
    MessageCapture capture;
    DensTable table;
    QCOMPARE(table.rows, kShipped);
    QCOMPARE(capture.messages, QStringList{kCannotOpenUserTable});
    QVERIFY(!QFile::exists(QStringLiteral("Dens.dat"))); // reading creates nothing
}

void TestDensTable::readsUserTable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<QStringList>>("added"); // rows after the shipped ones

    QTest::newRow("empty file") << QByteArray() << QVector<QStringList>{};
    QTest::newRow("repeat of a shipped row") << QByteArray("Al\t2.7\tg/cm-3\n")
                                             << QVector<QStringList>{};
    QTest::newRow("2.70 is another text") << QByteArray("Al\t2.70\tg/cm-3\n")
                                          << QVector<QStringList>{{"Al", "2.70", "g/cm-3"}};
    QTest::newRow("names are case-sensitive") << QByteArray("al\t2.7\tg/cm-3\n")
                                              << QVector<QStringList>{{"al", "2.7", "g/cm-3"}};
    QTest::newRow("repeat inside the file")
        << QByteArray("Cu\t8.96\tg/cm-3\nNi\t8.9\tg/cm-3\nCu\t8.96\tg/cm-3\n")
        << QVector<QStringList>{{"Cu", "8.96", "g/cm-3"}, {"Ni", "8.9", "g/cm-3"}};
    QTest::newRow("same name, other densities kept in order")
        << QByteArray("Cu\t8.96\tg/cm-3\nCu\t9\tg/cm-3\nCu\t8.9\tg/cm-3\n")
        << QVector<QStringList>{{"Cu", "8.96", "g/cm-3"}, {"Cu", "9", "g/cm-3"},
                                {"Cu", "8.9", "g/cm-3"}};
    QTest::newRow("any whitespace separates")
        << QByteArray("  Cu   8.96 \t g/cm-3  \n")
        << QVector<QStringList>{{"Cu", "8.96", "g/cm-3"}};
    QTest::newRow("short lines skipped")
        << QByteArray("Cu 8.96\n\n   \nCu\t\tg/cm-3\n") << QVector<QStringList>{};
    QTest::newRow("unit not checked, extra fields kept")
        << QByteArray("Cu 8960 kg/m3\nZn 7.1 g/cm-3 note\n")
        << QVector<QStringList>{{"Cu", "8960", "kg/m3"}, {"Zn", "7.1", "g/cm-3", "note"}};
    QTest::newRow("repeat judged on three fields")
        << QByteArray("Fe2 O3\t5.24\tg/cm-3\nFe2 O3\t5.24\tkg\nAir 0.0013 g/cm-3 x\n"
                      "Al\t2.7\tkg/m3\n")
        << QVector<QStringList>{{"Fe2", "O3", "5.24", "g/cm-3"}, {"Al", "2.7", "kg/m3"}};
    QTest::newRow("CR LF")
        << QByteArray("Al\t2.7\tg/cm-3\r\nCu\t8.96\tg/cm-3\r\nCu\t8.96\tg/cm-3\n")
        << QVector<QStringList>{{"Cu", "8.96", "g/cm-3"}};
    QTest::newRow("no final line end") << QByteArray("Cu\t8.96\tg/cm-3")
                                       << QVector<QStringList>{{"Cu", "8.96", "g/cm-3"}};
}

void TestDensTable::readsUserTable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<QStringList>, added);

    QVERIFY(writeUserTable(bytes));
    MessageCapture capture;
    DensTable table;
    QCOMPARE(table.rows, kShipped + added);
    QCOMPARE(capture.messages, QStringList());
}

void TestDensTable::appendWritesOneLine()
{
    QVERIFY(writeUserTable("Cu\t8.96\tg/cm-3\n"));
    MessageCapture capture;
    DensTable table;
    table.append(QStringLiteral("Fe2O3"), QStringLiteral("5.24"));
    table.append(QStringLiteral("Fe2O3"), QStringLiteral("5.24"));
    table.append(QStringLiteral("SiO2"), QString());

    QCOMPARE(userTableBytes(), QByteArray("Cu\t8.96\tg/cm-3\n"
                                          "Fe2O3\t5.24\tg/cm-3\n"
                                          "Fe2O3\t5.24\tg/cm-3\n"
                                          "SiO2\t\tg/cm-3\n"));
    QCOMPARE(table.rows, kShipped + QVector<QStringList>({{"Cu", "8.96", "g/cm-3"}}));
    QCOMPARE(capture.messages, QStringList());
}

void TestDensTable::appendedLinesReadBack_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("densities");
    QTest::addColumn<QVector<QStringList>>("added");

    QTest::newRow("twice the same") << QStringList{"Fe2O3", "Fe2O3"} << QStringList{"5.24", "5.24"}
                                    << QVector<QStringList>{{"Fe2O3", "5.24", "g/cm-3"}};
    QTest::newRow("empty density") << QStringList{"SiO2"} << QStringList{""}
                                   << QVector<QStringList>{};
    QTest::newRow("name with a space") << QStringList{"Fe2 O3"} << QStringList{"5.24"}
                                       << QVector<QStringList>{{"Fe2", "O3", "5.24", "g/cm-3"}};
    QTest::newRow("shipped row again") << QStringList{"BN"} << QStringList{"2.2"}
                                       << QVector<QStringList>{};
    QTest::newRow("non-ASCII name")
        << QStringList{QString::fromUtf8("酸化鉄 Ωx")} << QStringList{"5.24"}
        << QVector<QStringList>{{QString::fromUtf8("酸化鉄"), "Ωx", "5.24", "g/cm-3"}};
}

void TestDensTable::appendedLinesReadBack()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, densities);
    QFETCH(QVector<QStringList>, added);

    MessageCapture capture;
    {
        DensTable first;
        for (int i = 0; i < names.size(); ++i)
            first.append(names[i], densities[i]);
    }
    DensTable next;
    QCOMPARE(next.rows, kShipped + added);
    QCOMPARE(capture.messages, QStringList{kCannotOpenUserTable}); // first run only
}

void TestDensTable::unreadableUserTable()
{
    QVERIFY(QDir().mkdir(QStringLiteral("Dens.dat")));
    MessageCapture capture;
    DensTable table;
    table.append(QStringLiteral("Cu"), QStringLiteral("8.96"));

    QCOMPARE(table.rows, kShipped);
    QCOMPARE(capture.messages, (QStringList{kCannotOpenUserTable, kCannotOpenUserTable}));
    QVERIFY(QFileInfo(QStringLiteral("Dens.dat")).isDir());
}

void TestDensTable::missingPathIsNamed()
{
    QVERIFY(writeUserTable(QByteArray()));
    DensTable table;
    MessageCapture capture;
    table.load(QStringLiteral("sub/other.dat"));
    QCOMPARE(capture.messages, QStringList{"\"Can't open [sub/other.dat]\""});
    QCOMPARE(table.rows, kShipped);
}

QTEST_GUILESS_MAIN(TestDensTable)
#include "test_denstable.moc"
