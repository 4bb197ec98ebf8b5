#include "app/language.h"
#include "absorption/numbertext.h"
#include "absorption/samplecalculator.h"
#include "chambers/gasmixture.h"
#include "document/samplefile.h"
#include "refdata/savefile.h"
#include "refdata/xraydatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void decision_data();
    void decision();
    void missingCatalogueLeavesEnglish();
    void physicsMessagesInJapanese();
};

void TestLanguage::decision_data()
{
    QTest::addColumn<QStringList>("args"); // argument 0 first; empty means argc 0
    QTest::addColumn<bool>("japanese");

    const QString plain = QStringLiteral("/usr/bin/norvex");
    QTest::newRow("no arguments") << QStringList{plain} << true;
    QTest::newRow("argc 0") << QStringList{} << true;
    QTest::newRow("-e") << QStringList{plain, "-e"} << false;
    QTest::newRow("-j") << QStringList{plain, "-j"} << true;
    QTest::newRow("-j then -e") << QStringList{plain, "-j", "-e"} << false;
    QTest::newRow("-e then -j") << QStringList{plain, "-e", "-j"} << true;
    QTest::newRow("-e among other words") << QStringList{plain, "file.dat", "-e", "-x"} << false;
    QTest::newRow("capital E") << QStringList{plain, "-E"} << true;
    QTest::newRow("capital J after -e") << QStringList{plain, "-e", "-J"} << false;
    QTest::newRow("longer word -en") << QStringList{plain, "-en"} << true;
    QTest::newRow("longer word -english") << QStringList{plain, "-english"} << true;
    QTest::newRow("-e with trailing space") << QStringList{plain, "-e "} << true;
    QTest::newRow("longer word -ja after -e") << QStringList{plain, "-e", "-ja"} << false;
    QTest::newRow("empty word") << QStringList{plain, ""} << true;
    QTest::newRow("-e as argument 0 is no option") << QStringList{"-e"} << true;

    QTest::newRow("marker in file name") << QStringList{"C:\\Tools\\Norvexe.exe"} << false;
    QTest::newRow("marker inside file name") << QStringList{"/opt/xNorvexe2"} << false;
    QTest::newRow("marker in directory only") << QStringList{"/opt/Norvexe/bin/norvex"} << false;
    QTest::newRow("marker with -j") << QStringList{"/opt/Norvexe", "-j"} << false;
    QTest::newRow("marker with -e then -j") << QStringList{"Norvexe", "-e", "-j"} << false;
    QTest::newRow("marker in lower case") << QStringList{"/usr/bin/norvexe"} << true;
    QTest::newRow("marker in upper case") << QStringList{"/usr/bin/NORVEXE"} << true;
    QTest::newRow("marker in other case with -e") << QStringList{"NorVexe", "-e"} << false;
    QTest::newRow("program name without the e") << QStringList{"/usr/bin/Norvex"} << true;
    QTest::newRow("marker in a later argument") << QStringList{plain, "Norvexe"} << true;
}

void TestLanguage::decision()
{
    QFETCH(QStringList, args);
    QFETCH(bool, japanese);

    std::vector<QByteArray> words;
    for (const QString &a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<const char *> argv;
    for (const QByteArray &w : words)
        argv.push_back(w.constData());
    argv.push_back(nullptr); // argv[argc] is null, as in a real main()

    QCOMPARE(japaneseWanted(int(words.size()), argv.data()), japanese);
}

// The resources of the static library are not registered in this executable,
// so the catalogue is absent; a translator that failed to load is installed
// the way start-up does it and must leave the English source texts.
void TestLanguage::missingCatalogueLeavesEnglish()
{
    QVERIFY(!QFile::exists(QStringLiteral(":Norvex_ja_JP.qm")));

    QTranslator translator;
    QVERIFY(!translator.load(QStringLiteral(":Norvex_ja_JP"),
                             QCoreApplication::applicationDirPath()));
    QCoreApplication::installTranslator(&translator);
    const QString text = QCoreApplication::translate("MainWindow", "Save Spectrum");
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(text, QStringLiteral("Save Spectrum"));
}

// Every layer's messages have their own context in the catalogue; the
// Japanese window shows them in Japanese, not in English.
void TestLanguage::physicsMessagesInJapanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(NORVEX_QM)));
    QCoreApplication::installTranslator(&ja);
    const auto removed = qScopeGuard([&] { QCoreApplication::removeTranslator(&ja); });
    GasMixture gas;
    QString gasError;
    QVERIFY(!parseGasMixture(QStringLiteral("Q2:1"), gas, gasError));
    XrayDatabase db; // empty: the sample has no target
    const std::pair<const char *, QString> said[] = {
        {"reference data", fileErrorText(EACCES, QString())},
        {"absorption", ambiguousNumber(QStringLiteral("1,500"))},
        {"absorption", SampleCalculator(db).wantedMuTProblem(1)},
        {"chambers", gasError},
        {"sample file", typedRangeProblem(QStringLiteral("diameter_mm"), 0)},
    };
    for (const auto &[layer, text] : said) {
        const bool japanese = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
        QVERIFY2(japanese, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(layer), text)));
    }
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "test_language.moc"
