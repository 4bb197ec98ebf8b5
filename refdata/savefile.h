#pragma once

#include <QBuffer>
#include <QSaveFile>
#include <QTextStream>

// A file written whole or not at all, that remembers why writing failed: by
// the time a commit reports a full disk, Qt's own text for it is gone
// ("Unknown error"). Every file the program saves goes through one, so all
// say why the same way.
//
// The content goes to a new file that then takes the old one's place. A file
// in a folder the user cannot write to, the file itself writable, is written
// in place instead: the content waits in memory until commit(), which
// overwrites the file only when the disk has room for it and puts the old
// bytes back when the write fails all the same.
class SaveFile : public QIODevice {
public:
    explicit SaveFile(const QString &name);
    ~SaveFile() override;

    QString fileName() const { return name; }
    // Refuses a target that exists and is not a regular file (or a link to
    // one): a pipe, a device or a folder is never replaced by a file.
    bool open(OpenMode mode) override;
    // The new content in place of the old one; false when it is not.
    bool commit();
    // Nothing written so far reaches the file.
    void cancelWriting();
    // A write or the commit failed.
    bool failed() const { return writeFailed || cause != 0; }
    // Why opening, writing or committing failed, in the user's language.
    QString failure() const;

    bool seek(qint64 pos) override;
    qint64 size() const override;

    // Tests: every existing file is written in place, as if its folder were
    // read-only, which a test run as root cannot otherwise arrange.
    static void writeInPlaceForTests(bool on);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    enum class Earlier { Untouched, Kept, Lost };
    QIODevice &target() { return inPlace ? static_cast<QIODevice &>(memory) : atomic; }
    bool openInPlace(OpenMode mode);
    bool commitInPlace();
    void keepCause();

    QString name;
    QSaveFile atomic;
    QBuffer memory; // the new content of a file written in place
    bool inPlace = false;
    bool cancelled = false;
    bool writeFailed = false;
    bool notRegular = false;
    int cause = 0; // errno of the first failed call
    Earlier earlier = Earlier::Untouched;
};

// The user's words for what errno `err` says of a file: the disk or the
// user's quota is full, permission denied, a read-only file system, no such
// file or folder;
// `other` for anything else.
QString fileErrorText(int err, const QString &other);

#ifdef Q_OS_UNIX
// The whole of `bytes` to a descriptor from where it stands; false with errno
// set when a write fails or the output is closed (a full disk, /dev/full, a
// closed pipe).
bool writeAll(int fd, const QByteArray &bytes);
#endif

// Writes what `fill(QTextStream &)` puts into a UTF-8 text stream to `path`:
// all of it, or nothing and the reason in `error`.
template <typename Fill>
bool saveText(const QString &path, Fill fill, QString &error)
{
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.failure();
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    fill(out);
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        error = file.failure();
        return false;
    }
    return true;
}
