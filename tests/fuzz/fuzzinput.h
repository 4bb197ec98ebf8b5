#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a message: a broken promise of the code under test.
#define FUZZ_CHECK(cond)                                                               \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            std::fprintf(stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #cond, __FILE__,   \
                         __LINE__);                                                    \
            std::abort();                                                              \
        }                                                                              \
    } while (0)

// The loaders' debug messages about bad input would only slow the fuzzing.
inline void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// Where scratch files go: in memory (/dev/shm) where there is one, since on
// disk the rewriting takes most of the time.
inline QString scratchPattern()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/norvex_fuzz_XXXXXX")
                                                              : QDir::tempPath() + QStringLiteral("/norvex_fuzz_XXXXXX");
}

// An empty working directory of the fuzzer's own: what the code under test
// reads or writes there ("Dens.dat", bare words as files) is the same for
// every run.
inline const QTemporaryDir &fuzzWorkDir()
{
    static QTemporaryDir dir(scratchPattern());
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a working directory\n");
        std::abort();
    }
    return dir;
}

// The loaders read files by path: each input goes into one temporary file,
// rewritten for every run; in memory (/dev/shm) where there is one, since on
// disk the rewriting takes most of the time.
inline QString writeInputFile(const uint8_t *data, size_t size)
{
    static QTemporaryFile file(scratchPattern());
    static const QString path = [] {
        if (!file.open()) {
            std::fprintf(stderr, "cannot create a temporary file\n");
            std::abort();
        }
        file.close();
        return file.fileName();
    }();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}
