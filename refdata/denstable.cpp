#include "refdata/denstable.h"

#include "refdata/numbers.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace {
const QString kUserTable = QStringLiteral("Dens.dat");
const QString kShippedTable = QStringLiteral(":Dens0.dat");

// A usable density from a row, or 0.
double rowDensity(const QStringList &row)
{
    const double v = norvex::readNumber(row.value(1));
    return v > 0 ? v : 0;
}

void reportCannotOpen(const QString &path)
{
    qDebug() << QStringLiteral("Can't open [%1]").arg(path);
}
} // namespace

DensTable::DensTable()
{
    load(kShippedTable);
    shippedRows = rows.size();
    load(kUserTable);
}

void DensTable::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportCannotOpen(path);
        return;
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QTextStream in(&file);
    in.setCodec("UTF-8"); // the same encoding append() writes
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList fields = line.simplified().split(blanks);
        if (fields.size() < 3)
            continue;
        const bool repeated = std::any_of(rows.cbegin(), rows.cend(), [&](const QStringList &r) {
            return r[0] == fields[0] && r[1] == fields[1] && r[2] == fields[2];
        });
        if (!repeated)
            rows.append(fields);
    }
}

bool DensTable::append(const QString &name, const QString &density)
{
    // Another running program may append to the same file. Each line goes out
    // in one write() on a file opened in append mode (O_APPEND), which puts it
    // whole at the end, so lines of two programs never mix or overwrite each
    // other. Unbuffered: no stream or file buffer cuts a long line in pieces.
    QFile file(kUserTable);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        reportCannotOpen(kUserTable);
        return false;
    }
#ifdef Q_OS_WIN
    const char *lineEnd = "\r\n"; // what text mode wrote
#else
    const char *lineEnd = "\n";
#endif
    const QByteArray line = (name + QLatin1Char('\t') + density + QLatin1Char('\t')
                             + QLatin1String("g/cm-3"))
                                .toUtf8()
        + lineEnd;
    if (file.write(line) != line.size())
        return false;
    appended.append({name, density});
    return true;
}

bool DensTable::lookup(const QString &name, double &density, QString &source) const
{
    const QString key = name.trimmed();
    for (int i = appended.size(); i-- > 0;)
        if (appended[i][0] == key && rowDensity(appended[i]) > 0) {
            density = rowDensity(appended[i]);
            source = kUserTable;
            return true;
        }
    for (int i = rows.size(); i-- > 0;)
        if (rows[i][0] == key && rowDensity(rows[i]) > 0) {
            density = rowDensity(rows[i]);
            source = i >= shippedRows ? kUserTable : kShippedTable;
            return true;
        }
    return false;
}
