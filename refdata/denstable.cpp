#include "refdata/denstable.h"

#include "refdata/numbers.h"
#include "refdata/savefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QTextCodec>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
const QString kUserTable = QStringLiteral("Dens.dat");
const QString kShippedTable = QStringLiteral(":Dens0.dat");
// Years of confirmations stay far below these; anything larger is not a table.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
constexpr int kMaxLineChars = 64 * 1024;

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
    // Only a regular file of sane size: a FIFO would block in open(), a link
    // to a device or a huge file would never end or exhaust memory.
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || info.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        reportCannotOpen(path);
        return;
    }
    // Repeats are found through a hash of the first three fields.
    const auto hashOf = [](const QStringList &r) { return qHash(r[2], qHash(r[1], qHash(r[0]))); };
    const auto sameKey = [](const QStringList &a, const QStringList &b) {
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    };
    QMultiHash<uint, int> seen;
    seen.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        seen.insert(hashOf(rows[i]), i);

    // As a text-mode stream reads it: every CR dropped, UTF-8, a BOM skipped.
    QByteArray raw = file.read(kMaxFileBytes);
    raw.replace('\r', QByteArray());
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(raw);
    raw.clear();

    int longLines = 0;
    QStringList fields;
    for (int start = 0; start < text.size();) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringRef line = text.midRef(start, end - start);
        start = end + 1;
        if (line.size() > kMaxLineChars) {
            ++longLines;
            continue;
        }
        // The fields between runs of blanks, as simplified() and a split at
        // "\\s+" give them.
        fields.clear();
        for (int i = 0, n = line.size(); i < n;) {
            while (i < n && line.at(i).isSpace())
                ++i;
            int j = i;
            while (j < n && !line.at(j).isSpace())
                ++j;
            if (j > i)
                fields.append(line.mid(i, j - i).toString());
            i = j;
        }
        if (fields.size() < 3)
            continue;
        const uint h = hashOf(fields);
        bool repeated = false;
        for (auto it = seen.constFind(h); it != seen.cend() && it.key() == h && !repeated; ++it)
            repeated = sameKey(rows[it.value()], fields);
        if (!repeated) {
            seen.insert(h, rows.size());
            rows.append(fields);
        }
    }
    if (longLines > 0)
        qDebug() << QStringLiteral("Skipped lines over 64 KB in [%1]: %2").arg(path).arg(longLines);
}

bool DensTable::append(const QString &name, const QString &density)
{
    // Another running program may append to the same file. Each line goes out
    // in one write() on a file opened in append mode (O_APPEND), which puts it
    // whole at the end, so lines of two programs never mix or overwrite each
    // other. Unbuffered: no stream or file buffer cuts a long line in pieces.
    // Nothing goes into a FIFO or a device, where a write may wait forever.
    const QFileInfo info(kUserTable);
    QFile file(kUserTable);
    if (info.exists() && !info.isFile()) {
        reportCannotOpen(kUserTable);
        failure = QCoreApplication::translate("MainWindow", "not a regular file");
        return false;
    }
    errno = 0;
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        failure = fileErrorText(errno, file.errorString());
        reportCannotOpen(kUserTable);
        return false;
    }
#ifdef Q_OS_WIN
    const QByteArray lineEnd("\r\n"); // what text mode wrote
#else
    const QByteArray lineEnd("\n");
#endif
    QByteArray line = (name + QLatin1Char('\t') + density + QLatin1Char('\t') + QLatin1String("g/cm-3")).toUtf8()
        + lineEnd;
    // A write cut short (a full disk) leaves a line without its end: start a
    // new one, or this entry would be glued onto it and both be lost. Locked,
    // so that another writer's line still being copied in is not taken for
    // such a stump; the lock goes with the file's close.
#ifdef Q_OS_UNIX
    ::flock(file.handle(), LOCK_EX);
#endif
    char last = '\n';
    const qint64 size = file.size();
    if (size > 0 && file.seek(size - 1) && file.getChar(&last) && last != '\n')
        line.prepend(lineEnd);
#ifdef Q_OS_UNIX
    // write(2) itself: QFile loses errno after a short write, and with it
    // the cause (a full disk) the user is told. The rest of a cut line is
    // tried once more, which fails and says why.
    for (qint64 done = 0; done < line.size();) {
        const ssize_t n = ::write(file.handle(), line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            failure = fileErrorText(err, qt_error_string(err));
            return false;
        }
        done += n;
    }
#else
    if (file.write(line) != line.size()) {
        failure = file.errorString();
        return false;
    }
#endif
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
