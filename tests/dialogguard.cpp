// Linked into every test program that builds a window: a modal dialog that
// nobody answers fails the running test within seconds, naming the dialog,
// and is rejected so that the test goes on instead of hanging in exec().
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {
// Longer than any answer a test gives (whenShown answers within
// milliseconds and fails after 10 s), short beside the test's own time limit.
constexpr int kUnansweredMs = 20000;

void guardDialogs()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    auto *timer = new QTimer(app);
    auto watched = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, [watched, since] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != *watched) {
            *watched = modal;
            since->start();
            return;
        }
        if (!modal || since->elapsed() < kUnansweredMs)
            return;
        const QString name = modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                                            : modal->objectName();
        QTest::qFail(qPrintable(QStringLiteral("Nobody answered the dialog %1 \"%2\" in %3 s")
                                    .arg(name, modal->windowTitle())
                                    .arg(kUnansweredMs / 1000)),
                     __FILE__, __LINE__);
        since->start();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    timer->start(250);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(guardDialogs)
