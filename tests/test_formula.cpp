// Formula texts into element terms and the extended-formula display.
#include "absorption/formula.h"

#include "fixturedb.h"

#include <QtTest>

#include <cmath>

class TestFormula : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void displayFormat_data();
    void displayFormat();
    void databaseUntouched();
    void pathologicalInputStaysLinear_data();
    void pathologicalInputStaysLinear();
    void randomTextNeverYieldsBadAmounts();
    void groupsAgreeWithWalkingBack();

private:
    XrayDatabase db;
};

void TestFormula::initTestCase()
{
    QVERIFY(loadFixture(db, formulaElements()));
}

// Expected terms written "Sym amount Sym amount ...".
void TestFormula::parse_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("display");

    auto row = [](const char *name, const QString &f, const char *terms, const QString &display) {
        QTest::newRow(name) << f << QString::fromLatin1(terms) << display;
    };
    const QString squareGroups = QStringLiteral("Square groups go as [Fe2O3]30[SiO2]70");
    const QString noAmount = QStringLiteral("No amount above 0");
    row("simple", "Fe2O3", "Fe 2 O 3", "Fe2 O3 ");
    row("blank inside, merged at first place", "H2O H2O", "H 4 O 2", "H4 O2 ");
    row("number after a blank", "Fe 2", "Fe 2", "Fe2 ");
    row("tab, no-break space and ideographic space", "Fe\t2\u00a0O\u30003", "Fe 2 O 3", "Fe2 O3 ");
    row("air by parts", "(O)0.209(N)0.781(Ar)0.008", "O 0.209 N 0.781 Ar 0.008",
        "O0.209 N0.781 Ar0.008 ");
    row("group multiplier", "Ca(OH)2", "Ca 1 O 2 H 2", "Ca1 O2 H2 ");
    row("nested groups", "K4(Fe(CN)6)", "K 4 Fe 1 C 6 N 6", "K4 Fe1 C6 N6 ");
    row("groups multiply out", "((Fe)2O)3", "Fe 6 O 3", "Fe6 O3 ");
    row("unmatched ) multiplies to the start", "Fe)2(O", "Fe 2 O 1", "Fe2 O1 ");
    row("weight groups", "[Fe2O3]30[SiO2]70", "Fe 0.37572280 O 2.89364379 Si 1.16502980",
        "Fe0.375723 O2.89364 Si1.16503 ");
    row("open paren left", "Fe(OH", "", "Brackets do not match: 1 \"(\" not closed");
    row("close paren left", "Fe)", "", "Brackets do not match: 1 \")\" without \"(\"");
    row("parens checked before brackets", "[Fe(", "", "Brackets do not match: 1 \"(\" not closed");
    row("open bracket left", "[Fe", "", "Brackets do not match: 1 \"[\" not closed");
    row("close bracket left", "Fe]]", "", "Brackets do not match: 2 \"]\" without \"[\"");
    row("empty", "", "", "No elements");
    row("only blanks", " \t ", "", "No elements");
    row("lowercase word", "xyz", "", "No elements");
    row("unknown symbol", "Xx", "", "Unknown element: Xx");
    row("unknown symbol with number", "Xx2", "", "Unknown element: Xx");
    row("unknown two letters not retried as one", "Fo2", "", "Unknown element: Fo");
    row("no weight after square group", "[Fe2O3]", "", squareGroups);
    row("square group not first", "Fe[O]2", "", squareGroups);
    row("element after square group", "[Fe]2O", "", squareGroups);
    row("square groups nested", "[[Fe]2]3", "", squareGroups);
    row("lowercase formula", "fe2o3", "", "fe2o3: did you mean Fe2O3?");
    row("zero amount", "Fe0", "", noAmount);
    row("zero amount dropped, rest kept", "Fe0O", "O 1", "O1 ");
    row("zero first, later appearance counts", "Fe0OFe2", "O 1 Fe 2", "O1 Fe2 ");
    row("leading number dropped", "2H2O", "H 2 O 1", "H2 O1 ");
    row("lone point", "Fe.", "", noAmount);
    row("run that does not convert", "Fe1.2.3O", "O 1", "O1 ");
    row("decimal amount", "Fe.5O1.", "Fe 0.5 O 1", "Fe0.5 O1 ");
    row("ignored characters", "Fe2+O3-,*", "Fe 2 O 3", "Fe2 O3 ");
    row("empty weight group", "[]5[Fe]1", "Fe 0.01790606", "Fe0.0179061 ");
    row("weightless element does not spoil its twin", "[Fe]3[Fe0]5", "Fe 0.05371819",
        "Fe0.0537182 ");
    row("zero group weight", "[Fe]0", "", noAmount);
    row("group multiplier zero", "(Fe)0O", "O 1", "O1 ");
    // What users type: nothing is dropped or misread without a word.
    row("all capitals", "FE2O3", "", "FE2O3: did you mean Fe2O3?");
    row("capitalised elsewhere", "Fe2o3", "", "Fe2o3: did you mean Fe2O3?");
    row("lowercase two-letter symbols", "nacl", "", "nacl: did you mean NaCl?");
    row("deuterium is no element", "D2O", "", "Unknown element: D");
    row("unknown symbol at the end", "Fe2O3Xx", "", "Unknown element: Xx");
    row("lowercase word after a formula", "Fe2O3 xyz", "", "Unknown element: xyz");
    row("subscript digits", "Fe\u2082O\u2083", "Fe 2 O 3", "Fe2 O3 ");
    row("all subscript digits", "C\u2081\u2082H\u2082\u2082O\u2081\u2081", "C 12 H 22 O 11",
        "C12 H22 O11 ");
    row("hydrate with middle dot", "CaSO4\u00b72H2O", "Ca 1 S 1 O 6 H 4", "Ca1 S1 O6 H4 ");
    row("hydrate with bullet", "CaSO4\u20222H2O", "Ca 1 S 1 O 6 H 4", "Ca1 S1 O6 H4 ");
    row("hydrate with asterisk", "CaSO4*2H2O", "Ca 1 S 1 O 6 H 4", "Ca1 S1 O6 H4 ");
    row("hydrate with blanks", "CaSO4 \u00b7 2 H2O", "Ca 1 S 1 O 6 H 4", "Ca1 S1 O6 H4 ");
    row("hydrate without count", "CaSO4*H2O", "Ca 1 S 1 O 5 H 2", "Ca1 S1 O5 H2 ");
    row("half hydrate", "CaSO4*0.5H2O", "Ca 1 S 1 O 4.5 H 1", "Ca1 S1 O4.5 H1 ");
    row("two hydrate parts", "Fe2O3*2SiO2*3H2O", "Fe 2 O 10 Si 2 H 6", "Fe2 O10 Si2 H6 ");
    row("hydrate inside a group", "(CaSO4*2H2O)2", "Ca 2 S 2 O 12 H 8", "Ca2 S2 O12 H8 ");
    row("hydrate inside a square group", "[CaSO4*2H2O]1[SiO2]1",
        "Ca 0.00580814 S 0.00580814 O 0.06813541 H 0.02323256 Si 0.01664328",
        "Ca0.00580814 S0.00580814 O0.0681354 H0.0232326 Si0.0166433 ");
    // A period or blanks before a counted water, or a period before a group,
    // separate hydrate parts as "·" does; every other point is a decimal point.
    const char *const gypsum = "Ca 1 S 1 O 6 H 4";
    row("point before water", "CaSO4.2H2O", gypsum, "Ca1 S1 O6 H4 ");
    row("blank before water", "CaSO4 2H2O", gypsum, "Ca1 S1 O6 H4 ");
    row("blanks around the point", "CaSO4 . 2H2O", gypsum, "Ca1 S1 O6 H4 ");
    row("two-digit count", "Na2CO3.10H2O", "Na 2 C 1 O 13 H 20", "Na2 C1 O13 H20 ");
    row("point after a symbol", "Na2S.9H2O", "Na 2 S 1 H 18 O 9", "Na2 S1 H18 O9 ");
    row("blank after a symbol", "Na2S 9H2O", "Na 2 S 1 H 18 O 9", "Na2 S1 H18 O9 ");
    row("half water after a point", "CaSO4.0.5H2O", "Ca 1 S 1 O 4.5 H 1", "Ca1 S1 O4.5 H1 ");
    row("point before a part without count", "KOH.H2O", "K 1 O 2 H 3", "K1 O2 H3 ");
    row("oxides joined by a point", "CaO.SiO2", "Ca 1 O 3 Si 1", "Ca1 O3 Si1 ");
    row("point hydrate inside a group", "(CaSO4.2H2O)2", "Ca 2 S 2 O 12 H 8", "Ca2 S2 O12 H8 ");
    row("blank between a number and a counted group", "Fe2O3 2SiO2", "Fe 2 O 7 Si 2", "Fe2 O7 Si2 ");
    row("decimal amounts before symbols", "Ca0.7Na0.3FeO3", "Ca 0.7 Na 0.3 Fe 1 O 3", "Ca0.7 Na0.3 Fe1 O3 ");
    row("decimal amounts above 1", "Fe1.5Ca1.5O4", "Fe 1.5 Ca 1.5 O 4", "Fe1.5 Ca1.5 O4 ");
    row("decimal amount at the end", "Fe2O3.5", "Fe 2 O 3.5", "Fe2 O3.5 ");
    row("decimal amount before water", "Fe0.5H2O", "Fe 0.5 H 2 O 1", "Fe0.5 H2 O1 ");
    row("decimal group multiplier", "(Fe)1.5(O)2", "Fe 1.5 O 2", "Fe1.5 O2 ");
    row("counted oxide after a point stays decimal", "Fe2O3.2SiO2", "Fe 2 O 5.2 Si 1", "Fe2 O5.2 Si1 ");
    row("peroxide is no water", "CaSO4.5H2O2", "Ca 1 S 1 O 6.5 H 2", "Ca1 S1 O6.5 H2 ");
    row("blank and count after a symbol", "Fe 2O3", "Fe 2 O 3", "Fe2 O3 ");
    row("point both separates and may be decimal", "Fe2O3.2SiO2.2H2O", "",
        QStringLiteral("Fe2O3.2SiO2.2H2O: write Fe2O3\u00b72SiO2\u00b72H2O or Fe2O3.2SiO2\u00b72H2O"));
    row("soda-lime glass by oxides", "Na2O.CaO.6SiO2", "",
        QStringLiteral("Na2O.CaO.6SiO2: write Na2O\u00b7CaO\u00b76SiO2 or Na2O\u00b7CaO.6SiO2"));
    row("decimal comma in amounts", "Ca0,7Fe0,3O", "Ca 0.7 Fe 0.3 O 1", "Ca0.7 Fe0.3 O1 ");
    row("overflowing amount dropped",
        "Fe" + QString(310, QLatin1Char('9')) + "O", "O 1", "O1 ");
    row("overflowing product dropped", "((Fe1" + QString(200, '0') + ")1" + QString(200, '0') + ")O",
        "O 1", "O1 ");
}

void TestFormula::parse()
{
    QFETCH(QString, formula);
    QFETCH(QString, terms);
    QFETCH(QString, display);

    const ParsedFormula r = parseFormula(formula, db);
    QCOMPARE(r.display, display);
    const QStringList expected = terms.split(' ', Qt::SkipEmptyParts);
    QCOMPARE(int(r.terms.size()), expected.size() / 2);
    for (size_t i = 0; i < r.terms.size(); ++i) {
        QCOMPARE(r.terms[i].symbol, expected[2 * i]);
        const double want = expected[2 * i + 1].toDouble();
        QVERIFY2(std::fabs(r.terms[i].amount / want - 1) < 1e-6,
                 qPrintable(QStringLiteral("%1: %2").arg(r.terms[i].symbol).arg(r.terms[i].amount)));
        QCOMPARE(r.terms[i].atomicWeight, db.elementsBySymbol.at(expected[2 * i]).atomicWeight);
    }
}

void TestFormula::displayFormat_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("display");
    QTest::newRow("small amount in exponent form") << "Fe0.00000015" << "Fe1.5e-07 ";
    QTest::newRow("just above the exponent limit") << "Fe0.0001" << "Fe0.0001 ";
    QTest::newRow("six digits") << "Fe123456" << "Fe123456 ";
    QTest::newRow("seven digits") << "Fe1234567" << "Fe1.23457e+06 ";
    QTest::newRow("trailing zeros removed") << "Fe2.500" << "Fe2.5 ";
}

void TestFormula::displayFormat()
{
    QFETCH(QString, formula);
    QFETCH(QString, display);
    QCOMPARE(parseFormula(formula, db).display, display);
}

void TestFormula::databaseUntouched()
{
    const size_t before = db.elementsBySymbol.size();
    parseFormula(QStringLiteral("XxQqFe2"), db);
    QCOMPARE(db.elementsBySymbol.size(), before);
}

void TestFormula::pathologicalInputStaysLinear_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("display");
    const int n = 200000;
    // Every ")" reaches back to the start of the formula.
    QTest::newRow("many unmatched )") << "Fe" + QString(n, ')') + QString(n, '(') << "Fe1 ";
    QTest::newRow("deep nesting") << QString(n, '(') + "Fe" + QString(n, ')') << "Fe1 ";
    QString many;
    for (int i = 0; i < n / 10; ++i)
        many += QStringLiteral("FeOHCNSiArKCa");
    QTest::newRow("many repeated symbols")
        << many << QString::fromLatin1("Fe20000 O20000 H20000 C20000 N20000 Si20000 Ar20000 K20000 Ca20000 ");
    QTest::newRow("many hydrate points")
        << "CaSO4" + QStringLiteral(".2H2O").repeated(n / 5) << "Ca1 S1 O80004 H160000 ";
    QTest::newRow("many points in one number") << "Fe" + QStringLiteral("1.").repeated(n / 2) + "O" << "O1 ";
    QTest::newRow("many weight groups")
        << QStringLiteral("[Fe]1").repeated(n / 5) << "Fe716.243 "; // 40000 / 55.847
}

void TestFormula::pathologicalInputStaysLinear()
{
    QFETCH(QString, formula);
    QFETCH(QString, display);
    QCOMPARE(parseFormula(formula, db).display, display);
}

void TestFormula::randomTextNeverYieldsBadAmounts()
{
    const QString alphabet = QStringLiteral("FeOHCNSiAr()[]0123456789. xX\u00a0\u00b7*,\u2082");
    QRandomGenerator rng(20261215);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int len = rng.bounded(40);
        for (int i = 0; i < len; ++i)
            text += alphabet[rng.bounded(alphabet.size())];
        const ParsedFormula r = parseFormula(text, db);
        for (const FormulaTerm &t : r.terms)
            QVERIFY2(t.amount > 0 && std::isfinite(t.amount), qPrintable(text));
        if (!r.terms.empty())
            QVERIFY2(r.display.endsWith(' '), qPrintable(text));
        else
            QVERIFY2(!r.display.isEmpty(), qPrintable(text)); // says why
    }
}

// The parser multiplies groups in one pass; here every ")" walks back to its
// "(" (or to the start) the slow, obvious way, on random texts of "F", "O",
// digits and parentheses.
void TestFormula::groupsAgreeWithWalkingBack()
{
    struct Tok {
        char kind; // 'E' element, 'N' number, '(' or ')'
        QChar symbol;
        double value;
    };
    const QString alphabet = QStringLiteral("OFe()()23");
    QRandomGenerator rng(7);
    int compared = 0;
    for (int round = 0; round < 60000; ++round) {
        QString text;
        const int len = 1 + rng.bounded(16);
        for (int i = 0; i < len; ++i)
            text += alphabet[rng.bounded(alphabet.size())];
        if (text.count('(') != text.count(')'))
            continue;
        std::vector<Tok> toks;
        // "Oe", "F" and an "e" of its own name no element: such texts are refused.
        bool unknown = false;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const bool pair = i + 1 < text.size() && text[i + 1] == 'e'; // "Fe" or unknown "Oe"
            if (c == 'F' || c == 'O') {
                if (c == 'O' && !pair)
                    toks.push_back({'E', 'O', 0});
                else if (c == 'F' && pair)
                    toks.push_back({'E', 'F', 0});
                unknown |= (c == 'O') == pair; // "Oe", or "F" on its own
                i += pair ? 1 : 0;
            } else if (c == 'e') {
                unknown = true;
            }
            else if (c.isDigit()) {
                int j = i;
                while (j < text.size() && text[j].isDigit())
                    ++j;
                toks.push_back({'N', {}, text.mid(i, j - i).toDouble()});
                i = j - 1;
            } else if (c == '(' || c == ')')
                toks.push_back({char(c.unicode()), {}, 0});
        }
        if (unknown) {
            QVERIFY2(parseFormula(text, db).terms.empty(), qPrintable(text));
            continue;
        }
        std::vector<Tok> work;
        for (size_t i = 0; i < toks.size(); ++i) {
            if (toks[i].kind == 'N')
                continue;
            Tok t = toks[i];
            if (t.kind == 'E' || t.kind == ')')
                t.value = i + 1 < toks.size() && toks[i + 1].kind == 'N' ? toks[i + 1].value : 1;
            work.push_back(t);
        }
        for (size_t c = work.size(); c-- > 0;) {
            if (work[c].kind != ')')
                continue;
            int depth = 1;
            for (size_t j = c; j-- > 0;) {
                if (work[j].kind == 'E')
                    work[j].value *= work[c].value;
                else if (work[j].kind == ')')
                    ++depth;
                else if (work[j].kind == '(' && depth-- == 1)
                    break;
            }
        }
        double fe = 0, o = 0;
        for (const Tok &t : work)
            (t.symbol == 'F' ? fe : o) += t.kind == 'E' ? t.value : 0;

        const ParsedFormula r = parseFormula(text, db);
        double gotFe = 0, gotO = 0;
        for (const FormulaTerm &t : r.terms)
            (t.symbol == QLatin1String("Fe") ? gotFe : gotO) = t.amount;
        QVERIFY2(gotFe == fe && gotO == o,
                 qPrintable(QStringLiteral("%1: Fe %2/%3 O %4/%5").arg(text).arg(gotFe).arg(fe).arg(gotO).arg(o)));
        ++compared;
    }
    QVERIFY(compared > 500);
}

QTEST_GUILESS_MAIN(TestFormula)
#include "test_formula.moc"
