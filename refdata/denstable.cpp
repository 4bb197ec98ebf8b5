#include "refdata/denstable.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace {
const QString kUserTable = QStringLiteral("Dens.dat");

void reportCannotOpen(const QString &path)
{
    qDebug() << QStringLiteral("Can't open [%1]").arg(path);
}
} // namespace

DensTable::DensTable()
{
    load(QStringLiteral(":Dens0.dat"));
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

void DensTable::append(const QString &name, const QString &density)
{
    QFile file(kUserTable);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        reportCannotOpen(kUserTable);
        return;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << name << '\t' << density << '\t' << "g/cm-3" << '\n';
    out.flush();
}
