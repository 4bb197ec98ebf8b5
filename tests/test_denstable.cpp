#include "refdata/resources.h"
#include "refdata/denstable.h"
#include "heldlock.h"

#include "denstables.h"
#include "filesizelimit.h"
#include "messagecapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QVector<QStringList> kFirstShipped{
    {"Air", "0.0013", "g/cm-3"},
    {"BN", "2.2", "g/cm-3"},
    {"Al", "2.7", "g/cm-3"},
    {"Be", "1.85", "g/cm-3"},
};
// Every row of ":Dens0.dat", read in initTestCase.
QVector<QStringList> kShipped;

const QString kCannotOpenUserTable = QStringLiteral("\"Can't open [Dens.dat]\"");

QByteArray userTableBytes()
{
    QFile f(QStringLiteral("Dens.dat"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeUserTable(const QByteArray &bytes, const QString &path = QStringLiteral("Dens.dat"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray perUserTableBytes()
{
    QFile f(DensTable::userTablePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Every test runs in a fresh empty working directory, where "Dens.dat" lives,
// and without a per-user table.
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
    void appendStartsOnANewLine_data();
    void appendStartsOnANewLine();
    void tornLineIsNotGluedOn();
    void lockedTableTakesTheLineLater_data();
    void lockedTableTakesTheLineLater();
    void oddUserTables_data();
    void oddUserTables();
    void appendedLinesReadBack_data();
    void appendedLinesReadBack();
    void unreadableUserTable();
    void lookup_data();
    void lookup();
    void missingPathIsNamed();
    void perUserTableInTheTestsHome();
    void typedDensityFoundInAnotherFolder();
    void startedInTheDataFolder();
    void failingPerUserTableIsNamed();

private:
    std::unique_ptr<QTemporaryDir> workDir;
    QString previousDir;
};

void TestDensTable::initTestCase()
{
    initNorvexResources();
    QFile shipped(QStringLiteral(":Dens0.dat"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    for (const QByteArray &line : shipped.readAll().split('\n'))
        if (!line.isEmpty())
            kShipped.append(QString::fromUtf8(line).split(QLatin1Char('\t')));
    QCOMPARE(kShipped.mid(0, 4), kFirstShipped);
    previousDir = QDir::currentPath();
}

void TestDensTable::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
    QVERIFY(QDir::setCurrent(workDir->path()));
    QVERIFY(removeDensityTables());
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
    QCOMPARE(capture.messages, QStringList{kCannotOpenUserTable}); // a missing per-user table is no fault
    QVERIFY(!QFile::exists(QStringLiteral("Dens.dat"))); // reading creates nothing
    QVERIFY(!QFileInfo::exists(QFileInfo(DensTable::userTablePath()).absolutePath()));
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
        << QByteArray("CuS\t8.96\tg/cm-3\nNi\t8.9\tg/cm-3\nCuS\t8.96\tg/cm-3\n")
        << QVector<QStringList>{{"CuS", "8.96", "g/cm-3"}, {"Ni", "8.9", "g/cm-3"}};
    QTest::newRow("same name, other densities kept in order")
        << QByteArray("CuS\t8.96\tg/cm-3\nCuS\t9\tg/cm-3\nCuS\t8.9\tg/cm-3\n")
        << QVector<QStringList>{{"CuS", "8.96", "g/cm-3"}, {"CuS", "9", "g/cm-3"},
                                {"CuS", "8.9", "g/cm-3"}};
    QTest::newRow("any whitespace separates")
        << QByteArray("  CuS   8.96 \t g/cm-3  \n")
        << QVector<QStringList>{{"CuS", "8.96", "g/cm-3"}};
    QTest::newRow("short lines skipped")
        << QByteArray("CuS 8.96\n\n   \nCuS\t\tg/cm-3\n") << QVector<QStringList>{};
    QTest::newRow("unit not checked, extra fields kept")
        << QByteArray("CuS 8960 kg/m3\nZn 7.1 g/cm-3 note\n")
        << QVector<QStringList>{{"CuS", "8960", "kg/m3"}, {"Zn", "7.1", "g/cm-3", "note"}};
    QTest::newRow("repeat judged on three fields")
        << QByteArray("Fe2 O3\t5.24\tg/cm-3\nFe2 O3\t5.24\tkg\nAir 0.0013 g/cm-3 x\n"
                      "Al\t2.7\tkg/m3\n")
        << QVector<QStringList>{{"Fe2", "O3", "5.24", "g/cm-3"}, {"Al", "2.7", "kg/m3"}};
    QTest::newRow("CR LF")
        << QByteArray("Al\t2.7\tg/cm-3\r\nCuS\t8.96\tg/cm-3\r\nCuS\t8.96\tg/cm-3\n")
        << QVector<QStringList>{{"CuS", "8.96", "g/cm-3"}};
    QTest::newRow("no final line end") << QByteArray("CuS\t8.96\tg/cm-3")
                                       << QVector<QStringList>{{"CuS", "8.96", "g/cm-3"}};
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
    QVERIFY(writeUserTable("CuS\t8.96\tg/cm-3\n"));
    MessageCapture capture;
    DensTable table;
    table.append(QStringLiteral("Fe2O3"), QStringLiteral("5.24"));
    table.append(QStringLiteral("Fe2O3"), QStringLiteral("5.24"));
    table.append(QStringLiteral("SiO2"), QString());

    QCOMPARE(userTableBytes(), QByteArray("CuS\t8.96\tg/cm-3\n"
                                          "Fe2O3\t5.24\tg/cm-3\n"
                                          "Fe2O3\t5.24\tg/cm-3\n"
                                          "SiO2\t\tg/cm-3\n"));
    // The per-user table, and its folder, come with the first entry.
    QCOMPARE(perUserTableBytes(), QByteArray("Fe2O3\t5.24\tg/cm-3\n"
                                             "Fe2O3\t5.24\tg/cm-3\n"
                                             "SiO2\t\tg/cm-3\n"));
    QCOMPARE(table.rows, kShipped + QVector<QStringList>({{"CuS", "8.96", "g/cm-3"}}));
    QCOMPARE(capture.messages, QStringList());
}

void TestDensTable::appendStartsOnANewLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray fe("Fe2O3\t5.24\tg/cm-3\n");
    QTest::newRow("no file yet") << QByteArray() << fe;
    QTest::newRow("complete line") << QByteArray("CuS\t8.96\tg/cm-3\n") << "CuS\t8.96\tg/cm-3\n" + fe;
    QTest::newRow("CR LF") << QByteArray("CuS\t8.96\tg/cm-3\r\n") << "CuS\t8.96\tg/cm-3\r\n" + fe;
    QTest::newRow("edited, no final line end") << QByteArray("CuS\t8.96\tg/cm-3")
                                               << "CuS\t8.96\tg/cm-3\n" + fe;
    QTest::newRow("torn line") << QByteArray("CuS\t8.96\tg/cm-3\nCuO\t6.") << "CuS\t8.96\tg/cm-3\nCuO\t6.\n" + fe;
}

// Nothing is ever glued onto a line that lacks its end.
void TestDensTable::appendStartsOnANewLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!before.isEmpty())
        QVERIFY(writeUserTable(before));
    DensTable table;
    QVERIFY(table.append(QStringLiteral("Fe2O3"), QStringLiteral("5.24")));
    QCOMPARE(userTableBytes(), after);
}

// A disk that fills up in the middle of a line: the caller learns of it, and
// the next entry, once there is room again, is not lost with the stump.
void TestDensTable::tornLineIsNotGluedOn()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file size limit");
#else
    const QByteArray start("CuS\t8.96\tg/cm-3\n");
    // Both user tables as long, so the disk fills up in both at once.
    QVERIFY(writeUserTable(start));
    QVERIFY(writeUserTable(start, DensTable::userTablePath()));
    MessageCapture capture;
    DensTable table;
    {
        FileSizeLimit full(start.size() + 8);
        QVERIFY(full.ok);
        QVERIFY(!table.append(QStringLiteral("Cu3O7"), QStringLiteral("6.31")));
        QVERIFY(!table.append(QStringLiteral("ZnO"), QStringLiteral("5.61")));
    }
    QCOMPARE(userTableBytes(), start + "Cu3O7\t6.");
    QVERIFY(table.append(QStringLiteral("NiO"), QStringLiteral("6.67")));
    QCOMPARE(userTableBytes(), start + "Cu3O7\t6.\nNiO\t6.67\tg/cm-3\n");
    QCOMPARE(perUserTableBytes(), userTableBytes());

    double density = 0;
    QString source;
    QVERIFY(!table.lookup(QStringLiteral("Cu3O7"), density, source)); // not recorded
    DensTable next;
    QCOMPARE(next.rows, kShipped + QVector<QStringList>({{"CuS", "8.96", "g/cm-3"}, {"NiO", "6.67", "g/cm-3"}}));
#endif
}

void TestDensTable::lockedTableTakesTheLineLater_data()
{
    QTest::addColumn<bool>("byRetry"); // else by the next confirmation
    QTest::newRow("retried") << true;
    QTest::newRow("next confirmation") << false;
}

// Another program holding "Dens.dat" locked (flock -x Dens.dat sleep 15)
// neither blocks a confirmation nor loses its line: it is written, once and
// in order, when the lock is free.
void TestDensTable::lockedTableTakesTheLineLater()
{
#ifndef Q_OS_UNIX
    QSKIP("needs flock");
#else
    QFETCH(bool, byRetry);
    const QByteArray start("CuS\t8.96\tg/cm-3\n");
    QVERIFY(writeUserTable(start));
    DensTable table;
    // Its own open file, so locked as by another process.
    HeldLock holder("Dens.dat");
    QVERIFY(holder.held());

    QElapsedTimer waited;
    waited.start();
    QVERIFY(!table.append(QStringLiteral("Cu3O7"), QStringLiteral("6.31")));
    QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(table.appendHeldBack());
    QVERIFY(table.appendPending());
    QCOMPARE(table.appendFailedTable(), QStringLiteral("Dens.dat"));
    QCOMPARE(table.appendFailure(), QStringLiteral("in use by another program"));
    QVERIFY(!table.append(QStringLiteral("ZnO"), QStringLiteral("5.61")));
    QVERIFY(!table.retryPending());
    QCOMPARE(userTableBytes(), start);
    // The unlocked per-user table has them at once, and this run finds them.
    const QByteArray both("Cu3O7\t6.31\tg/cm-3\nZnO\t5.61\tg/cm-3\n");
    QCOMPARE(perUserTableBytes(), both);
    double density = 0;
    QString source;
    QVERIFY(table.lookup(QStringLiteral("ZnO"), density, source));
    QCOMPARE(density, 5.61);

    holder.release();
    if (byRetry) {
        QVERIFY(table.retryPending());
        QCOMPARE(userTableBytes(), start + both);
    } else {
        QVERIFY(table.append(QStringLiteral("NiO"), QStringLiteral("6.67")));
        QCOMPARE(userTableBytes(), start + both + "NiO\t6.67\tg/cm-3\n");
    }
    QVERIFY(!table.appendPending());
    QVERIFY(table.appendFailure().isEmpty());
    const QByteArray written = userTableBytes();
    QVERIFY(table.retryPending());
    QCOMPARE(userTableBytes(), written);
    QCOMPARE(perUserTableBytes(), byRetry ? both : both + "NiO\t6.67\tg/cm-3\n");
#endif
}

void TestDensTable::oddUserTables_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVector<QStringList>>("added");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("appendable"); // a new entry can go in

    const QStringList cannotOpen{kCannotOpenUserTable};
    const QVector<QStringList> none;
    const QVector<QStringList> cusNi{{"CuS", "8.96", "g/cm-3"}, {"Ni", "8.9", "g/cm-3"}};
    QTest::newRow("directory") << "directory" << none << cannotOpen << false;
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe") << "fifo" << none << cannotOpen << false; // would block
    QTest::newRow("link to /dev/zero") << "zero" << none << cannotOpen << false; // would never end
#endif
    QTest::newRow("4 GB sparse file") << "huge" << none << cannotOpen << true;
    QTest::newRow("16 MB") << "16 MB" << QVector<QStringList>{{"Zz", "1", "g/cm-3"}} << QStringList() << true;
    QTest::newRow("line of 64 K characters")
        << "64 K line" << cusNi + QVector<QStringList>{{"Zz", "1", QString(64 * 1024 - 5, QLatin1Char('x'))}}
        << QStringList() << true;
    QTest::newRow("longer line") << "long line" << cusNi
                                 << QStringList{"\"Skipped lines over 64 KB in [Dens.dat]: 1\""} << true;
    QTest::newRow("link to a table") << "link" << cusNi << QStringList() << true;
}

// Start-up always reaches the window, whatever "Dens.dat" is.
void TestDensTable::oddUserTables()
{
    QFETCH(QString, kind);
    QFETCH(QVector<QStringList>, added);
    QFETCH(QStringList, messages);
    QFETCH(bool, appendable);

    const QByteArray table("CuS\t8.96\tg/cm-3\nNi\t8.9\tg/cm-3\n");
    const QString name = QStringLiteral("Dens.dat");
    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(name));
    } else if (kind == QLatin1String("huge")) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(4) << 30));
    } else if (kind == QLatin1String("16 MB")) {
        // Blank lines up to exactly the largest size read, a row at the end.
        QByteArray bytes(16 * 1024 * 1024, '\n');
        bytes.replace(bytes.size() - 11, 11, "Zz 1 g/cm-3");
        QVERIFY(writeUserTable(bytes));
    } else if (kind == QLatin1String("64 K line")) {
        QVERIFY(writeUserTable(table + "Zz 1 " + QByteArray(64 * 1024 - 5, 'x') + '\n'));
    } else if (kind == QLatin1String("long line")) {
        QVERIFY(writeUserTable("CuS\t8.96\tg/cm-3\nZz 1 " + QByteArray(64 * 1024 - 4, 'x') + "\nNi\t8.9\tg/cm-3\n"));
    } else if (kind == QLatin1String("link")) {
        QFile f(QStringLiteral("real.dat"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(table) == table.size());
        QVERIFY(QFile::link(QStringLiteral("real.dat"), name));
    }
#ifdef Q_OS_UNIX
    else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo("Dens.dat", 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), name));
    }
#endif
    MessageCapture capture;
    DensTable loaded;
    QCOMPARE(loaded.rows, kShipped + added);
    QCOMPARE(capture.messages, messages);
    QCOMPARE(loaded.append(QStringLiteral("Cu3O7"), QStringLiteral("6.31")), appendable);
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
    table.append(QStringLiteral("CuS"), QStringLiteral("8.96"));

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


void TestDensTable::lookup_data()
{
    QTest::addColumn<QByteArray>("userTable");
    QTest::addColumn<QByteArray>("perUserTable");
    QTest::addColumn<QStringList>("appends"); // name, density, name, density ...
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("density"); // 0: nothing found
    QTest::addColumn<QString>("source");
    const QString shipped = QStringLiteral(":Dens0.dat"), user = QStringLiteral("Dens.dat");
    const QString perUser = DensTable::userTablePath();
    const QByteArray none;
    QTest::newRow("binder from xraylib's compounds") << none << none << QStringList() << "C12H22O11" << 1.5805 << shipped;
    QTest::newRow("oxide from xraylib's compounds") << none << none << QStringList() << "Fe2O3" << 5.2 << shipped;
    QTest::newRow("element's own density") << none << none << QStringList() << "Cu" << 8.96 << shipped;
    QTest::newRow("last shipped entry wins") << none << none << QStringList() << "Al" << 2.6989 << shipped;
    QTest::newRow("blanks around the name") << none << none << QStringList() << " BN " << 2.2 << shipped;
    QTest::newRow("unknown material") << none << none << QStringList() << "Pt5O11" << 0.0 << QString();
    QTest::newRow("user table over shipped") << QByteArray("Fe2O3\t5.24\tg/cm-3\nFe2O3\t5.1\tg/cm-3\n") << none
                                             << QStringList() << "Fe2O3" << 5.1 << user;
    QTest::newRow("unusable density skipped") << QByteArray("Cu\t-\tg/cm-3\n") << none << QStringList() << "Cu"
                                              << 8.96 << shipped;
    QTest::newRow("this run's entry first") << QByteArray("Pt5O11\t10\tg/cm-3\n") << QByteArray("Pt5O11\t12\tg/cm-3\n")
                                            << QStringList{"Pt5O11", "11.8"} << "Pt5O11" << 11.8 << user;
    // The last line of a table is the last record, though it repeats an
    // earlier line or a shipped one.
    QTest::newRow("density confirmed again")
        << QByteArray("Fe2O3\t5.24\tg/cm-3\nFe2O3\t5.1\tg/cm-3\nFe2O3\t5.24\tg/cm-3\n") << none << QStringList()
        << "Fe2O3" << 5.24 << user;
    QTest::newRow("shipped row recorded by the user") << QByteArray("Al\t2.7\tg/cm-3\n") << QByteArray("Al\t3\tg/cm-3\n")
                                                      << QStringList() << "Al" << 2.7 << user;
    QTest::newRow("per-user table over shipped") << none << QByteArray("Fe2O3\t5.3\tg/cm-3\nCu\t-\tg/cm-3\n")
                                                 << QStringList() << "Fe2O3" << 5.3 << perUser;
    QTest::newRow("unusable per-user density skipped") << none << QByteArray("Cu\t-\tg/cm-3\n") << QStringList()
                                                       << "Cu" << 8.96 << shipped;
    QTest::newRow("working directory over per-user table")
        << QByteArray("Fe2O3\t5.24\tg/cm-3\n") << QByteArray("Fe2O3\t5.3\tg/cm-3\n") << QStringList() << "Fe2O3"
        << 5.24 << user;
}

void TestDensTable::lookup()
{
    QFETCH(QByteArray, userTable);
    QFETCH(QByteArray, perUserTable);
    QFETCH(QStringList, appends);
    QFETCH(QString, name);
    QFETCH(double, density);
    QFETCH(QString, source);
    if (!userTable.isEmpty())
        QVERIFY(writeUserTable(userTable));
    if (!perUserTable.isEmpty())
        QVERIFY(writeUserTable(perUserTable, DensTable::userTablePath()));
    MessageCapture capture;
    DensTable table;
    for (int i = 0; i + 1 < appends.size(); i += 2)
        QVERIFY(table.append(appends[i], appends[i + 1]));
    double got = 0;
    QString from;
    QCOMPARE(table.lookup(name, got, from), density > 0);
    QCOMPARE(got, density);
    QCOMPARE(from, source);
}

// Tests write the per-user table in their own temporary home, never the user's.
void TestDensTable::perUserTableInTheTestsHome()
{
    const QString path = DensTable::userTablePath();
    QVERIFY2(path.startsWith(QDir::tempPath() + QStringLiteral("/norvex-test-home-")), qPrintable(path));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Dens.dat"));
}

// A density confirmed in one folder is found when the program starts in
// another; the working directory's tables stay each folder's own.
void TestDensTable::typedDensityFoundInAnotherFolder()
{
    {
        DensTable first;
        QVERIFY(first.append(QStringLiteral("Pt5O11"), QStringLiteral("11.8")));
    }
    QCOMPARE(userTableBytes(), QByteArray("Pt5O11\t11.8\tg/cm-3\n"));

    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    MessageCapture capture;
    DensTable next;
    double density = 0;
    QString source;
    QVERIFY(next.lookup(QStringLiteral("Pt5O11"), density, source));
    QCOMPARE(density, 11.8);
    QCOMPARE(source, DensTable::userTablePath());
    QCOMPARE(next.rows, kShipped);
    QCOMPARE(capture.messages, QStringList{kCannotOpenUserTable});
    QVERIFY(!QFile::exists(QStringLiteral("Dens.dat")));
}

// Working in the data folder, the two user tables are one file: each entry
// is written once.
void TestDensTable::startedInTheDataFolder()
{
    const QString folder = QFileInfo(DensTable::userTablePath()).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir::setCurrent(folder));
    {
        DensTable first;
        QVERIFY(first.append(QStringLiteral("Pt5O11"), QStringLiteral("11.8")));
    }
    DensTable next;
    QVERIFY(next.append(QStringLiteral("NiO"), QStringLiteral("6.67")));
    QCOMPARE(perUserTableBytes(), QByteArray("Pt5O11\t11.8\tg/cm-3\nNiO\t6.67\tg/cm-3\n"));
    double density = 0;
    QString source;
    QVERIFY(next.lookup(QStringLiteral("Pt5O11"), density, source));
    QCOMPARE(source, QStringLiteral("Dens.dat"));
}

// A per-user table that cannot be written is named; the working directory's
// still gets the entry, and this run finds it.
void TestDensTable::failingPerUserTableIsNamed()
{
    QVERIFY(QDir().mkpath(DensTable::userTablePath())); // a folder in its place
    MessageCapture capture;
    DensTable table;
    QVERIFY(!table.append(QStringLiteral("Pt5O11"), QStringLiteral("11.8")));
    QCOMPARE(table.appendFailedTable(), QDir::toNativeSeparators(DensTable::userTablePath()));
    QCOMPARE(table.appendFailure(), QStringLiteral("not a regular file"));
    QCOMPARE(userTableBytes(), QByteArray("Pt5O11\t11.8\tg/cm-3\n"));
    double density = 0;
    QString source;
    QVERIFY(table.lookup(QStringLiteral("Pt5O11"), density, source));
    QCOMPARE(density, 11.8);
    const QString cannotOpenPerUser = "\"Can't open [" + DensTable::userTablePath() + "]\"";
    QCOMPARE(capture.messages, (QStringList{kCannotOpenUserTable, cannotOpenPerUser, cannotOpenPerUser}));

    // Both failing: the working directory's is the one named.
    QVERIFY(QFile::remove(QStringLiteral("Dens.dat")) && QDir().mkdir(QStringLiteral("Dens.dat")));
    QVERIFY(!table.append(QStringLiteral("Cs2ZrCl6"), QStringLiteral("3.3")));
    QCOMPARE(table.appendFailedTable(), QStringLiteral("Dens.dat"));
    QVERIFY(!table.lookup(QStringLiteral("Cs2ZrCl6"), density, source)); // recorded nowhere
}

QTEST_GUILESS_MAIN(TestDensTable)
#include "test_denstable.moc"
