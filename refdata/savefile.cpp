#include "refdata/savefile.h"

#include "refdata/physicstext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

QString fileErrorText(int err, const QString &other)
{
    const std::error_condition e = std::generic_category().default_error_condition(err);
#ifdef EDQUOT
    const bool quotaFull = err == EDQUOT;
#else
    const bool quotaFull = false;
#endif
    const char *text = nullptr;
    if (quotaFull)
        text = QT_TRANSLATE_NOOP("Physics", "your disk quota is used up");
    else if (e == std::errc::no_space_on_device)
        text = QT_TRANSLATE_NOOP("Physics", "the disk is full");
    else if (e == std::errc::permission_denied || e == std::errc::operation_not_permitted)
        text = QT_TRANSLATE_NOOP("Physics", "permission denied");
    else if (e == std::errc::read_only_file_system)
        text = QT_TRANSLATE_NOOP("Physics", "the file system is read-only");
    else if (e == std::errc::no_such_file_or_directory)
        text = QT_TRANSLATE_NOOP("Physics", "no such file or folder");
    return text ? physicsText(text) : other;
}

#ifdef Q_OS_UNIX
bool writeAll(int fd, const QByteArray &bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}
#endif

namespace {
bool inPlaceForTests = false;

#ifdef Q_OS_UNIX
// From the file's start until all is out; errno says why not.
bool writeAllAt(int fd, const QByteArray &bytes)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes);
}

// The whole file, as it is now.
bool readWhole(int fd, qint64 size, QByteArray &bytes)
{
    bytes.resize(int(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(int(done));
    return true;
}

// Whether the file system has the blocks that `newSize` bytes take beyond
// the `oldSize` ones, and one more for its own bookkeeping; true when it
// cannot say. Only a guess on a shared disk or under a quota: the write
// itself is still checked.
bool roomFor(int fd, qint64 oldSize, qint64 newSize)
{
    struct statvfs fs {};
    if (newSize <= oldSize || ::fstatvfs(fd, &fs) != 0 || fs.f_frsize == 0)
        return true;
    const auto blocks = [&fs](qint64 bytes) { return (quint64(bytes) + fs.f_frsize - 1) / fs.f_frsize; };
    const quint64 more = blocks(newSize) - blocks(oldSize);
    return more == 0 || more + 1 <= quint64(fs.f_bavail);
}
#endif
} // namespace

SaveFile::SaveFile(const QString &fileName) : name(fileName), atomic(fileName)
{
    // Written in place only as below, never truncated before the content is whole.
    atomic.setDirectWriteFallback(false);
}

SaveFile::~SaveFile()
{
    // Not committed: the new file (QSaveFile's destructor) or the memory goes.
    QIODevice::close();
}

void SaveFile::writeInPlaceForTests(bool on)
{
    inPlaceForTests = on;
}

// errno is cleared before each call so that only what the call itself set
// is taken for its cause.
bool SaveFile::open(OpenMode mode)
{
    if (isOpen())
        return false; // as QSaveFile: what was written stays
    const QFileInfo info(name);
    if (info.exists() && !info.isFile()) {
        notRegular = true;
        return false;
    }
    // The inner device translates nothing: this one already does.
    const OpenMode inner = mode & ~OpenMode(Text);
    if (inPlaceForTests && info.exists())
        return openInPlace(mode);
    errno = 0;
    if (atomic.open(inner))
        return QIODevice::open(mode);
    keepCause();
    // No new file can be made beside it (a read-only folder): the old one
    // may still be writable itself.
    if (info.exists() && (cause == EACCES || cause == EPERM))
        return openInPlace(mode);
    return false;
}

bool SaveFile::openInPlace(OpenMode mode)
{
#ifdef Q_OS_UNIX
    // Whether the file takes writing at all, before anything is written.
    errno = 0;
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        cause = errno;
        return false;
    }
    ::close(fd);
    cause = 0;
    inPlace = true;
    if (!memory.open(QIODevice::WriteOnly))
        return false;
    return QIODevice::open(mode);
#else
    Q_UNUSED(mode);
    return false;
#endif
}

bool SaveFile::commit()
{
    if (!isOpen())
        return false;
    QIODevice::close();
    if (inPlace) {
        memory.close();
        return !cancelled && commitInPlace();
    }
    errno = 0;
    // QSaveFile::commit() overlooks a failure of the last buffered bytes and
    // would put a cut-off file in place of the earlier one: flush first.
    if (!atomic.flush()) {
        writeFailed = true;
        keepCause();
        atomic.cancelWriting();
        atomic.commit(); // removes the new file
        return false;
    }
    if (atomic.commit())
        return true;
    writeFailed = true;
    keepCause();
    return false;
}

// The old bytes are read now, not at open(): the file may have changed since.
bool SaveFile::commitInPlace()
{
#ifdef Q_OS_UNIX
    const QByteArray &bytes = memory.data();
    errno = 0;
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        cause = errno;
        return false;
    }
    struct stat st {};
    QByteArray old;
    if (::fstat(fd, &st) != 0) {
        cause = errno;
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        notRegular = true;
        ::close(fd);
        return false;
    }
    // The old bytes first, so that a failed write can put them back; one
    // too large to hold is not written over.
    if (st.st_size > std::numeric_limits<int>::max() / 2 || !readWhole(fd, st.st_size, old)) {
        cause = st.st_size > std::numeric_limits<int>::max() / 2 ? EFBIG : errno;
        earlier = Earlier::Kept;
        ::close(fd);
        return false;
    }
    if (!roomFor(fd, old.size(), bytes.size())) {
        cause = ENOSPC;
        earlier = Earlier::Kept;
        ::close(fd);
        return false;
    }
    const auto synced = [fd] { return ::fsync(fd) == 0 || errno == EINVAL; };
    if (writeAllAt(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 && synced()) {
        if (::close(fd) == 0)
            return true;
        cause = errno;
        return false;
    }
    cause = errno != 0 ? errno : EIO;
    // The new length goes first: it frees what the new content took.
    const bool restored = ::ftruncate(fd, off_t(old.size())) == 0 && writeAllAt(fd, old) && synced();
    earlier = restored ? Earlier::Kept : Earlier::Lost;
    ::close(fd);
    return false;
#else
    cause = EIO;
    return false;
#endif
}

void SaveFile::cancelWriting()
{
    cancelled = true;
    if (!inPlace)
        atomic.cancelWriting();
}

bool SaveFile::seek(qint64 pos)
{
    return target().seek(pos) && QIODevice::seek(pos);
}

qint64 SaveFile::size() const
{
    return inPlace ? memory.size() : atomic.size();
}

qint64 SaveFile::writeData(const char *data, qint64 len)
{
    if (inPlace)
        return memory.write(data, len);
    errno = 0;
    const qint64 written = atomic.write(data, len);
    if (written != len) {
        writeFailed = true;
        keepCause();
        // A short count (the disk filled up within this write) is no error
        // to QSaveFile, which would then commit the cut-off file.
        if (written >= 0)
            atomic.cancelWriting();
    }
    return written;
}

void SaveFile::keepCause()
{
    // The first failure says why; later calls only fail because of it.
    if (cause == 0)
        cause = errno;
}

QString SaveFile::failure() const
{
    if (notRegular)
        return physicsText("not a regular file");
    const QString why = fileErrorText(cause, cause != 0 ? qt_error_string(cause) : atomic.errorString());
    switch (earlier) {
    case Earlier::Kept:
        return physicsText("%1; the earlier file was kept").arg(why);
    case Earlier::Lost:
        return physicsText("%1; the earlier file could not be put back").arg(why);
    case Earlier::Untouched:
        break;
    }
    return why;
}
