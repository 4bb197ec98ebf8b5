#include "refdata/savefile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

QString fileErrorText(int err, const QString &other)
{
    const std::error_condition e = std::generic_category().default_error_condition(err);
#ifdef EDQUOT
    const bool quotaFull = err == EDQUOT;
#else
    const bool quotaFull = false;
#endif
    const char *text = nullptr;
    if (e == std::errc::no_space_on_device || quotaFull)
        text = QT_TRANSLATE_NOOP("MainWindow", "the disk is full");
    else if (e == std::errc::permission_denied || e == std::errc::operation_not_permitted)
        text = QT_TRANSLATE_NOOP("MainWindow", "permission denied");
    else if (e == std::errc::read_only_file_system)
        text = QT_TRANSLATE_NOOP("MainWindow", "the file system is read-only");
    else if (e == std::errc::no_such_file_or_directory)
        text = QT_TRANSLATE_NOOP("MainWindow", "no such file or folder");
    return text ? QCoreApplication::translate("MainWindow", text) : other;
}

// errno is cleared before each call so that only what the call itself set
// is taken for its cause.
bool SaveFile::open(OpenMode mode)
{
    const QFileInfo target(fileName());
    if (target.exists() && !target.isFile()) {
        notRegular = true;
        return false;
    }
    errno = 0;
    if (QSaveFile::open(mode))
        return true;
    keepCause();
    return false;
}

bool SaveFile::commit()
{
    errno = 0;
    // QSaveFile::commit() overlooks a failure of the last buffered bytes and
    // would put a cut-off file in place of the earlier one: flush first.
    if (isOpen() && !flush()) {
        keepCause();
        cancelWriting();
        QSaveFile::commit(); // removes the new file
        return false;
    }
    if (QSaveFile::commit())
        return true;
    keepCause();
    return false;
}

qint64 SaveFile::writeData(const char *data, qint64 len)
{
    errno = 0;
    const qint64 written = QSaveFile::writeData(data, len);
    if (written != len) {
        keepCause();
        // A short count (the disk filled up within this write) is no error
        // to QSaveFile, which would then commit the cut-off file.
        if (written >= 0)
            cancelWriting();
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
        return QCoreApplication::translate("MainWindow", "not a regular file");
    return fileErrorText(cause, cause != 0 ? qt_error_string(cause) : errorString());
}
