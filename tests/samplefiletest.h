#pragma once

// What the sample-file tests share: a scratch folder as the current one,
// the X-ray table, files written there, and norvex-calc run as a machine
// without a display runs it.
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

class SampleFileTest : public QObject {
protected:
    // For initTestCase().
    void openScratch()
    {
        initNorvexResources();
        QStandardPaths::setTestModeEnabled(true);
        QDir::setCurrent(dir.path());
        db.load();
    }

#ifdef NORVEX_CALC
    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    // norvex-calc as a machine without a display runs it.
    Run calc(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(v));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NORVEX_CALC), args);
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
#endif
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(content);
        return path;
    }

    QTemporaryDir dir;
    XrayDatabase db;
};

// `text` (ASCII) in `width` bytes a character, most significant first when
// `bigEndian`, after a byte order mark when `marked`.
inline QByteArray wideText(const QByteArray &text, int width, bool bigEndian, bool marked)
{
    QByteArray out;
    const auto put = [&](uint c) {
        for (int i = 0; i < width; ++i)
            out.append(char((c >> (8 * (bigEndian ? width - 1 - i : i))) & 0xFF));
    };
    if (marked)
        put(0xFEFF);
    for (char c : text)
        put(uchar(c));
    return out;
}
