// Linked into every test program: before anything reads a setting, the
// program's home and XDG folders are a temporary folder of its own, and
// QStandardPaths is in test mode, so no test run, under ctest or by hand,
// touches a user's settings (Recent Samples) or data.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
struct TestHome {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/norvex-test-home-XXXXXX")};
    TestHome()
    {
        const QByteArray home = QFile::encodeName(dir.path());
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        QStandardPaths::setTestModeEnabled(true);
    }
};
const TestHome testHome;
} // namespace
