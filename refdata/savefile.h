#pragma once

#include <QSaveFile>

// A QSaveFile that remembers why writing failed: by the time commit()
// reports a full disk, Qt's own text for it is gone ("Unknown error"). Every
// file the program saves goes through one, so all say why the same way.
class SaveFile : public QSaveFile {
public:
    explicit SaveFile(const QString &name) : QSaveFile(name) {}

    bool open(OpenMode mode) override;
    // QSaveFile::commit(), keeping the cause of a failure.
    bool commit();
    // Why opening, writing or committing failed, in the user's language.
    QString failure() const;

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    void keepCause();
    int cause = 0; // errno of the first failed call
};

// The user's words for what errno `err` says of a file: the disk is full,
// permission denied, a read-only file system; `other` for anything else.
QString fileErrorText(int err, const QString &other);
