#include "document/jsonwriter.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

void JsonWriter::element()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (open_.empty())
        return;
    // The separator and indentation in one piece: elements are most of the text.
    static const char pad[] = ",\n                                                                ";
    const bool first = !open_.back().any;
    open_.back().any = true;
    const int spaces = int(4 * open_.size());
    if (spaces <= int(sizeof pad) - 3) {
        out_.append(pad + (first ? 2 : 0), (first ? 0 : 2) + spaces);
        return;
    }
    out_.append(pad + (first ? 2 : 0), first ? 0 : 2);
    out_.append(spaces, ' ');
}

void JsonWriter::open(char bracket)
{
    element();
    out_.append(bracket);
    out_.append('\n');
    open_.push_back({bracket == '[' ? ']' : '}', false});
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::end()
{
    // An empty container is its brackets on two lines, as Qt writes it.
    const Open o = open_.back();
    open_.pop_back();
    if (o.any)
        out_.append('\n');
    out_.append(int(4 * open_.size()), ' ');
    out_.append(o.close);
    if (open_.empty())
        out_.append('\n');
}

void JsonWriter::key(const char *name)
{
    element();
    out_.append('"');
    out_.append(name); // the report's keys need no escapes
    out_.append("\": ", 3);
    afterKey_ = true;
}

void JsonWriter::number(double v)
{
    element();
    appendNumber(out_, v);
}

void JsonWriter::boolean(bool b)
{
    element();
    out_.append(b ? "true" : "false");
}

void JsonWriter::null()
{
    element();
    out_.append("null", 4);
}

void JsonWriter::text(const QString &s)
{
    element();
    appendString(s);
}

void JsonWriter::appendString(const QString &s)
{
    out_.append('"');
    const QChar *c = s.constData();
    const QChar *const end = c + s.size();
    while (c != end) {
        const QChar *run = c;
        while (c != end && c->unicode() >= 0x80)
            ++c;
        if (c != run)
            out_.append(QStringView(run, c).toUtf8());
        for (; c != end && c->unicode() < 0x80; ++c) {
            const char a = char(c->unicode());
            if (a >= 0x20 && a != '"' && a != '\\') {
                out_.append(a);
                continue;
            }
            out_.append('\\');
            switch (a) {
            case '"':
            case '\\':
                out_.append(a);
                break;
            case '\b':
                out_.append('b');
                break;
            case '\f':
                out_.append('f');
                break;
            case '\n':
                out_.append('n');
                break;
            case '\r':
                out_.append('r');
                break;
            case '\t':
                out_.append('t');
                break;
            default: {
                static const char hex[] = "0123456789abcdef";
                const char u[] = {'u', '0', '0', hex[a >> 4], hex[a & 15]};
                out_.append(u, 5);
            }
            }
        }
    }
    out_.append('"');
}

void JsonWriter::value(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Double:
        number(v.toDouble());
        break;
    case QJsonValue::String:
        text(v.toString());
        break;
    case QJsonValue::Bool:
        boolean(v.toBool());
        break;
    case QJsonValue::Array:
        beginArray();
        for (const QJsonValue &e : v.toArray())
            value(e);
        end();
        break;
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        beginObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            element();
            appendString(it.key());
            out_.append(": ", 2);
            afterKey_ = true;
            value(it.value());
        }
        end();
        break;
    }
    default:
        null();
        break;
    }
}

void JsonWriter::appendNumber(QByteArray &out, double v)
{
    if (!std::isfinite(v)) {
        out.append("null", 4);
        return;
    }
    if (v == 0) {
        out.append('0'); // -0 too: QJsonValue keeps it as the integer 0
        return;
    }
    // The shortest digits that read back, laid out as Qt's writer does: a
    // whole number below 2^64 in full ('f'), any other as 'g' would.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char *p = buf;
    // The text is put together here and appended once.
    char text[48];
    char *t = text;
    if (*p == '-') {
        *t++ = '-';
        ++p;
    }
    const char *e = static_cast<const char *>(std::memchr(p, 'e', size_t(r.ptr - p)));
    char digits[20];
    int count = 0;
    for (const char *d = p; d != e; ++d)
        if (*d != '.')
            digits[count++] = *d;
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), r.ptr, exponent);
    const int decpt = exponent + 1; // digits before the point
    constexpr double kTwoTo64 = 18446744073709551616.0;
    const bool whole = v == std::trunc(v) && std::fabs(v) < kTwoTo64;
    auto put = [&t](const char *from, int n) {
        std::memcpy(t, from, size_t(n));
        t += n;
    };
    auto zeros = [&t](int n) {
        std::memset(t, '0', size_t(n));
        t += n;
    };
    if (!whole && (decpt < -3 || decpt >= count + 6)) {
        *t++ = digits[0];
        if (count > 1) {
            *t++ = '.';
            put(digits + 1, count - 1);
        }
        *t++ = 'e';
        *t++ = exponent < 0 ? '-' : '+';
        const int a = std::abs(exponent);
        if (a < 10)
            *t++ = '0';
        t = std::to_chars(t, text + sizeof text, a).ptr;
    } else if (decpt <= 0) {
        put("0.", 2);
        zeros(-decpt);
        put(digits, count);
    } else if (decpt >= count) {
        put(digits, count);
        zeros(decpt - count); // a whole number: at most 5 past 2^64
    } else {
        put(digits, decpt);
        *t++ = '.';
        put(digits + decpt, count - decpt);
    }
    out.append(text, int(t - text));
}
