// norvex-calc's option table: each option is in the help as an item, the
// parser takes it as the help says (a value or none), and each key it sets
// is a sample file's. The README lists the report's keys as the help does.
#include "document/samplefile.h"
#include "calc/calccommand.h"
#include "calc/calcoptions.h"
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QtTest>

class TestCalcOptions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyOptionInTheHelp();
    void parserTakesWhatTheHelpSays();
    void readmeListsTheKeys();

private:
    // The options the help lists, as its items show them ("--peak, --integrated").
    QStringList helpOptions()
    {
        QStringList options;
        static const QRegularExpression item(QStringLiteral("^  (-[^ ,\\n]+(?:, -[^ ,\\n]+)*)"),
                                             QRegularExpression::MultilineOption);
        for (auto it = item.globalMatch(calcUsage()); it.hasNext();)
            options += it.next().captured(1).split(QStringLiteral(", "));
        return options;
    }
    int run(const QStringList &args, QString &err)
    {
        QString out;
        QTextStream o(&out), e(&err);
        const int status = runCalcCommand(args, db, o, e);
        e.flush();
        return status;
    }

    XrayDatabase db;
};

void TestCalcOptions::initTestCase()
{
    initNorvexResources();
    db.load();
}

void TestCalcOptions::everyOptionInTheHelp()
{
    const QStringList listed = helpOptions();
    QVERIFY(listed.contains(QStringLiteral("--target")) && listed.contains(QStringLiteral("--version")));
    for (const QString &option : listed)
        QVERIFY2(findCalcOption(option), qPrintable(option));
}

void TestCalcOptions::parserTakesWhatTheHelpSays()
{
    for (const QString &option : helpOptions()) {
        const CalcOption *o = findCalcOption(option);
        QVERIFY2(o, qPrintable(option));
        if (o->does == OptionDoes::Set || o->does == OptionDoes::Flag)
            QVERIFY2(sampleKeys().contains(QLatin1String(o->key)), o->key);
        if (o->does == OptionDoes::Help || o->does == OptionDoes::Version)
            continue;
        QString err;
        if (o->value) {
            // The last word wants its value.
            QCOMPARE(run({option}, err), 2);
            QCOMPARE(err, QStringLiteral("norvex-calc: %1 needs a value\n").arg(option));
        } else {
            QCOMPARE(run({QStringLiteral("--target"), QStringLiteral("Fe2O3"), option}, err), 0);
            QVERIFY2(err.isEmpty(), qPrintable(option + QStringLiteral(": ") + err));
        }
    }
}

void TestCalcOptions::readmeListsTheKeys()
{
    QFile f(QStringLiteral(NORVEX_SOURCE_DIR "/README.md"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(f.readAll());
    const int begin = readme.indexOf(QLatin1String("<!-- report keys"));
    const int from = readme.indexOf(QLatin1String("```text\n"), begin) + 8;
    const int to = readme.indexOf(QLatin1String("```\n<!-- end of report keys -->"), from);
    QVERIFY(begin > 0 && from > begin && to > from);
    QCOMPARE(readme.mid(from, to - from), reportKeyList());
}

QTEST_MAIN(TestCalcOptions)
#include "test_calcoptions.moc"
