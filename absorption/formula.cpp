#include "absorption/formula.h"

#include "refdata/numbers.h"
#include "refdata/xraydatabase.h"

#include <algorithm>
#include <cmath>

namespace {

using Token = FormulaToken;

struct Scan {
    std::vector<Token> tokens;
    int parens = 0;   // "(" minus ")"
    int brackets = 0; // "[" minus "]"
};

Scan scan(const QString &text, const XrayDatabase &db)
{
    Scan s;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('[')
                   || c == QLatin1Char(']')) {
            Token t;
            switch (c.unicode()) {
            case '(': t.kind = Token::OpenParen; ++s.parens; break;
            case ')': t.kind = Token::CloseParen; --s.parens; break;
            case '[': t.kind = Token::OpenBracket; ++s.brackets; break;
            default: t.kind = Token::CloseBracket; --s.brackets; break;
            }
            s.tokens.push_back(t);
            ++i;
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
            }
        } else if (c.isNumber() || c == QLatin1Char('.')) {
            const int start = i;
            while (i < n && (text[i].isNumber() || text[i] == QLatin1Char('.')))
                ++i;
            Token t;
            t.kind = Token::Number;
            t.value = norvex::readNumber(text.mid(start, i - start));
            s.tokens.push_back(t);
        } else {
            ++i; // anything else is ignored
        }
    }
    return s;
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

bool usableAmount(double v)
{
    return v > 0 && std::isfinite(v);
}

} // namespace

ParsedFormula parseFormula(const QString &formula, const XrayDatabase &db)
{
    ParsedFormula r;
    const Scan s = scan(formula, db);
    if (s.parens != 0) {
        r.display = QStringLiteral("Miss match brackets () : %1").arg(s.parens);
        return r;
    }
    if (s.brackets != 0) {
        r.display = QStringLiteral("Miss match brackets [] : %1").arg(s.brackets);
        return r;
    }
    if (s.tokens.empty()) {
        r.display = QStringLiteral("No elements");
        return r;
    }
    if (!bracketsWellPlaced(s.tokens))
        return r;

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

    for (const FormulaTerm &term : r.terms)
        r.display += QStringLiteral("%1%2 ").arg(term.symbol, QString::number(term.amount, 'g', 6));
    return r;
}
