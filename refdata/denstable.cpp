#include "refdata/denstable.h"

#include "refdata/numbers.h"
#include "refdata/physicstext.h"
#include "refdata/savefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QStandardPaths>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
const QString kWorkingTable = QStringLiteral("Dens.dat");
const QString kShippedTable = QStringLiteral(":Dens0.dat");
// Years of confirmations stay far below these; anything larger is not a table.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
constexpr int kMaxLineChars = 64 * 1024;

// A usable density from a table's text, or 0.
double rowDensity(const QString &text)
{
    const double v = norvex::readNumber(text);
    return v > 0 ? v : 0;
}

void reportCannotOpen(const QString &path)
{
    qDebug() << QStringLiteral("Can't open [%1]").arg(path);
}

// Started in the data folder itself, the two user tables are one file: read
// and written once.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo x(a), y(b);
    if (x.exists() && y.exists())
        return x.canonicalFilePath() == y.canonicalFilePath();
    return x.absoluteFilePath() == y.absoluteFilePath();
}
} // namespace

DensTable::DensTable(const QString &userTablePath) : userTable(userTablePath)
{
    read(kShippedTable, &rows, shipped);
    load(kWorkingTable);
    // Absent until the first density is confirmed: nothing to report then.
    if (!userTable.isEmpty() && QFileInfo::exists(userTable) && !sameFile(userTable, kWorkingTable))
        read(userTable, nullptr, perUser);
}

QString DensTable::userTablePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Dens.dat");
}

void DensTable::load(const QString &path)
{
    read(path, &rows, workingDir);
}

void DensTable::read(const QString &path, QVector<QStringList> *listed, Records &all)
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
    if (listed) {
        seen.reserve(listed->size());
        for (int i = 0; i < listed->size(); ++i)
            seen.insert(hashOf(listed->at(i)), i);
    }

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
        // A repeat still counts as the latest record of its density.
        all.append({fields[0], fields[1], fields.size() > 3 ? fields[3] : QString()});
        if (!listed)
            continue;
        const uint h = hashOf(fields);
        bool repeated = false;
        for (auto it = seen.constFind(h); it != seen.cend() && it.key() == h && !repeated; ++it)
            repeated = sameKey(listed->at(it.value()), fields);
        if (!repeated) {
            seen.insert(h, listed->size());
            listed->append(fields);
        }
    }
    if (longLines > 0)
        qDebug() << QStringLiteral("Skipped lines over 64 KB in [%1]: %2").arg(path).arg(longLines);
}

namespace {
// How long a confirmation waits for another program to let go of a table
// before its line is held back: long enough for any append, short enough
// not to freeze the window.
constexpr int kLockWaitMs = 1000;

enum class Outcome { Written, HeldBack, Failed };

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

#ifdef Q_OS_UNIX
// Locks `fd` without blocking: tries again in short steps until `deadline`.
// True when locked, or when the file system has no locks (appended unlocked
// then, as ever).
bool lockBefore(int fd, qint64 deadline)
{
    qint64 step = 1;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK && errno != EAGAIN)
            return true;
        const qint64 left = deadline - steadyMs();
        if (left <= 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(step, left)));
        step = std::min<qint64>(step * 2, 50);
    }
}
#endif

// Appends each of `lines` and a line end to `path`, in order; why not in `why`.
Outcome appendLines(const QString &path, const QStringList &lines, qint64 deadline, QString &why)
{
    // Another running program may append to the same file. Each line goes out
    // in one write() on a file opened in append mode (O_APPEND), which puts it
    // whole at the end, so lines of two programs never mix or overwrite each
    // other. Unbuffered: no stream or file buffer cuts a long line in pieces.
    // Nothing goes into a FIFO or a device, where a write may wait forever.
    const QFileInfo info(path);
    QFile file(path);
    if (info.exists() && !info.isFile()) {
        reportCannotOpen(path);
        why = physicsText("not a regular file");
        return Outcome::Failed;
    }
    errno = 0;
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        why = fileErrorText(errno, file.errorString());
        reportCannotOpen(path);
        return Outcome::Failed;
    }
#ifdef Q_OS_WIN
    const QByteArray lineEnd("\r\n"); // what text mode wrote
#else
    const QByteArray lineEnd("\n");
#endif
    // A write cut short (a full disk) leaves a line without its end: start a
    // new one, or this entry would be glued onto it and both be lost. Locked,
    // so that another writer's line still being copied in is not taken for
    // such a stump; the lock goes with the file's close.
#ifdef Q_OS_UNIX
    if (!lockBefore(file.handle(), deadline))
        return Outcome::HeldBack;
#else
    Q_UNUSED(deadline);
#endif
    char last = '\n';
    const qint64 size = file.size();
    bool stump = size > 0 && file.seek(size - 1) && file.getChar(&last) && last != '\n';
    for (const QString &text : lines) {
        QByteArray line = text.toUtf8() + lineEnd;
        if (stump)
            line.prepend(lineEnd);
        stump = false;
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
                why = fileErrorText(err, qt_error_string(err));
                return Outcome::Failed;
            }
            done += n;
        }
#else
        if (file.write(line) != line.size()) {
            why = file.errorString();
            return Outcome::Failed;
        }
#endif
    }
    return Outcome::Written;
}
} // namespace

DensTable::~DensTable()
{
    if (appendPending())
        retryPending(kLockWaitMs);
}

bool DensTable::appendTo(const QString &path, const QString &shownAs, const QString &line, qint64 deadline)
{
    const auto held = std::find_if(pending.begin(), pending.end(), [&path](const Pending &p) { return p.path == path; });
    QStringList lines = held != pending.end() ? held->lines : QStringList();
    if (!line.isEmpty())
        lines << line;
    if (lines.isEmpty())
        return true;
    QString why;
    const Outcome outcome = appendLines(path, lines, deadline, why);
    if (outcome == Outcome::HeldBack) {
        why = physicsText("in use by another program");
        if (held != pending.end())
            held->lines = lines;
        else
            pending.append({path, shownAs, lines});
    } else if (held != pending.end()) {
        pending.erase(held);
    }
    if (outcome != Outcome::Written && failure.isEmpty()) {
        failure = why;
        failedTable = shownAs;
        heldBack = outcome == Outcome::HeldBack;
    }
    return outcome != Outcome::Failed;
}

bool DensTable::append(const QString &name, const QString &density)
{
    const QString line = name + QLatin1Char('\t') + density + QLatin1Char('\t') + QLatin1String("g/cm-3");
    failure.clear();
    failedTable.clear();
    heldBack = false;
    // Both tables share one wait, so a confirmation never waits twice.
    const qint64 deadline = steadyMs() + kLockWaitMs;
    bool recorded = appendTo(kWorkingTable, kWorkingTable, line, deadline);
    if (!userTable.isEmpty() && !sameFile(userTable, kWorkingTable)) {
        QDir().mkpath(QFileInfo(userTable).absolutePath());
        recorded = appendTo(userTable, QDir::toNativeSeparators(userTable), line, deadline) || recorded;
    }
    // Found again in this run when either table has it, or will.
    if (recorded)
        typed.append({name.trimmed(), density, QString()});
    return failure.isEmpty();
}

bool DensTable::retryPending(int waitMs)
{
    failure.clear();
    failedTable.clear();
    heldBack = false;
    const qint64 deadline = steadyMs() + waitMs;
    const QVector<Pending> held = pending;
    for (const Pending &p : held)
        appendTo(p.path, p.shownAs, QString(), deadline);
    return pending.isEmpty();
}

bool DensTable::lookup(const QString &name, double &density, QString &source, QString *form) const
{
    const std::pair<const Records *, QString> tables[] = {
        {&typed, kWorkingTable}, {&workingDir, kWorkingTable}, {&perUser, userTable}, {&shipped, kShippedTable}};
    const QString key = name.trimmed();
    for (const auto &[table, file] : tables)
        for (int i = table->size(); i-- > 0;)
            if (const Record &r = table->at(i); r.name == key && rowDensity(r.density) > 0) {
                density = rowDensity(r.density);
                source = file;
                if (form)
                    *form = r.form;
                return true;
            }
    return false;
}
