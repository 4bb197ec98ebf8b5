#include "absorption/formula.h"

#include "refdata/numbers.h"
#include "refdata/xraydatabase.h"
#include "refdata/physicstext.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

using Token = FormulaToken;

struct Scan {
    std::vector<Token> tokens;
    int parens = 0;   // "(" minus ")"
    int brackets = 0; // "[" minus "]"
    QString unknown;  // first symbol the database does not hold
    QString stray;    // first letters that start no symbol ("fe")
};

bool isHydrateDot(QChar c)
{
    return c == QChar(0x00b7) || c == QChar(0x2022) || c == QLatin1Char('*');
}

// Subscript digits read as digits: "Fe₂O₃" is Fe2O3.
QString plainDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= 0x2080 && c.unicode() <= 0x2089)
            c = QChar('0' + (c.unicode() - 0x2080));
    return out;
}

// A comma between digits is a decimal comma ("La0,7Sr0,3MnO3").
bool numberChar(const QString &text, int i)
{
    const QChar c = text[i];
    if (c.isNumber() || c == QLatin1Char('.'))
        return true;
    return c == QLatin1Char(',') && i > 0 && text[i - 1].isDigit() && i + 1 < text.size()
        && text[i + 1].isDigit();
}

int numberEnd(const QString &text, int i)
{
    while (i < text.size() && numberChar(text, i))
        ++i;
    return i;
}

double numberAt(const QString &text, int start, int end)
{
    QString run = text.mid(start, end - start);
    run.replace(QLatin1Char(','), QLatin1Char('.'));
    return norvex::readNumber(run);
}

// Hydrate parts written with a period or blanks instead of "·". Such a
// separator comes after a formula (a symbol, a digit or ")") and before
//  - a group with no count: "LiOH.H2O", "CaO.Al2O3" (a lone "." would be an
//    amount of 0);
//  - a count and water: "CuSO4.5H2O", "Na2CO3.10H2O", "Na2S.9H2O",
//    "CaSO4.0.5H2O", "CuSO4 5H2O"; but "Fe0.5H2O" is Fe0.5 and water, an
//    amount of 0 being none;
//  - after a number, blanks and a count and any group: "Fe2O3 2SiO2" (the
//    count would otherwise be dropped).
// Any other point is a decimal point, as before: "La0.7Sr0.3MnO3",
// "Mn1.5Co1.5O4", "Fe2O3.5", "Fe.5O". Parts other than water go with "·",
// since "Al2O3.2SiO2" reads as "Mn1.5Co1.5O4" does. A formula that separates
// parts with a period and also has a point between a number and a counted
// group ("Al2O3.2SiO2.2H2O") is refused, with both readings.
struct HydrateParts {
    QString text;      // the separators written as "·"
    QString asParts;   // the doubtful points as "·" too; empty when there are none
};

bool groupStart(QChar c)
{
    return c.isUpper() || c == QLatin1Char('(');
}

bool endsPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char(')');
}

int blanksEnd(const QString &text, int i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

// A count: digits with decimals after a point or comma ("10", "0.5").
int countEnd(const QString &text, int i)
{
    auto digits = [&text](int j) {
        while (j < text.size() && text[j].isDigit())
            ++j;
        return j;
    };
    const int end = digits(i);
    if (end == i || end + 1 >= text.size() || !text[end + 1].isDigit())
        return end;
    return text[end] == QLatin1Char('.') || text[end] == QLatin1Char(',') ? digits(end + 1) : end;
}

// "H2O" ending where it stands ("H2O2" and "Os" are not water).
bool waterAt(const QString &text, int i)
{
    if (text.midRef(i, 3) != QLatin1String("H2O"))
        return false;
    const int j = i + 3;
    return j >= text.size() || !(text[j].isDigit() || text[j].isLower());
}

HydrateParts hydrateParts(const QString &text)
{
    const QChar dot(0x00b7);
    HydrateParts r{text, {}};
    QString asParts = text;
    bool periodParts = false, doubtful = false;
    int prev = -1; // the last character that is not blank
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isSpace()) {
            const int k = blanksEnd(text, i);
            const int e = countEnd(text, k);
            if (prev >= 0 && endsPart(text[prev]) && e > k
                && (waterAt(text, e) || (text[prev].isDigit() && e < n && groupStart(text[e])))) {
                r.text[i] = asParts[i] = dot;
            }
            i = k - 1;
            continue;
        }
        if (c == QLatin1Char('.') && prev >= 0 && endsPart(text[prev])) {
            const int k = blanksEnd(text, i + 1);
            const int e = countEnd(text, k);
            // The digits of the amount the point would be in, when it is in one.
            int lead = i;
            while (lead > 0 && text[lead - 1].isDigit())
                --lead;
            const bool zero = i - lead == 1 && text[lead] == QLatin1Char('0');
            if ((k < n && groupStart(text[k])) || (e > k && waterAt(text, e) && !zero)) {
                r.text[i] = asParts[i] = dot;
                periodParts = true;
                i = std::max(i, e - 1); // the count's own point is no separator
            } else if (!zero && k == i + 1 && e > k && e < n && groupStart(text[e])) {
                asParts[i] = dot;
                doubtful = true;
            }
        }
        prev = i;
    }
    if (periodParts && doubtful)
        r.asParts = asParts;
    return r;
}

Token make(Token::Kind kind, double value = 0)
{
    Token t;
    t.kind = kind;
    t.value = value;
    return t;
}

Scan scan(const QString &text, const XrayDatabase &db)
{
    Scan s;
    const int n = text.size();
    // A hydrate part ("·5H2O") is a group with its leading number as the
    // multiplier; it ends at the next dot or at the end of the enclosing group.
    struct Hydrate {
        int depth;
        double count;
    };
    std::vector<Hydrate> hydrates;
    int depth = 0;
    auto closeHydrate = [&]() {
        s.tokens.push_back(make(Token::CloseParen));
        s.tokens.push_back(make(Token::Number, hydrates.back().count));
        hydrates.pop_back();
    };
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('[')
                   || c == QLatin1Char(']')) {
            Token t;
            switch (c.unicode()) {
            case '(': t.kind = Token::OpenParen; ++s.parens; ++depth; break;
            case ')': t.kind = Token::CloseParen; --s.parens; --depth; break;
            case '[': t.kind = Token::OpenBracket; ++s.brackets; ++depth; break;
            default: t.kind = Token::CloseBracket; --s.brackets; --depth; break;
            }
            if (t.kind == Token::CloseParen || t.kind == Token::CloseBracket)
                while (!hydrates.empty() && hydrates.back().depth > depth)
                    closeHydrate();
            s.tokens.push_back(t);
            ++i;
        } else if (isHydrateDot(c)) {
            if (!hydrates.empty() && hydrates.back().depth == depth)
                closeHydrate();
            ++i;
            while (i < n && text[i].isSpace())
                ++i;
            const int end = numberEnd(text, i);
            hydrates.push_back({depth, end > i ? numberAt(text, i, end) : 1.0});
            i = end;
            s.tokens.push_back(make(Token::OpenParen));
        } else if (c.isUpper()) {
            // One uppercase letter and at most one lowercase letter after it;
            // an unknown two-letter symbol is not retried as a one-letter one.
            const int len = (i + 1 < n && text[i + 1].isLower()) ? 2 : 1;
            const QString symbol = text.mid(i, len);
            i += len;
            const auto it = db.elementsBySymbol.find(symbol);
            if (it != db.elementsBySymbol.end() && it->second.atomicNumber > 0) {
                Token t;
                t.kind = Token::Element;
                t.symbol = symbol;
                t.atomicWeight = it->second.atomicWeight;
                s.tokens.push_back(t);
            } else if (s.unknown.isEmpty()) {
                s.unknown = symbol;
            }
        } else if (numberChar(text, i)) {
            const int start = i;
            i = numberEnd(text, i);
            s.tokens.push_back(make(Token::Number, numberAt(text, start, i)));
        } else if (c.isLower()) {
            const int start = i;
            while (i < n && text[i].isLetter())
                ++i;
            if (s.stray.isEmpty())
                s.stray = text.mid(start, i - start);
        } else {
            ++i; // anything else is ignored
        }
    }
    while (!hydrates.empty())
        closeHydrate();
    return s;
}

bool isElement(const QString &symbol, const XrayDatabase &db)
{
    const auto it = db.elementsBySymbol.find(symbol);
    return it != db.elementsBySymbol.end() && it->second.atomicNumber > 0;
}

// The formula with its letters read case-blind as symbols, longest first
// ("fe2o3" -> "Fe2O3"); empty when some letters make no symbol.
QString capitalised(const QString &text, const XrayDatabase &db)
{
    QString out;
    const int n = text.size();
    for (int i = 0; i < n;) {
        if (!text[i].isLetter()) {
            out += text[i++];
            continue;
        }
        const QString one = text[i].toUpper();
        if (i + 1 < n && text[i + 1].isLetter()) {
            const QString two = one + text[i + 1].toLower();
            if (isElement(two, db)) {
                out += two;
                i += 2;
                continue;
            }
        }
        if (!isElement(one, db))
            return QString();
        out += one;
        ++i;
    }
    return out;
}

bool hasLower(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); });
}

// Why the letters of a formula are not all symbols, or empty when they are.
QString letterError(const QString &text, const Scan &s, const XrayDatabase &db)
{
    if (s.unknown.isEmpty() && s.stray.isEmpty())
        return QString();
    // Suggest only for a lowercase start or an all-capitals text: "Fo" is
    // more likely a typo than FO.
    if (!s.stray.isEmpty() || !hasLower(text)) {
        const QString suggestion = capitalised(text, db);
        if (!suggestion.isEmpty() && suggestion != text)
            return physicsText("%1: did you mean %2?").arg(text.trimmed(), suggestion.trimmed());
    }
    if (!s.unknown.isEmpty())
        return physicsText("Unknown element: %1").arg(s.unknown);
    if (s.tokens.empty())
        return QString(); // a plain word: "No elements" says it
    return physicsText("Unknown element: %1").arg(s.stray);
}

// Square groups either make up the whole formula ("[..]w[..]w") or are absent.
bool bracketsWellPlaced(const std::vector<Token> &t)
{
    if (t.front().kind != Token::OpenBracket) {
        for (const Token &x : t)
            if (x.kind == Token::OpenBracket || x.kind == Token::CloseBracket)
                return false;
        return true;
    }
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::CloseBracket)
            continue;
        if (i + 1 >= t.size() || t[i + 1].kind != Token::Number)
            return false;
        if (i + 2 < t.size() && t[i + 2].kind != Token::OpenBracket)
            return false;
    }
    return true;
}

// Elements, groups and their values; numbers are folded into what they follow.
std::vector<Token> withAmounts(const std::vector<Token> &t)
{
    std::vector<Token> out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        Token x = t[i];
        const bool numberFollows = i + 1 < t.size() && t[i + 1].kind == Token::Number;
        switch (x.kind) {
        case Token::Number:
            continue;
        case Token::Element:
        case Token::CloseParen:
            x.value = numberFollows ? t[i + 1].value : 1.0;
            break;
        case Token::CloseBracket:
            x.value = numberFollows ? t[i + 1].value : 0.0;
            break;
        default:
            break;
        }
        out.push_back(x);
    }
    return out;
}

// Each ")" multiplies every element back to its matching "(", or to the start
// of the formula when it has none. One backward pass with a stack of running
// products does what walking back from every ")" would, in linear time.
void applyMultipliers(std::vector<Token> &t)
{
    std::vector<double> products{1.0};
    for (size_t i = t.size(); i-- > 0;) {
        Token &x = t[i];
        if (x.kind == Token::CloseParen)
            products.push_back(products.back() * x.value);
        else if (x.kind == Token::OpenParen && products.size() > 1)
            products.pop_back();
        else if (x.kind == Token::Element)
            x.value *= products.back();
    }
}

// Each square group is rescaled to weigh its number of grams.
void applyWeights(std::vector<Token> &t)
{
    size_t i = 0;
    while (i < t.size()) {
        if (t[i].kind != Token::OpenBracket) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        double sum = 0;
        for (; end < t.size() && t[end].kind != Token::CloseBracket; ++end)
            if (t[end].kind == Token::Element)
                sum += t[end].atomicWeight * t[end].value;
        if (end < t.size()) {
            const double w = t[end].value;
            for (size_t j = i + 1; j < end; ++j)
                if (t[j].kind == Token::Element)
                    t[j].value = t[j].value * w / sum;
        }
        i = end + 1;
    }
}

// Opening minus closing brackets, as the user would count them.
QString unmatched(int open, const char *opening, const char *closing)
{
    if (open > 0)
        return physicsText("Brackets do not match: %1 \"%2\" not closed").arg(open).arg(QLatin1String(opening));
    return physicsText("Brackets do not match: %1 \"%2\" without \"%3\"")
        .arg(-open)
        .arg(QLatin1String(closing), QLatin1String(opening));
}

bool usableAmount(double v)
{
    return v > 0 && std::isfinite(v);
}

} // namespace

QString tableFormula(const QString &formula)
{
    QString text = hydrateParts(plainDigits(formula)).text;
    text.truncate(int(std::remove_if(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }) - text.begin()));
    // Water counted as a group at the end ("Na2MoO4(H2O)2") is the hydrate
    // the tables write "Na2MoO4·2H2O".
    static const QRegularExpression water(QStringLiteral("^(.*[^\\x{00b7}])\\(H2O\\)(\\d+)$"));
    if (const QRegularExpressionMatch m = water.match(text); m.hasMatch())
        text = m.captured(1) + QChar(0x00b7) + m.captured(2) + QStringLiteral("H2O");
    return text;
}

ParsedFormula parseFormula(const QString &formula, const XrayDatabase &db)
{
    ParsedFormula r;
    const QString text = plainDigits(formula);
    const HydrateParts parts = hydrateParts(text);
    const Scan s = scan(parts.text, db);
    if (s.parens != 0) {
        r.display = unmatched(s.parens, "(", ")");
        return r;
    }
    if (s.brackets != 0) {
        r.display = unmatched(s.brackets, "[", "]");
        return r;
    }
    r.display = letterError(text, s, db);
    if (!r.display.isEmpty())
        return r;
    if (!parts.asParts.isEmpty()) {
        r.display = physicsText("%1: write %2 or %3").arg(text.trimmed(), parts.asParts.trimmed(), parts.text.trimmed());
        return r;
    }
    if (s.tokens.empty()) {
        r.display = QStringLiteral("No elements");
        return r;
    }
    if (!bracketsWellPlaced(s.tokens)) {
        r.display = physicsText("Square groups go as [Fe2O3]30[SiO2]70");
        return r;
    }

    std::vector<Token> work = withAmounts(s.tokens);
    applyMultipliers(work);
    applyWeights(work);

    // Merge repeated symbols into their first usable appearance. Amounts that
    // are not finite positive numbers are left out, also when merging, so that
    // an empty square group cannot turn its element's total into NaN.
    for (const Token &x : work) {
        if (x.kind != Token::Element || !usableAmount(x.value))
            continue;
        auto it = std::find_if(r.terms.begin(), r.terms.end(),
                               [&](const FormulaTerm &term) { return term.symbol == x.symbol; });
        if (it == r.terms.end())
            r.terms.push_back({x.symbol, x.value, x.atomicWeight});
        else
            it->amount += x.value;
    }
    // A sum of huge amounts can still overflow.
    r.terms.erase(std::remove_if(r.terms.begin(), r.terms.end(),
                                 [](const FormulaTerm &term) { return !usableAmount(term.amount); }),
                  r.terms.end());

    if (r.terms.empty()) {
        r.display = physicsText("No amount above 0");
        return r;
    }
    for (const FormulaTerm &term : r.terms)
        r.display += QStringLiteral("%1%2 ").arg(term.symbol, QString::number(term.amount, 'g', 6));
    return r;
}
