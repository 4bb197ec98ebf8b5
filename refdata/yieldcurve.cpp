#include "refdata/yieldcurve.h"

#include "refdata/numbers.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

void loadYieldCurve(double *values, int count, const QString &path)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!opened)
        qDebug() << QStringLiteral("Can't open [%1]").arg(path);
    if (count <= 0)
        return;
    std::fill(values, values + count, 0.0);
    if (!opened)
        return;

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList fields = line.split(blanks);
        if (fields.size() < 2)
            continue;
        if (fields[0].startsWith(QLatin1Char('#')))
            continue;
        const int i = norvex::readInteger(fields[0]);
        if (i < 0 || i >= count)
            continue;
        values[i] = norvex::readNumber(fields[1]);
    }
}
