#pragma once

#include <QSaveFile>
#include <QTextStream>

// A QSaveFile that remembers why writing failed: by the time commit()
// reports a full disk, Qt's own text for it is gone ("Unknown error"). Every
// file the program saves goes through one, so all say why the same way.
class SaveFile : public QSaveFile {
public:
    // A file in a folder the user cannot write to, the file itself writable,
    // is written in place rather than not at all.
    explicit SaveFile(const QString &name) : QSaveFile(name) { setDirectWriteFallback(true); }

    bool open(OpenMode mode) override;
    // QSaveFile::commit(), keeping the cause of a failure.
    bool commit();
    // Refuses a target that exists and is not a regular file (or a link to
    // one): a pipe, a device or a folder is never replaced by a file.
    // Why opening, writing or committing failed, in the user's language.
    QString failure() const;

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    void keepCause();
    int cause = 0; // errno of the first failed call
    bool notRegular = false;
};

// The user's words for what errno `err` says of a file: the disk is full,
// permission denied, a read-only file system, no such file or folder;
// `other` for anything else.
QString fileErrorText(int err, const QString &other);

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
