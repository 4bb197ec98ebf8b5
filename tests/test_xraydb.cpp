#include "refdata/xraydatabase.h"

#include "messagecapture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(ElementRecord)

namespace {

// One table row: the named columns get their text, every other column up to
// `width` gets `fill`.
QByteArray row(int width, const QMap<int, QByteArray> &cells, const QByteArray &fill = "=")
{
    QByteArrayList fields;
    for (int c = 0; c < width; ++c)
        fields << cells.value(c, fill);
    return fields.join(',');
}

QByteArray schemaRow(int width, QMap<int, QByteArray> cells)
{
    cells.insert(0, "#");
    cells.insert(1, "IDLINE");
    return row(width, cells, "#");
}

QByteArray lines(const QByteArrayList &rows, const QByteArray &end = "\n")
{
    return rows.join(end) + end;
}

// A record as text lines, numbers at full precision, so a mismatch shows the
// field that differs.
QStringList describe(const ElementRecord &r)
{
    auto num = [](double v) { return QString::number(v, 'g', 17); };
    QStringList out;
    out << QStringLiteral("symbol [%1] Z %2 weight %3")
               .arg(r.symbol)
               .arg(r.atomicNumber)
               .arg(num(r.atomicWeight));
    for (int k = 0; k < kEdgeCount; ++k)
        out << QStringLiteral("edge %1: E %2 C %3 D %4")
                   .arg(k)
                   .arg(num(r.edgeEnergy[k]), num(r.coefC[k]), num(r.coefD[k]));
    QStringList main;
    for (double e : r.mainLineEnergy)
        main << num(e);
    out << QStringLiteral("main lines: ") + main.join(' ');
    for (int p = 0; p < kShellSlots; ++p) {
        out << QStringLiteral("slot %1: yield [%2] %3")
                   .arg(p)
                   .arg(r.yieldByShell[p].shell, num(r.yieldByShell[p].value));
        for (const EmissionLine &l : r.linesByShell[p])
            out << QStringLiteral("slot %1: line [%2] [%3] %4 %5")
                       .arg(p)
                       .arg(l.name, l.shell, num(l.energy), num(l.rate));
    }
    return out;
}

ElementRecord identity(const QString &symbol, int z, double weight)
{
    ElementRecord r;
    r.symbol = symbol;
    r.atomicNumber = z;
    r.atomicWeight = weight;
    return r;
}

// --- The fixture used by the full-record tests -----------------------------

constexpr int kFullWidth = 51;

// Edges and yields of all four shells, one or two lines per shell, and an M
// line that has no slot. The last column holds a stored value, so a line end
// left in the row would show.
QByteArray fullSchema()
{
    return schemaRow(kFullWidth,
                     {{3, "AE-K"},         {7, "AE-L1"},        {11, "AE-L2"},
                      {15, "AE-L3"},       {35, "w-K"},         {36, "w-L1"},
                      {37, "w-L2"},        {38, "w-L3"},        {39, "E-M-Ma"},
                      {40, "Rate-M-Ma"},   {41, "E-K-Ka2"},     {42, "Rate-K-Ka2"},
                      {43, "E-K-Ka1"},     {44, "Rate-K-Ka1"},  {45, "E-L1-Lb3"},
                      {46, "Rate-L1-Lb3"}, {47, "E-L2-Lb1"},    {48, "Rate-L2-Lb1"},
                      {49, "E-L3-La1"},    {50, "Rate-L3-La1"}});
}

QByteArray ironRow()
{
    return row(kFullWidth,
               {{0, "Fe"},        {1, "26"},         {2, "55.847"},       {3, "7.11326288"},
                {4, "1.743"},     {5, "126"},        {6, "27.2"},         {7, "0.849"},
                {8, "14.6035538"}, {9, "9.95"},      {10, "0.433"},       {11, "0.722"},
                {12, "17.172323"}, {15, "0.709"},    {16, "17.4871893"},  {23, "Fe"},
                {24, "26"},       {25, "6390.8"},    {26, "6403.8"},      {27, "7058"},
                {28, "0"},        {29, "0"},         {30, "0"},           {31, "0"},
                {32, "7113"},     {33, "709"},       {34, "722"},         {35, "0.34"},
                {36, "1.00E-03"}, {37, "6.30E-03"},  {38, "6.30E-03"},    {39, "705.0"},
                {40, "1"},        {41, "6392.1"},    {42, "0.294023"},    {43, "6405.2"},
                {44, "0.580277"}, {45, "791.9"},     {46, "0.586166"},    {47, "717.9"},
                {48, "0.925737"}, {49, "704.8"},     {50, "0.811679"}});
}

ElementRecord expectedIron()
{
    ElementRecord r = identity(QStringLiteral("Fe"), 26, 55.847);
    r.edgeEnergy = {{7.11326288, 0.849, 0.722, 0.709, -1}};
    r.coefC = {{126, 9.95, -1, -1, -1}};
    r.coefD = {{27.2, 0.433, -1, -1, -1}};
    r.mainLineEnergy = {{6390.8 / 1000, 6403.8 / 1000, 7058.0 / 1000, 0, 0, 0, 0}};
    r.yieldByShell[0] = {QStringLiteral("K"), 0.34};
    r.yieldByShell[1] = {QStringLiteral("L1"), 1.00E-03};
    r.yieldByShell[2] = {QStringLiteral("L2"), 6.30E-03};
    r.yieldByShell[3] = {QStringLiteral("L3"), 6.30E-03};
    r.linesByShell[0] = {{"Ka2", "K", 6392.1 / 1000, 0.294023}, {"Ka1", "K", 6405.2 / 1000, 0.580277}};
    r.linesByShell[1] = {{"Lb3", "L1", 791.9 / 1000, 0.586166}};
    r.linesByShell[2] = {{"Lb1", "L2", 717.9 / 1000, 0.925737}};
    r.linesByShell[3] = {{"La1", "L3", 704.8 / 1000, 0.811679}};
    return r;
}

template <typename Map>
QList<typename Map::key_type> keys(const Map &m)
{
    QList<typename Map::key_type> out;
    for (const auto &entry : m)
        out << entry.first;
    return out;
}

} // namespace

class TestXrayDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void fullRecord_data();
    void fullRecord();
    void rowKinds();
    void rulerHeaderAndRemarkRows();
    void absentCells_data();
    void absentCells();
    void rowLength_data();
    void rowLength();
    void whitespaceAndQuotes();

    void duplicateDefinitions();
    void definitionForms_data();
    void definitionForms();
    void shellsOutsideTheList();
    void lineNeedsBothValues_data();
    void lineNeedsBothValues();
    void lineOrderAndSlots();
    void rowsAboveTheSchema();
    void repeatedSymbolReplacesWholeRecord();

    void lookups_data();
    void lookups();
    void lookupByAtomicNumber();
    void referencesSurviveNewKeys();

    void massAbsorption_data();
    void massAbsorption();
    void massAbsorptionOfIronAt8keV();
    void preciseColumns_data();
    void preciseColumns();
    void preciseCurveEvaluation();
    void vacancyTransfers();
    void cascadeOfVacancies();

    void garbageLoads();
    void veryLongLines();
    void unreadablePath();
    void missingResourceEndsProcess();

private:
    // Writes `content` to a new file and loads it; messages go to `messages`.
    bool load(XrayDatabase &db, const QByteArray &content, QStringList *messages = nullptr);

    QTemporaryDir dir;
    int fileCount = 0;
};

void TestXrayDb::initTestCase()
{
    QVERIFY(dir.isValid());
}

bool TestXrayDb::load(XrayDatabase &db, const QByteArray &content, QStringList *messages)
{
    const QString path = dir.filePath(QStringLiteral("table%1.txt").arg(++fileCount));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return false;
    f.close();
    MessageCapture capture;
    const bool ok = db.loadFrom(path);
    if (messages)
        *messages = capture.messages;
    return ok;
}

// --- Rows and fields --------------------------------------------------------

void TestXrayDb::fullRecord_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArrayList rows{fullSchema(), ironRow()};
    QTest::newRow("LF") << lines(rows, "\n");
    QTest::newRow("CR LF") << lines(rows, "\r\n");
    QTest::newRow("mixed") << fullSchema() + "\r\n" + ironRow() + "\n";
    QTest::newRow("no final line end") << fullSchema() + "\r\n" + ironRow();
}

void TestXrayDb::fullRecord()
{
    QFETCH(QByteArray, content);
    XrayDatabase db;
    QStringList messages;
    QVERIFY(load(db, content, &messages));
    QCOMPARE(messages, QStringList());

    QCOMPARE(describe(db.elementsBySymbol["Fe"]), describe(expectedIron()));
    QCOMPARE(describe(db.elementsByZ[26]), describe(expectedIron()));
    QCOMPARE(db.elementsBySymbol.size(), size_t(1));
    QCOMPARE(db.elementsByZ.size(), size_t(1));
    QCOMPARE(db.shellNames, (QStringList{"K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5"}));
}

void TestXrayDb::rowKinds()
{
    const QByteArray content = lines({
        "Fe,26",                   // two fields
        "Co,27,58.933",            // identity only
        "#,28,58.69",              // comment
        ",29,63.546",              // empty first field
        "  ,30,65.38",             // empty once trimmed
        "# ,31,69.72",             // "#" once the separator takes the space
        "#,IDLINE",                // schema keyword but only two fields
        "#,NOTIDLINE,bogus",       // comment that would complain as a schema
        "#,idline,bogus",          // keyword is case-sensitive
        "##,32,72.6",              // not exactly "#": an element row
        "X,IDLINE,bogus",          // element rows are recognised first
        "",                        // blank
        "   ",                     // blank once trimmed
        ",,",                      // three empty fields
    });
    XrayDatabase db;
    QStringList messages;
    QVERIFY(load(db, content, &messages));
    QCOMPARE(messages, QStringList());

    QCOMPARE(keys(db.elementsBySymbol), (QList<QString>{"##", "Co", "X"}));
    QCOMPARE(keys(db.elementsByZ), (QList<int>{0, 27, 32}));
    QCOMPARE(describe(db.elementsBySymbol["Co"]), describe(identity("Co", 27, 58.933)));
    QCOMPARE(db.elementsByZ[0].symbol, QStringLiteral("X"));
}

// The shipped table opens with a ruler of column numbers and a header row,
// and closes with a remark row; all three are read as element rows.
void TestXrayDb::rulerHeaderAndRemarkRows()
{
    QByteArrayList ruler, header;
    for (int c = 0; c < kFullWidth; ++c) {
        ruler << QByteArray::number(c);
        header << "#col" + QByteArray::number(c);
    }
    const QByteArray content = lines({ruler.join(','), fullSchema(), header.join(','),
                                      "H,1,1.00794", ironRow(),
                                      "#remark" + QByteArray(kFullWidth - 1, ',')});
    XrayDatabase db;
    QStringList messages;
    QVERIFY(load(db, content, &messages));
    QCOMPARE(messages, QStringList());

    const ElementRecord &rulerRec = db.elementsBySymbol["0"];
    QCOMPARE(rulerRec.atomicNumber, 1);
    QCOMPARE(rulerRec.atomicWeight, 2.0);
    QCOMPARE(rulerRec.edgeEnergy[4], 19.0);
    QCOMPARE(rulerRec.coefD[4], 22.0);
    QCOMPARE(rulerRec.mainLineEnergy[6], 31 / 1000.0);
    QCOMPARE(db.elementsByZ[1].symbol, QStringLiteral("H"));

    // Words and empty cells: weight 0 (no absent rule for it), edges absent.
    ElementRecord remark = identity("#remark", 0, 0);
    QCOMPARE(describe(db.elementsBySymbol["#remark"]), describe(remark));
    QCOMPARE(describe(db.elementsByZ[0]), describe(remark));
    ElementRecord head = identity("#col0", 0, 0);
    QCOMPARE(describe(db.elementsBySymbol["#col0"]), describe(head));
    QCOMPARE(describe(db.elementsBySymbol["Fe"]), describe(expectedIron()));
}

void TestXrayDb::absentCells_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<double>("regionValue"); // edge energy, C and D
    QTest::addColumn<double>("lineValue");   // principal line, keV

    QTest::newRow("=") << QByteArray("=") << -1.0 << 0.0;
    QTest::newRow("0") << QByteArray("0") << -1.0 << 0.0;
    QTest::newRow("0.0E+00") << QByteArray("0.0E+00") << -1.0 << 0.0;
    QTest::newRow("empty") << QByteArray("") << -1.0 << 0.0;
    QTest::newRow("word") << QByteArray("abc") << -1.0 << 0.0;
    QTest::newRow("number then text") << QByteArray("7.1keV") << -1.0 << 0.0;
    QTest::newRow("inf") << QByteArray("inf") << -1.0 << 0.0;
    QTest::newRow("nan") << QByteArray("nan") << -1.0 << 0.0;
    QTest::newRow("overflow") << QByteArray("1e999") << -1.0 << 0.0;
    QTest::newRow("hex") << QByteArray("0x10") << -1.0 << 0.0;
    QTest::newRow("decimal") << QByteArray("7.5") << 7.5 << 7.5 / 1000;
    QTest::newRow("exponent") << QByteArray("1.70E-03") << 1.70E-03 << 1.70E-03 / 1000;
    QTest::newRow("plus sign") << QByteArray("+3") << 3.0 << 3.0 / 1000;
    QTest::newRow("negative stays") << QByteArray("-2.5") << -2.5 << -2.5 / 1000;
}

// The same cell in first and last region columns and in the first and last
// principal-line columns; the last one ends the row, so an empty cell there
// is a trailing comma.
void TestXrayDb::absentCells()
{
    QFETCH(QByteArray, cell);
    QFETCH(double, regionValue);
    QFETCH(double, lineValue);

    const QByteArray r = row(32, {{0, "Xx"}, {1, "5"}, {2, "10.8"}, {3, cell}, {5, cell},
                                  {6, cell}, {19, cell}, {21, cell}, {22, cell}, {25, cell},
                                  {31, cell}});
    XrayDatabase db;
    QVERIFY(load(db, r + "\n"));
    const ElementRecord &x = db.elementsBySymbol["Xx"];
    for (int k : {0, 4}) {
        QCOMPARE(x.edgeEnergy[k], regionValue);
        QCOMPARE(x.coefC[k], regionValue);
        QCOMPARE(x.coefD[k], regionValue);
    }
    QCOMPARE(x.mainLineEnergy[0], lineValue);
    QCOMPARE(x.mainLineEnergy[6], lineValue);
    // "=" in the cells in between
    QCOMPARE(x.edgeEnergy[1], -1.0);
    QCOMPARE(x.mainLineEnergy[1], 0.0);
}

void TestXrayDb::rowLength_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("regionsRead"); // a region needs its D column
    QTest::addColumn<int>("linesRead");

    QTest::newRow("3") << 3 << 0 << 0;
    QTest::newRow("6: K edge and C but no D") << 6 << 0 << 0;
    QTest::newRow("7") << 7 << 1 << 0;
    QTest::newRow("10: LI edge and C but no D") << 10 << 1 << 0;
    QTest::newRow("11") << 11 << 2 << 0;
    QTest::newRow("22") << 22 << 4 << 0;
    QTest::newRow("23") << 23 << 5 << 0;
    QTest::newRow("25") << 25 << 5 << 0;
    QTest::newRow("26") << 26 << 5 << 1;
    QTest::newRow("31") << 31 << 5 << 6;
    QTest::newRow("32") << 32 << 5 << 7;
    QTest::newRow("40") << 40 << 5 << 7;
}

void TestXrayDb::rowLength()
{
    QFETCH(int, fields);
    QFETCH(int, regionsRead);
    QFETCH(int, linesRead);

    // Column c holds c + 1, so every value shows where it was read from.
    QMap<int, QByteArray> cells{{0, "Xx"}, {1, "5"}};
    for (int c = 2; c < fields; ++c)
        cells.insert(c, QByteArray::number(c + 1));
    XrayDatabase db;
    QVERIFY(load(db, row(fields, cells) + "\n"));
    const ElementRecord &x = db.elementsBySymbol["Xx"];

    QCOMPARE(x.atomicWeight, 3.0);
    for (int k = 0; k < kEdgeCount; ++k) {
        const bool read = k < regionsRead;
        QCOMPARE(x.edgeEnergy[k], read ? 4.0 + 4 * k : -1.0);
        QCOMPARE(x.coefC[k], read ? 6.0 + 4 * k : -1.0);
        QCOMPARE(x.coefD[k], read ? 7.0 + 4 * k : -1.0);
    }
    for (int j = 0; j < kMainLineCount; ++j)
        QCOMPARE(x.mainLineEnergy[j], j < linesRead ? (26.0 + j) / 1000 : 0.0);
}

void TestXrayDb::whitespaceAndQuotes()
{
    const QByteArray content = lines({
        "  Co \t ,  27 ,\t58.933 ,  7.7 ,x,  0.5 ,\t0.25\t ",
        "Ni  x\t\ty ,28,58.69",
        "\"Fe,26\",55.847",
        "#,IDLINE,\"E-K-Ka1,Rate-K-Ka1\"",
    });
    XrayDatabase db;
    QStringList messages;
    QVERIFY(load(db, content, &messages));

    const ElementRecord &co = db.elementsBySymbol["Co"];
    QCOMPARE(co.atomicNumber, 27);
    QCOMPARE(co.atomicWeight, 58.933);
    QCOMPARE(co.edgeEnergy[0], 7.7);
    QCOMPARE(co.coefC[0], 0.5);
    QCOMPARE(co.coefD[0], 0.25);
    QCOMPARE(db.elementsByZ[28].symbol, QStringLiteral("Ni x y"));

    // No quoting: the quote stays in the symbol, and 26" is no integer.
    QCOMPARE(keys(db.elementsBySymbol), (QList<QString>{"\"Fe", "Co", "Ni x y"}));
    QCOMPARE(db.elementsBySymbol["\"Fe"].atomicNumber, 0);
    QCOMPARE(db.elementsBySymbol["\"Fe"].atomicWeight, 55.847);
    QCOMPARE(messages, QStringList{"unknow type of f-line definition \"\\\"E-K-Ka1\""});
}

// --- Column schema ------------------------------------------------------------

void TestXrayDb::duplicateDefinitions()
{
    const QByteArray content = lines({
        schemaRow(40, {{3, "AE-K"}, {7, "AE-K"}, {11, "AE-L2"}, {32, "w-K"}, {33, "w-L1"},
                       {34, "w-K"}, {35, "E-K-Ka1"}, {36, "Rate-K-Ka1"}, {37, "E-K-Ka1"},
                       {38, "Rate-K-Ka1"}, {39, "E-L1-Ka1"}}),
        row(40, {{0, "Aa"}, {1, "5"}, {2, "1"}, {32, "0.3"}, {33, "0.01"}, {34, "0.9"},
                 {35, "6405.2"}, {36, "0.58"}, {37, "9999"}, {38, "0.99"}, {39, "700"}}),
        // only the repeated columns hold values
        row(40, {{0, "Bb"}, {1, "6"}, {2, "1"}, {34, "0.9"}, {37, "9999"}, {38, "0.99"}}),
    });
    XrayDatabase db;
    QStringList messages;
    QVERIFY(load(db, content, &messages));
    QCOMPARE(messages, (QStringList{
                           "Duplicate AE-def \"K\" 3 7",
                           "Duplicate w-def \"K\" 32 34",
                           "Duplicate line-def \"K\" \"Ka1\" 35 37",
                           "Duplicate line-def \"K\" \"Ka1\" 36 38",
                       }));

    // First definitions stay in force; E-L1-Ka1 is another line, without rate.
    ElementRecord a = identity("Aa", 5, 1);
    a.yieldByShell[0] = {"K", 0.3};
    a.yieldByShell[1] = {"L1", 0.01};
    a.linesByShell[0] = {{"Ka1", "K", 6405.2 / 1000, 0.58}};
    QCOMPARE(describe(db.elementsBySymbol["Aa"]), describe(a));
    QCOMPARE(describe(db.elementsBySymbol["Bb"]), describe(identity("Bb", 6, 1)));
}

void TestXrayDb::definitionForms_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QStringList>("messages");

    const QString unknown = QStringLiteral("unknow type of f-line definition \"%1\"");
    auto reported = [&](const char *shown) { return QStringList{unknown.arg(shown)}; };

    QTest::newRow("AE with three parts") << QByteArray("AE-K-x") << reported("AE-K-x");
    QTest::newRow("E with two parts") << QByteArray("E-K") << reported("E-K");
    QTest::newRow("Rate with two parts") << QByteArray("Rate-K") << reported("Rate-K");
    QTest::newRow("w alone") << QByteArray("w") << reported("w");
    QTest::newRow("w with three parts") << QByteArray("w-K-x") << reported("w-K-x");
    QTest::newRow("E with four parts") << QByteArray("E-K-Ka1-x") << reported("E-K-Ka1-x");
    QTest::newRow("lower-case e") << QByteArray("e-K-Ka1") << reported("e-K-Ka1");
    QTest::newRow("upper-case RATE") << QByteArray("RATE-K-Ka1") << reported("RATE-K-Ka1");
    QTest::newRow("ae") << QByteArray("ae-K") << reported("ae-K");
    QTest::newRow("IDLINE again") << QByteArray("IDLINE") << reported("IDLINE");
    QTest::newRow("empty field") << QByteArray("") << reported("");
    QTest::newRow("no keyword") << QByteArray("-K") << reported("-K");
    QTest::newRow("##") << QByteArray("##") << reported("##");
    // The field is simplified but its parts are not trimmed: "AE " is no keyword.
    QTest::newRow("spaced") << QByteArray("AE \t- K") << reported("AE - K");

    QTest::newRow("#") << QByteArray("#") << QStringList();
    QTest::newRow("# with parts") << QByteArray("#-K-Ka1") << QStringList();
    QTest::newRow("AE-K") << QByteArray("AE-K") << QStringList();
    QTest::newRow("w-L3") << QByteArray("w-L3") << QStringList();
    QTest::newRow("E-L3-Lb215") << QByteArray("E-L3-Lb215") << QStringList();
    QTest::newRow("Rate-K-Ka1") << QByteArray("Rate-K-Ka1") << QStringList();
    QTest::newRow("AE with empty shell") << QByteArray("AE-") << QStringList();
    QTest::newRow("E with empty names") << QByteArray("E--") << QStringList();
}

void TestXrayDb::definitionForms()
{
    QFETCH(QByteArray, field);
    QFETCH(QStringList, messages);

    XrayDatabase db;
    QStringList seen;
    // Column 3 lies beyond the element row, so nothing can be stored.
    QVERIFY(load(db, "#,IDLINE,#," + field + "\nFe,26,55.847\n", &seen));
    QCOMPARE(seen, messages);
    QCOMPARE(describe(db.elementsBySymbol["Fe"]), describe(identity("Fe", 26, 55.847)));
}

void TestXrayDb::shellsOutsideTheList()
{
    const QByteArray content = lines({
        schemaRow(43, {{32, "w-M"}, {33, "w-k"}, {34, "E-M-Ma"}, {35, "Rate-M-Ma"},
                       {36, "E-k-Ka1"}, {37, "Rate-k-Ka1"}, {38, "E-L4-Lx"}, {39, "Rate-L4-Lx"},
                       {40, "w-"}, {41, "E--Ka1"}, {42, "Rate--Ka1"}}),
        row(43, {{0, "Pb"}, {1, "82"}, {2, "207.2"}}, "0.5"),
    });
    XrayDatabase db;
    QStringList messages;
    QVERIFY(load(db, content, &messages));
    QCOMPARE(messages, QStringList());

    ElementRecord pb = identity("Pb", 82, 207.2);
    pb.edgeEnergy.fill(0.5);
    pb.coefC.fill(0.5);
    pb.coefD.fill(0.5);
    pb.mainLineEnergy.fill(0.5 / 1000);
    QCOMPARE(describe(db.elementsBySymbol["Pb"]), describe(pb));
}

void TestXrayDb::lineNeedsBothValues_data()
{
    QTest::addColumn<QByteArray>("energy");
    QTest::addColumn<QByteArray>("rate");
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("stored"); // stored only as Ka1 at 6405.2 eV, rate 0.58

    QTest::newRow("both") << QByteArray("6405.2") << QByteArray("0.58") << 36 << true;
    QTest::newRow("rate =") << QByteArray("6405.2") << QByteArray("=") << 36 << false;
    QTest::newRow("energy =") << QByteArray("=") << QByteArray("0.58") << 36 << false;
    QTest::newRow("energy 0") << QByteArray("0") << QByteArray("0.58") << 36 << false;
    QTest::newRow("rate 0") << QByteArray("6405.2") << QByteArray("0") << 36 << false;
    QTest::newRow("rate negative") << QByteArray("6405.2") << QByteArray("-0.1") << 36 << false;
    QTest::newRow("energy negative") << QByteArray("-5") << QByteArray("0.58") << 36 << false;
    QTest::newRow("rate word") << QByteArray("6405.2") << QByteArray("x") << 36 << false;
    QTest::newRow("rate empty, trailing comma") << QByteArray("6405.2") << QByteArray("") << 36
                                                << false;
    QTest::newRow("rate column missing") << QByteArray("6405.2") << QByteArray("0.58") << 35
                                         << false;
}

void TestXrayDb::lineNeedsBothValues()
{
    QFETCH(QByteArray, energy);
    QFETCH(QByteArray, rate);
    QFETCH(int, fields);
    QFETCH(bool, stored);

    // Columns 32 and 33 define half a line each, which is never enough.
    const QByteArray content = lines({
        schemaRow(36, {{32, "E-K-Kb1"}, {33, "Rate-L1-Lb3"}, {34, "E-K-Ka1"}, {35, "Rate-K-Ka1"}}),
        row(fields, {{0, "Fe"}, {1, "26"}, {2, "55.847"}, {32, "7059.3"}, {33, "0.4"},
                     {34, energy}, {35, rate}}),
    });
    XrayDatabase db;
    QVERIFY(load(db, content));

    ElementRecord fe = identity("Fe", 26, 55.847);
    if (stored)
        fe.linesByShell[0] = {{"Ka1", "K", 6405.2 / 1000, 0.58}};
    QCOMPARE(describe(db.elementsBySymbol["Fe"]), describe(fe));
}

void TestXrayDb::lineOrderAndSlots()
{
    // Kb1 is defined rate first; L3 yield and lines come before K's.
    const QByteArray schema = schemaRow(46, {{32, "Rate-K-Kb1"}, {33, "w-L3"}, {34, "E-K-Ka1"},
                                             {35, "E-L3-La1"}, {36, "Rate-K-Ka1"}, {37, "E-K-Kb1"},
                                             {38, "Rate-L3-La1"}, {39, "w-K"}, {40, "E-L3-LI"},
                                             {41, "Rate-L3-LI"}, {42, "E-L2-Lb1"},
                                             {43, "Rate-L2-Lb1"}, {44, "E-L1-Lb4"},
                                             {45, "Rate-L1-Lb4"}});
    QMap<int, QByteArray> cells{{0, "Fe"},      {1, "26"},       {2, "55.847"},  {32, "0.08"},
                                {33, "0.0063"}, {34, "6405.2"},  {35, "704.8"},  {36, "0.58"},
                                {37, "7059.3"}, {38, "0.81"},    {39, "0.34"},   {40, "615.5"},
                                {41, "0.099"},  {42, "717.9"},   {43, "0.93"},   {44, "791.9"},
                                {45, "0.41"}};
    const QByteArray full = row(46, cells);
    cells[0] = "Ni";
    cells[1] = "28";
    const QByteArray shortRow = row(39, cells); // ends just before w-K
    cells[0] = "Co";
    cells[1] = "27";
    cells[37] = "="; // Kb1 has no energy here
    const QByteArray gap = row(46, cells);

    XrayDatabase db;
    QVERIFY(load(db, lines({schema, full, gap, shortRow})));

    ElementRecord fe = identity("Fe", 26, 55.847);
    fe.yieldByShell[0] = {"K", 0.34};
    fe.yieldByShell[3] = {"L3", 0.0063};
    fe.linesByShell[0] = {{"Kb1", "K", 7059.3 / 1000, 0.08}, {"Ka1", "K", 6405.2 / 1000, 0.58}};
    fe.linesByShell[1] = {{"Lb4", "L1", 791.9 / 1000, 0.41}};
    fe.linesByShell[2] = {{"Lb1", "L2", 717.9 / 1000, 0.93}};
    fe.linesByShell[3] = {{"La1", "L3", 704.8 / 1000, 0.81}, {"LI", "L3", 615.5 / 1000, 0.099}};
    QCOMPARE(describe(db.elementsBySymbol["Fe"]), describe(fe));

    ElementRecord co = fe;
    co.symbol = "Co";
    co.atomicNumber = 27;
    co.linesByShell[0] = {{"Ka1", "K", 6405.2 / 1000, 0.58}};
    QCOMPARE(describe(db.elementsBySymbol["Co"]), describe(co));

    ElementRecord ni = fe;
    ni.symbol = "Ni";
    ni.atomicNumber = 28;
    ni.yieldByShell[0] = ShellValue();
    ni.linesByShell[1].clear();
    ni.linesByShell[2].clear();
    ni.linesByShell[3].pop_back(); // LI lies beyond the row
    QCOMPARE(describe(db.elementsBySymbol["Ni"]), describe(ni));
}

void TestXrayDb::rowsAboveTheSchema()
{
    const QMap<int, QByteArray> cells{{3, "7.1"}, {5, "126"}, {6, "27.2"}, {25, "6390.8"},
                                      {32, "0.34"}, {33, "6405.2"}, {34, "0.58"}};
    auto element = [&](const QByteArray &symbol, const QByteArray &z) {
        QMap<int, QByteArray> c = cells;
        c.insert(0, symbol);
        c.insert(1, z);
        c.insert(2, "50");
        return row(35, c);
    };
    const QByteArray content = lines({
        element("Aa", "5"),
        schemaRow(35, {{32, "w-K"}, {33, "E-K-Ka1"}, {34, "Rate-K-Ka1"}}),
        element("Bb", "6"),
    });
    XrayDatabase db;
    QVERIFY(load(db, content));

    ElementRecord a = identity("Aa", 5, 50);
    a.edgeEnergy[0] = 7.1;
    a.coefC[0] = 126;
    a.coefD[0] = 27.2;
    a.mainLineEnergy[0] = 6390.8 / 1000;
    QCOMPARE(describe(db.elementsBySymbol["Aa"]), describe(a));

    ElementRecord b = a;
    b.symbol = "Bb";
    b.atomicNumber = 6;
    b.yieldByShell[0] = {"K", 0.34};
    b.linesByShell[0] = {{"Ka1", "K", 6405.2 / 1000, 0.58}};
    QCOMPARE(describe(db.elementsBySymbol["Bb"]), describe(b));
}

void TestXrayDb::repeatedSymbolReplacesWholeRecord()
{
    const QByteArray content = lines({fullSchema(), ironRow(), "Fe,27,60.5", "Aa,5,1.5",
                                      "Bb,5,2.5"});
    XrayDatabase db;
    QVERIFY(load(db, content));

    // Nothing of the earlier Fe row is merged into the later one.
    QCOMPARE(describe(db.elementsBySymbol["Fe"]), describe(identity("Fe", 27, 60.5)));
    QCOMPARE(describe(db.elementsByZ[27]), describe(identity("Fe", 27, 60.5)));
    QCOMPARE(describe(db.elementsByZ[26]), describe(expectedIron()));
    QCOMPARE(describe(db.elementsByZ[5]), describe(identity("Bb", 5, 2.5)));
    QCOMPARE(describe(db.elementsBySymbol["Aa"]), describe(identity("Aa", 5, 1.5)));
    QCOMPARE(keys(db.elementsBySymbol), (QList<QString>{"Aa", "Bb", "Fe"}));
    QCOMPARE(keys(db.elementsByZ), (QList<int>{5, 26, 27}));
}

// --- Lookups ------------------------------------------------------------------

void TestXrayDb::lookups_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("found");

    QTest::newRow("Fe") << "Fe" << true;
    QTest::newRow("lower case") << "fe" << false;
    QTest::newRow("upper case") << "FE" << false;
    QTest::newRow("trailing space") << "Fe " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("unknown") << "Xx" << false;
}

void TestXrayDb::lookups()
{
    QFETCH(QString, symbol);
    QFETCH(bool, found);

    XrayDatabase db;
    QVERIFY(load(db, lines({fullSchema(), ironRow()})));
    const size_t symbols = db.elementsBySymbol.size();

    const ElementRecord &r = db.elementsBySymbol[symbol];
    if (found) {
        QCOMPARE(describe(r), describe(expectedIron()));
        QCOMPARE(db.elementsBySymbol.size(), symbols);
    } else {
        // A default record (no symbol either) is stored under the key.
        QCOMPARE(describe(r), describe(ElementRecord()));
        QCOMPARE(db.elementsBySymbol.size(), symbols + 1);
        QCOMPARE(db.elementsBySymbol.count(symbol), size_t(1));
    }
    QCOMPARE(keys(db.elementsByZ), QList<int>{26});
}

void TestXrayDb::lookupByAtomicNumber()
{
    XrayDatabase db;
    QVERIFY(load(db, lines({fullSchema(), ironRow()})));

    QCOMPARE(describe(db.elementsByZ[26]), describe(db.elementsBySymbol["Fe"]));
    QCOMPARE(describe(db.elementsByZ[99]), describe(ElementRecord()));
    QCOMPARE(keys(db.elementsByZ), (QList<int>{26, 99}));
    QCOMPARE(keys(db.elementsBySymbol), QList<QString>{"Fe"});
}

// Compositions keep references into the maps while lookups of unknown
// symbols keep adding keys.
void TestXrayDb::referencesSurviveNewKeys()
{
    XrayDatabase db;
    QVERIFY(load(db, lines({fullSchema(), ironRow(), "Co,27,58.933"})));
    const ElementRecord &fe = db.elementsBySymbol["Fe"];
    const ElementRecord &co = db.elementsByZ[27];

    for (int i = 0; i < 20000; ++i) {
        db.elementsBySymbol[QStringLiteral("X%1").arg(i)];
        db.elementsByZ[1000 + i];
    }

    QCOMPARE(&db.elementsBySymbol["Fe"], &fe);
    QCOMPARE(&db.elementsByZ[27], &co);
    QCOMPARE(describe(fe), describe(expectedIron()));
    QCOMPARE(describe(co), describe(identity("Co", 27, 58.933)));
}

// --- Mass absorption ----------------------------------------------------------

void TestXrayDb::massAbsorption_data()
{
    QTest::addColumn<ElementRecord>("record");
    QTest::addColumn<double>("energy");
    QTest::addColumn<int>("region"); // -1: no coefficients apply, result 0

    ElementRecord iron = expectedIron();

    ElementRecord hydrogen = identity("H", 1, 1.00794);
    hydrogen.coefC[0] = 0.0127;
    hydrogen.coefD[0] = 0.00000466;

    ElementRecord lead = identity("Pb", 82, 207.2);
    lead.edgeEnergy = {{88.054, 15.864, 15.203, 13.03, 3.8507}};
    lead.coefC = {{-1, 570, 484, 287, 94.1}};
    lead.coefD = {{-1, 333, 244, 104, 20}};

    ElementRecord noD = identity("Xx", 5, 10);
    noD.edgeEnergy[0] = 1;
    noD.coefC[0] = 5;
    noD.coefD[0] = 0; // only a positive D counts
    noD.coefC[1] = 7;
    noD.coefD[1] = 2;

    QTest::newRow("Fe above K") << iron << 8.0 << 0;
    QTest::newRow("Fe at K edge") << iron << 7.11326288 << 1;
    QTest::newRow("Fe between LI and K") << iron << 2.0 << 1;
    QTest::newRow("Fe at LI edge, LII has none") << iron << 0.849 << -1;
    QTest::newRow("Fe above LIII, none") << iron << 0.71 << -1;
    QTest::newRow("Fe absent MI edge, none") << iron << 0.5 << -1;
    QTest::newRow("H low") << hydrogen << 0.1 << 0;
    QTest::newRow("H high") << hydrogen << 150.0 << 0;
    QTest::newRow("Pb above K, no coefficients, no fall-through") << lead << 100.0 << -1;
    QTest::newRow("Pb at K edge") << lead << 88.054 << 1;
    QTest::newRow("Pb above LII") << lead << 15.5 << 2;
    QTest::newRow("Pb above LIII") << lead << 14.0 << 3;
    QTest::newRow("Pb at LIII edge") << lead << 13.03 << 4;
    QTest::newRow("Pb at MI edge, below all") << lead << 3.8507 << -1;
    QTest::newRow("Pb below all") << lead << 1.0 << -1;
    QTest::newRow("D of 0") << noD << 2.0 << -1;
}

void TestXrayDb::massAbsorption()
{
    QFETCH(ElementRecord, record);
    QFETCH(double, energy);
    QFETCH(int, region);

    double expected = 0;
    if (region >= 0) {
        const double lambda = 12.3984172 / energy;
        expected = record.coefC[region] * std::pow(lambda, 3) - record.coefD[region] * std::pow(lambda, 4);
        QVERIFY(expected != 0);
    }
    QCOMPARE(::massAbsorption(record, energy), expected);
}

void TestXrayDb::massAbsorptionOfIronAt8keV()
{
    // About 312 cm2/g: 126 lambda^3 - 27.2 lambda^4 with lambda near 1.55 A.
    const double mu = ::massAbsorption(expectedIron(), 8.0);
    QVERIFY2(mu > 311.5 && mu < 312.5, qPrintable(QString::number(mu)));
}

// --- Precise columns ------------------------------------------------------------

namespace {

// Iron's table row (K edge 7.112, C/D above K and LI) followed by `precise`.
QByteArray ironWithPrecise(const QByteArray &precise)
{
    const QByteArray fixed = row(kPreciseFirstColumn, {{0, "Fe"}, {1, "26"}, {2, "55.847"}, {3, "7.112"},
                                                       {5, "126"}, {6, "27.2"}, {7, "0.849"}, {9, "9.95"},
                                                       {10, "0.433"}});
    return precise.isEmpty() ? fixed : fixed + ',' + precise;
}

// Edges K and LI, f12 f13 f23, then photoabsorption 100 E^-3 below K and
// 800 (E/7.112)^-3 above, scattering 2, and the K shell 700 (E/7.112)^-3.
const QByteArray kEdgeCells = "7.112,0.849,=,=,=,=,=,=,=,0.1,0.2,0.3";
const QByteArray kPhoto = "photo,2,1,4.605170186,-3,0,0,7.112,6.684611728,-3,0,0,100";
const QByteArray kScatter = "scatter,1,1,0.6931471806,0,0,0,100";
const QByteArray kShellK = "K,1,7.112,6.551080335,-3,0,0,100";

// The transfer group with `count` values 0.01, 0.02, ...: to[K][L1] first,
// to[M4][M5] last.
QByteArray transfers(int count)
{
    QByteArrayList cells{"transfer", QByteArray::number(count)};
    for (int i = 1; i <= count; ++i)
        cells << QByteArray::number(i / 100.0);
    return cells.join(',');
}

} // namespace

void TestXrayDb::preciseColumns_data()
{
    QTest::addColumn<QByteArray>("precise");
    QTest::addColumn<bool>("present");
    const QByteArray good = kEdgeCells + ',' + kPhoto + ',' + kScatter + ',' + kShellK;
    QTest::newRow("complete") << good << true;
    QTest::newRow("padded with empty cells") << good + ",,,," << true;
    QTest::newRow("without shell curves") << kEdgeCells + ',' + kPhoto + ',' + kScatter << true;
    QTest::newRow("no precise columns") << QByteArray() << false;
    QTest::newRow("edges only") << kEdgeCells << false;
    QTest::newRow("no scattering") << kEdgeCells + ',' + kPhoto << false;
    QTest::newRow("piece count beyond the row")
        << kEdgeCells + ",photo,3,1,4.6,-3,0,0,7.112,6.68,-3,0,0,100," + kScatter << false;
    QTest::newRow("coefficient not a number")
        << kEdgeCells + ",photo,1,1,4.6,x,0,0,100," + kScatter << false;
    QTest::newRow("lower ends not rising")
        << kEdgeCells + ",photo,2,7.112,4.6,-3,0,0,1,6.68,-3,0,0,100," + kScatter << false;
    QTest::newRow("upper end below the last piece")
        << kEdgeCells + ",photo,1,1,4.6,-3,0,0,0.5," + kScatter << false;
    QTest::newRow("unknown curve") << good + ",N1,1,1,0,0,0,0,100" << false;
    // Vacancy transfers: their count, then one value per pair of shells.
    QTest::newRow("with transfers") << good + ',' + transfers(kTransferCount) << true;
    QTest::newRow("transfers before the curves") << kEdgeCells + ',' + transfers(kTransferCount) + ',' + kPhoto
            + ',' + kScatter << true;
    QTest::newRow("transfers one short") << good + ',' + transfers(kTransferCount - 1) << false;
    QTest::newRow("transfers twice") << good + ',' + transfers(kTransferCount) + ',' + transfers(kTransferCount)
                                     << false;
    QTest::newRow("transfer negative") << good + ",transfer,36,-0.5" + QByteArray(",0").repeated(35) << false;
}

void TestXrayDb::preciseColumns()
{
    QFETCH(QByteArray, precise);
    QFETCH(bool, present);
    XrayDatabase db;
    QStringList messages;
    QVERIFY(load(db, lines({fullSchema(), ironWithPrecise(precise)}), &messages));
    QCOMPARE(messages, QStringList());
    const ElementRecord &fe = db.elementsBySymbol.at(QStringLiteral("Fe"));
    QCOMPARE(fe.precise.present, present);
    // The table's own fields never change.
    QCOMPARE(fe.edgeEnergy[0], 7.112);
    QCOMPARE(fe.coefC[1], 9.95);
    const double lambda = 12.3984172 / 8.0;
    const double cd = 126 * std::pow(lambda, 3) - 27.2 * std::pow(lambda, 4);
    const double expected = present ? 800 * std::pow(8.0 / 7.112, -3) + 2 : cd;
    // Precise values come through the grid, within 1e-4 of the curves.
    QVERIFY2(std::fabs(::massAbsorption(fe, 8.0) / expected - 1) < (present ? 1e-4 : 1e-12),
             qPrintable(QString::number(::massAbsorption(fe, 8.0))));
    QCOMPARE(edgeEnergyAt(fe, 1), 0.849);
    QCOMPARE(edgeEnergyAt(fe, 5), -1.0);
    QCOMPARE(costerKronig(fe, CkF13), present ? 0.2 : -1.0);
}

void TestXrayDb::preciseCurveEvaluation()
{
    XrayDatabase db;
    const QByteArray precise = kEdgeCells + ',' + kPhoto + ',' + kScatter + ',' + kShellK;
    QVERIFY(load(db, lines({fullSchema(), ironWithPrecise(precise)})));
    const ElementRecord &fe = db.elementsBySymbol.at(QStringLiteral("Fe"));
    auto near = [](double a, double b) { return std::fabs(a / b - 1) < 1e-8; };
    // At the edge itself the piece below serves; just above, the one above.
    QVERIFY(near(photoAbsorption(fe, 7.112), 100 * std::pow(7.112, -3)));
    QVERIFY(near(photoAbsorption(fe, 7.112 * (1 + 1e-12)), 800));
    QVERIFY(near(fe.precise.jumpRatio[0], 800 / (100 * std::pow(7.112, -3))));
    QCOMPARE(fe.precise.jumpRatio[1], 0.0); // LI lies below the fitted range
    QCOMPARE(kTotalGridLowLn, std::log(kTotalGridLowKeV));
    // Outside the fitted range the end pieces go on as power laws, never
    // flat, and stay finite down to tiny energies.
    QVERIFY(near(photoAbsorption(fe, 0.01), 100 * std::pow(0.01, -3)));
    QVERIFY(near(photoAbsorption(fe, 1000), 800 * std::pow(1000 / 7.112, -3)));
    QVERIFY(std::isfinite(::massAbsorption(fe, 1e-300)));
    QVERIFY(std::isfinite(::massAbsorption(fe, 1e300)));
    QCOMPARE(::massAbsorption(fe, 0.0), 0.0);
    QCOMPARE(::massAbsorption(fe, -1.0), 0.0);
    // Shell photoabsorption: nothing at or below its edge, nothing for shells
    // without a curve or outside 0..8.
    QCOMPARE(shellPhotoAbsorption(fe, 0, 7.112), 0.0);
    QVERIFY(near(shellPhotoAbsorption(fe, 0, 10), 700 * std::pow(10 / 7.112, -3)));
    QCOMPARE(shellPhotoAbsorption(fe, 1, 10), 0.0);
    QCOMPARE(shellPhotoAbsorption(fe, 4, 10), 0.0);
    QCOMPARE(shellPhotoAbsorption(fe, -1, 10), 0.0);
    QCOMPARE(shellPhotoAbsorption(fe, 9, 10), 0.0);
}

void TestXrayDb::vacancyTransfers()
{
    // Without transfers in the table, vacancies move by the L Coster-Kronig
    // factors f12, f13, f23 (0.1, 0.2, 0.3 in the fixture) alone.
    XrayDatabase db;
    const QByteArray curves = kPhoto + ',' + kScatter + ',' + kShellK + ",M5,1,0.7,6.551080335,-3,0,0,100";
    QVERIFY(load(db, lines({fullSchema(), ironWithPrecise(kEdgeCells + ',' + curves)})));
    const CrossSections &plain = db.elementsBySymbol.at(QStringLiteral("Fe")).precise;
    QVERIFY(plain.present && !plain.transferFromTable);
    for (int i = 0; i < kCascadeShells; ++i)
        for (int j = 0; j < kCascadeShells; ++j) {
            const double f = i == ShellL1 && j == ShellL2   ? 0.1
                : i == ShellL1 && j == ShellL3              ? 0.2
                : i == ShellL2 && j == ShellL3              ? 0.3
                                                            : 0.0;
            QCOMPARE(plain.transfer.to[i][j], f);
        }
    // An M shell's curve serves like the others.
    const ElementRecord &fe = db.elementsBySymbol.at(QStringLiteral("Fe"));
    QVERIFY(std::fabs(shellPhotoAbsorption(fe, ShellM5, 2.0) / (700 * std::pow(2.0 / 0.7, -3)) - 1) < 1e-8);
    QCOMPARE(shellPhotoAbsorption(fe, ShellM5, 0.7), 0.0);

    // From the table: pairs i < j row by row, the values as written.
    XrayDatabase withTransfers;
    QVERIFY(load(withTransfers,
                 lines({fullSchema(), ironWithPrecise(kEdgeCells + ',' + curves + ',' + transfers(kTransferCount))})));
    const CrossSections &cs = withTransfers.elementsBySymbol.at(QStringLiteral("Fe")).precise;
    QVERIFY(cs.present && cs.transferFromTable);
    int n = 0;
    for (int i = 0; i < kCascadeShells; ++i)
        for (int j = 0; j < kCascadeShells; ++j)
            QCOMPARE(cs.transfer.to[i][j], j > i ? ++n / 100.0 : 0.0);
    QCOMPARE(cs.transfer.to[ShellK][ShellL1], 0.01);
    QCOMPARE(cs.transfer.to[ShellM4][ShellM5], 0.36);
}

void TestXrayDb::cascadeOfVacancies()
{
    // Each shell's vacancies, its own and those handed on from deeper shells,
    // move on outwards: K -> L3 -> M5 carries a K vacancy two steps.
    VacancyTransfer t;
    t.to[ShellK][ShellL3] = 0.5;
    t.to[ShellK][ShellL2] = 0.25;
    t.to[ShellL2][ShellL3] = 0.1;
    t.to[ShellL3][ShellM5] = 0.8;
    ShellValues tau{};
    tau[ShellK] = 2;
    tau[ShellL3] = 1;
    const ShellValues n = cascadeVacancies(t, tau);
    QCOMPARE(n[ShellK], 2.0);
    QCOMPARE(n[ShellL2], 0.5);
    QCOMPARE(n[ShellL3], 1 + 2 * 0.5 + 0.5 * 0.1);
    QCOMPARE(n[ShellM5], 0.8 * n[ShellL3]);
    QCOMPARE(n[ShellL1], 0.0);
    // Nothing to transfer: the photo-ionisation itself.
    QCOMPARE(cascadeVacancies(VacancyTransfer{}, tau), tau);
}

// --- Robustness and failures --------------------------------------------------

void TestXrayDb::garbageLoads()
{
    // Random bytes mixed with the table's own tokens, so the schema and
    // element paths both see nonsense.
    const QByteArrayList tokens{"#", "IDLINE", ",", ",", ",", "-", "=", "0", "-1", "1e308",
                                "AE-K", "w-L1", "E-K-Ka1", "Rate-K-Ka1", "E-M-Ma", "\n", "\r\n",
                                "\"", " ", "\t", "26", "7.1", "E-", "Rate--"};
    QRandomGenerator rng(20240611);
    QByteArray content;
    while (content.size() < 300000) {
        if (rng.bounded(3) == 0) {
            content += char(rng.bounded(256));
        } else {
            content += tokens[rng.bounded(tokens.size())];
        }
    }
    content += "\nZz,26,55.847\n";

    XrayDatabase db;
    QVERIFY(load(db, content));
    // Reading went on to the end of the file.
    QCOMPARE(db.elementsBySymbol["Zz"].atomicWeight, 55.847);
    QVERIFY(db.elementsBySymbol.size() > 1);
}

void TestXrayDb::veryLongLines()
{
    constexpr int lineDefs = 3000;
    QByteArrayList schema{"#", "IDLINE"};
    for (int i = 0; i < 30; ++i)
        schema << "#";
    for (int i = 0; i < lineDefs; ++i)
        schema << "E-K-L" + QByteArray::number(i) << "Rate-K-L" + QByteArray::number(i);

    QByteArrayList element{"Fe", "26", "55.847"};
    while (element.size() < 300000)
        element << "1.5";

    const QByteArray noCommas(4 << 20, 'x');
    const QByteArray longSymbol = QByteArray(1 << 20, 'S') + ",1,2";

    XrayDatabase db;
    QVERIFY(load(db, lines({schema.join(','), element.join(','), noCommas, longSymbol})));

    const ElementRecord &fe = db.elementsBySymbol["Fe"];
    QCOMPARE(int(fe.linesByShell[0].size()), lineDefs);
    QCOMPARE(fe.linesByShell[0].back().name, QStringLiteral("L%1").arg(lineDefs - 1));
    QCOMPARE(fe.mainLineEnergy[6], 1.5 / 1000);
    QCOMPARE(db.elementsByZ[1].symbol.size(), 1 << 20);
    QCOMPARE(db.elementsBySymbol.size(), size_t(2));
}

void TestXrayDb::unreadablePath()
{
    XrayDatabase db;
    QVERIFY(load(db, lines({fullSchema(), ironRow()})));

    QVERIFY(!db.loadFrom(dir.filePath(QStringLiteral("no-such-table.txt"))));
    QVERIFY(!db.loadFrom(dir.path())); // a directory
    QCOMPARE(keys(db.elementsBySymbol), QList<QString>{"Fe"});
    QCOMPARE(describe(db.elementsByZ[26]), describe(expectedIron()));
}

void TestXrayDb::missingResourceEndsProcess()
{
    QProcess probe;
    probe.start(QStringLiteral(NODB_PROBE), QStringList());
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.readAllStandardOutput(), QByteArray("Cannot open [:XrayDataBase2.txt]\n"));
    QCOMPARE(probe.exitCode(), 1);
}

QTEST_GUILESS_MAIN(TestXrayDb)
#include "test_xraydb.moc"
