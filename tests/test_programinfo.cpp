// What the programs say about themselves: --version names this build's
// version and the xraylib release its data was generated from, with no
// display; the man pages say word for word what --help says; norvex-calc's
// help names every key it outputs; Help > About shows the versions.
#include "app/mainwindow.h"
#include "app/programinfo.h"
#include "refdata/resources.h"
#include "modaldialogs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

class TestProgramInfo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void versionWithoutDisplay_data();
    void versionWithoutDisplay();
    void helpWithoutDisplay_data();
    void helpWithoutDisplay();
    void manPageSaysWhatHelpSays_data();
    void manPageSaysWhatHelpSays();
    void calcHelpNamesEveryOutputKey();
    void aboutBox();
};

namespace {
struct Run {
    int status = -1;
    QByteArray out, err;
};

// Runs a program as from a console without any display.
Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The xraylib release the committed data says it comes from.
QString committedXraylib()
{
    QFile f(QStringLiteral(NORVEX_RESOURCES "/DataVersion.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression line(QStringLiteral("^xraylib (\\d+\\.\\d+(\\.\\d+)?)\n$"));
    return line.match(text).captured(1);
}

// The words of a man page's text from DESCRIPTION on, without its requests'
// names, font changes and escapes, and without SEE ALSO, which --help lacks.
QStringList manWords(const QString &page)
{
    QStringList words;
    bool inBody = false;
    for (QString line : page.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(".SH "))) {
            const QString title = line.mid(4);
            if (title == QLatin1String("SEE ALSO"))
                break;
            inBody = inBody || title == QLatin1String("DESCRIPTION");
            if (title == QLatin1String("DESCRIPTION"))
                continue;
        } else if (line.startsWith(QLatin1Char('.'))) {
            continue;
        }
        if (!inBody)
            continue;
        if (line.startsWith(QLatin1String(".SH ")))
            line = line.mid(4);
        line.remove(QRegularExpression(QStringLiteral("\\\\f[BIR]")));
        line.replace(QLatin1String("\\-"), QLatin1String("-"));
        line.replace(QLatin1String("\\&"), QString());
        line.replace(QLatin1String("\\e"), QLatin1String("\\"));
        words << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return words;
}

// Words compared as the page shows them: section titles are upper case and
// lose their colon.
QStringList comparable(const QStringList &words)
{
    QStringList out;
    for (QString w : words) {
        if (w.endsWith(QLatin1Char(':')))
            w.chop(1);
        out << w.toLower();
    }
    return out;
}

QStringList helpOptions(const QString &help)
{
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-zA-Z][\\w-]*"));
    QStringList options;
    for (auto it = option.globalMatch(help); it.hasNext();)
        options << it.next().captured(0);
    options.removeDuplicates();
    return options;
}
} // namespace

void TestProgramInfo::initTestCase()
{
    initNorvexResources();
    QVERIFY2(!committedXraylib().isEmpty(), "resources/DataVersion.txt must read \"xraylib X.Y.Z\"");
}

void TestProgramInfo::versionWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::newRow("norvex") << QStringLiteral(NORVEX_PROGRAM) << "norvex";
    QTest::newRow("norvex-calc") << QStringLiteral(NORVEX_CALC) << "norvex-calc";
}

void TestProgramInfo::versionWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    const Run r = run(program, {QStringLiteral("--version")});
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QCOMPARE(r.status, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("%1 %2\nReference data generated from xraylib %3\n")
                                           .arg(name, QStringLiteral(NORVEX_EXPECTED_VERSION), committedXraylib()));
    QCOMPARE(norvexVersion(), QStringLiteral(NORVEX_EXPECTED_VERSION));
}

void TestProgramInfo::helpWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("usage"); // empty: norvex-calc's, which test_samplefile_calc reads
    QTest::newRow("norvex --help") << QStringLiteral(NORVEX_PROGRAM) << QStringList{"--help"} << windowUsage();
    QTest::newRow("norvex -h after a language") << QStringLiteral(NORVEX_PROGRAM) << QStringList{"-e", "-h"}
                                                << windowUsage();
    QTest::newRow("norvex-calc --help") << QStringLiteral(NORVEX_CALC) << QStringList{"--help"} << QString();
}

void TestProgramInfo::helpWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, usage);
    const Run r = run(program, args);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith("Usage: norvex"));
    if (!usage.isEmpty())
        QCOMPARE(QString::fromUtf8(r.out), usage);
}

void TestProgramInfo::manPageSaysWhatHelpSays_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("sections"); // what a reader of the page looks for
    QTest::newRow("norvex") << QStringLiteral(NORVEX_PROGRAM) << "norvex"
                            << QStringList{"OPTIONS", "FILES", "EXIT STATUS", "SEE ALSO"};
    QTest::newRow("norvex-calc") << QStringLiteral(NORVEX_CALC) << "norvex-calc"
                                 << QStringList{"SAMPLE INPUTS", "OUTPUT", "OUTPUT KEYS", "EXIT STATUS",
                                                "EXAMPLES", "SEE ALSO"};
}

void TestProgramInfo::manPageSaysWhatHelpSays()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QStringList, sections);
    QFile file(QStringLiteral(NORVEX_MANPAGES "/%1.1").arg(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString page = QString::fromUtf8(file.readAll());
    const QString help = QString::fromUtf8(run(program, {QStringLiteral("--help")}).out);
    QVERIFY(help.startsWith(QStringLiteral("Usage: %1 ").arg(name)));

    QVERIFY2(page.startsWith(QStringLiteral(".TH %1 1 \"\" \"Norvex %2\"")
                                 .arg(name.toUpper(), QStringLiteral(NORVEX_EXPECTED_VERSION))),
             qPrintable(page.left(80)));
    for (const QString &s : sections)
        QVERIFY2(page.contains(QStringLiteral("\n.SH ") + s + QLatin1Char('\n')), qPrintable(s));
    // Every word of the help after its usage line, in its order.
    const QStringList helpWords = comparable(help.section(QLatin1Char('\n'), 1).split(
        QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
    const QStringList pageWords = comparable(manWords(page));
    QCOMPARE(pageWords, helpWords);
    // Options are written as typed, not with typographic dashes.
    const QStringList options = helpOptions(help);
    QVERIFY(options.contains(QStringLiteral("--version")) && options.contains(QStringLiteral("--help")));
    for (const QString &option : options) {
        QString escaped = option;
        escaped.replace(QLatin1String("-"), QLatin1String("\\-"));
        QVERIFY2(page.contains(escaped), qPrintable(option));
    }
}

// Every key of a JSON result is explained under "Output keys".
void TestProgramInfo::calcHelpNamesEveryOutputKey()
{
    const QString help = QString::fromUtf8(run(QStringLiteral(NORVEX_CALC), {QStringLiteral("--help")}).out);
    const int from = help.indexOf(QLatin1String("\nOutput keys:\n"));
    const int to = help.indexOf(QLatin1String("\nExit status:\n"));
    QVERIFY(from > 0 && to > from);
    const QString keysPart = help.mid(from, to - from);

    const Run r = run(QStringLiteral(NORVEX_CALC),
                      {"--json", "--lines", "--target", "Fe2O3", "--mol-percent", "5", "--thickness", "1"});
    QCOMPARE(r.status, 0);
    const QJsonObject sample = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    const QJsonArray lines = sample.value(QLatin1String("lines")).toArray();
    QVERIFY(sample.size() > 20 && !lines.isEmpty());
    QStringList keys = sample.keys() + lines.at(0).toObject().keys();
    for (const QString &key : keys)
        QVERIFY2(keysPart.contains(QRegularExpression(QStringLiteral("(?<![\\w])%1(?![\\w])").arg(key))),
                 qPrintable(key));
}

void TestProgramInfo::aboutBox()
{
    MainWindow w;
    const QList<QAction *> menus = w.menuBar()->actions();
    QMenu *help = menus.last()->menu();
    QVERIFY(help);
    QCOMPARE(help->objectName(), QStringLiteral("menuHelp"));
    QCOMPARE(help->title(), QStringLiteral("&Help"));
    auto *about = help->findChild<QAction *>(QStringLiteral("actionAbout"));
    QVERIFY(about);
    QString title, text;
    whenShown([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    about->trigger();
    QCOMPARE(title, QStringLiteral("About Norvex"));
    for (const QString &said : {QStringLiteral("Norvex ") + QStringLiteral(NORVEX_EXPECTED_VERSION),
                                QStringLiteral("xraylib ") + committedXraylib(), QStringLiteral(QT_VERSION_STR)})
        QVERIFY2(text.contains(said), qPrintable(text));

    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    qApp->installTranslator(&ja);
    MainWindow japanese;
    qApp->removeTranslator(&ja);
    QCOMPARE(japanese.findChild<QMenu *>(QStringLiteral("menuHelp"))->title(), QStringLiteral("ヘルプ(&H)"));
}

QTEST_MAIN(TestProgramInfo)
#include "test_programinfo.moc"
