// Any density table file, then one entry appended to it: the load completes
// and keeps only rows of three or more fields, none repeating an earlier
// row's first three; after the append the file reads back as the same rows
// plus the new one, even when the file ended in a torn line.
// Input: FILE [NUL NAME NUL DENSITY]; without the NULs the entry is CuO 6.31.
#include "refdata/denstable.h"

#include "fuzzinput.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCodec>

#include <memory>

namespace {
void checkRows(const QVector<QStringList> &rows)
{
    QSet<QStringList> firstThree;
    for (const QStringList &row : rows) {
        FUZZ_CHECK(row.size() >= 3);
        const QStringList key = row.mid(0, 3);
        FUZZ_CHECK(!firstThree.contains(key));
        firstThree.insert(key);
    }
}

// The line as the table reads it back: a text without CR or LF.
QString oneLine(const QByteArray &bytes)
{
    QString s = QString::fromUtf8(bytes);
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    return 0;
}


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzWorkDir().filePath(QStringLiteral("Dens.dat"));
    const QString caller = QDir::currentPath();
    // A table as start-up makes it, in the working directory whose Dens.dat
    // is the input. No rows of its own: the fuzz build has no resources. No
    // per-user table either, which every input would grow, in the user's home.
    const auto startUp = [&] {
        FUZZ_CHECK(QDir::setCurrent(fuzzWorkDir().path()));
        auto table = std::make_unique<DensTable>(QString());
        FUZZ_CHECK(QDir::setCurrent(caller));
        checkRows(table->rows);
        return table;
    };

    QByteArrayList parts = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)).split('\0');
    const QByteArray density = parts.size() > 2 ? parts.takeLast() : QByteArray("6.31");
    const QByteArray name = parts.size() > 1 ? parts.takeLast() : QByteArray("CuO");
    const QByteArray content = parts.join('\0');
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size());
    }

    const std::unique_ptr<DensTable> table = startUp();
    QVector<QStringList> expected = table->rows;

    FUZZ_CHECK(QDir::setCurrent(fuzzWorkDir().path()));
    const bool appended = table->append(oneLine(name), oneLine(density));
    FUZZ_CHECK(QDir::setCurrent(caller));
    FUZZ_CHECK(appended);
    QString added = oneLine(name) + QLatin1Char('\t') + oneLine(density) + QStringLiteral("\tg/cm-3");
    if (content.isEmpty() && added.startsWith(QChar(0xfeff))) // a byte-order mark at the start is not read
        added.remove(0, 1);
    const QStringList fields = added.simplified().split(QLatin1Char(' '));
    const bool repeat = std::any_of(expected.cbegin(), expected.cend(), [&](const QStringList &r) {
        return r.mid(0, 3) == fields.mid(0, 3);
    });
    if (fields.size() >= 3 && added.size() <= 64 * 1024 && !repeat)
        expected.append(fields);

    FUZZ_CHECK(startUp()->rows == expected);
    return 0;
}
