#pragma once

#include <QObject>
#include <QStringList>
#include <QVector>

// Densities of materials: the shipped table, the user's "Dens.dat" in the
// working directory and the per-user table, a "Dens.dat" in the folder the
// program keeps the user's data in. Every confirmed density is appended to
// both user tables, so that it is found again when the program starts in
// another folder. Both are the user's own records: a density from either
// is reported as coming from "Dens.dat".
class DensTable : public QObject {
    Q_OBJECT
public:
    // Loads ":Dens0.dat", "Dens.dat", then `userTable` (none when empty).
    explicit DensTable(const QString &userTable = userTablePath());
    // Lines still held back get a last chance.
    ~DensTable() override;

    // "Dens.dat" in QStandardPaths::AppDataLocation; empty when there is none.
    static QString userTablePath();

    // Into `rows`; its densities are looked up as the working directory's.
    void load(const QString &path);
    // False when the line could not be written to one of the user tables;
    // appendFailure() says why and appendFailedTable() which (the working
    // directory's first). A table another program keeps locked for more
    // than a moment gets the line later: appendPending() is then true, and
    // retryPending() or the next append() writes it.
    bool append(const QString &name, const QString &density);
    // Why the last append failed, in the user's language.
    QString appendFailure() const { return failure; }
    QString appendFailedTable() const { return failedTable; }
    // That failure is only a lock another program holds: the line waits.
    bool appendHeldBack() const { return heldBack; }
    bool appendPending() const { return !pending.isEmpty(); }
    // Writes the lines held back for a locked table, waiting up to `waitMs`
    // for its lock; true when none is left. A failure other than the lock
    // drops them, as append() does, and says why.
    bool retryPending(int waitMs = 0);

    // The density last recorded for a material: this run's entries, then
    // "Dens.dat", the per-user table, then the shipped table, which also
    // holds every element's own density. `source` names the file, `form`
    // the phase a row names in a fourth field ("alpha-quartz"), else
    // empty; false when nothing matches.
    bool lookup(const QString &name, double &density, QString &source, QString *form = nullptr) const;

    // The shipped rows, then those of "Dens.dat" that repeat none before
    // them (the first three fields); the per-user table's are not listed.
    QVector<QStringList> rows;

private:
    // Name and density text of every line of a table, repeats included: the
    // last usable one is the density last recorded there.
    struct Record {
        QString name;
        QString density;
        QString form;
    };
    using Records = QVector<Record>;
    void read(const QString &path, QVector<QStringList> *listed, Records &all);

    QString userTable;
    Records typed; // this run's entries, also in the user tables
    Records workingDir;
    Records perUser;
    Records shipped;
    // Lines for a table that was locked, oldest first.
    struct Pending {
        QString path;
        QString shownAs;
        QStringList lines;
    };
    // Appends `line` (when not empty) after the lines held back for `path`,
    // waiting for its lock until `deadline` (a steady-clock time in ms);
    // false when it failed, true when written or held back.
    bool appendTo(const QString &path, const QString &shownAs, const QString &line, qint64 deadline);
    QVector<Pending> pending;
    QString failure;
    QString failedTable;
    bool heldBack = false;
};
