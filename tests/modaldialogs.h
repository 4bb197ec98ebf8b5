#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>

// Owns every watch below, so that a test's cleanup can end those left over:
// one that never acted would otherwise fire in a later test, into the
// finished test's variables.
inline QObject &dialogWatches()
{
    static QObject owner;
    return owner;
}

inline void stopWatchingDialogs()
{
    qDeleteAll(dialogWatches().findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly));
}

// How long a dialog may stay open after its answer before the test fails.
constexpr int kDialogAnswerMs = 10000;

// Names a dialog in a failure: its object name, else its class, and its title.
inline QString describeDialog(const QWidget *w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, w->windowTitle());
}

// Types a file name into the dialog's name field, as a user does, in the
// folder given. QFileDialog::selectFile() leaves the field alone once it has
// the keyboard focus, which a dialog answered from its event loop has.
inline void typeFileName(QFileDialog *d, const QString &folder, const QString &name)
{
    d->setDirectory(folder);
    auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!edit) {
        QTest::qFail(qPrintable(QStringLiteral("The file dialog %1 has no name field").arg(describeDialog(d))),
                     __FILE__, __LINE__);
        return;
    }
    edit->setText(name);
}

// Acts on the first visible top-level widget of type T (what `act` takes)
// other than `except`: a modal dialog returns only when closed, so the
// test's part runs from a timer inside the dialog's own event loop. A modal
// dialog is answered only while it is the active modal widget. The watch
// then follows the dialog until it has closed:
// - answered before QDialog::exec() entered its event loop (a busy machine
//   can run the timer while show() is still working), the dialog is hidden
//   but exec() would wait forever: the answer is given again from the loop;
// - still open kDialogAnswerMs after the answer, the test fails naming the
//   dialog, and the dialog is rejected so that the test goes on.
// Deleting the returned timer ends the watch sooner.
template <typename Act>
QPointer<QTimer> whenShown(Act act, const QWidget *except = nullptr)
{
    using T = std::remove_pointer_t<typename decltype(std::function(act))::argument_type>;
    struct Answer {
        QPointer<T> target;
        int loopLevel = -1;
        QElapsedTimer since;
    };
    auto answer = std::make_shared<Answer>();
    auto *timer = new QTimer(&dialogWatches());
    QObject::connect(timer, &QTimer::timeout, [timer, act, except, answer] {
        if (!answer->since.isValid()) {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *t = qobject_cast<T *>(top);
                if (!t || t == except || !t->isVisible())
                    continue;
                if (t->isModal() && QApplication::activeModalWidget() != t)
                    continue;
                answer->target = t;
                answer->loopLevel = QThread::currentThread()->loopLevel();
                answer->since.start();
                act(t);
                return;
            }
            return;
        }
        T *t = answer->target;
        auto *dialog = qobject_cast<QDialog *>(t);
        if (!t || (dialog && !dialog->isVisible() && !dialog->testAttribute(Qt::WA_ShowModal))) {
            // Closed, and exec() (if it ran) has returned.
            timer->deleteLater();
            timer->stop();
            return;
        }
        if (!t->isVisible()) {
            // Hidden while exec() still runs: if that is a loop entered after
            // the answer, nothing will end it but closing the dialog again.
            if (dialog && QThread::currentThread()->loopLevel() > answer->loopLevel) {
                const int result = dialog->result();
                dialog->setVisible(true);
                dialog->done(result);
            }
            if (answer->since.elapsed() > kDialogAnswerMs) {
                timer->deleteLater();
                timer->stop();
            }
            return;
        }
        if (answer->since.elapsed() > kDialogAnswerMs) {
            timer->deleteLater();
            timer->stop();
            QTest::qFail(qPrintable(QStringLiteral("The dialog %1 was answered but is still open after %2 s")
                                        .arg(describeDialog(t))
                                        .arg(kDialogAnswerMs / 1000)),
                         __FILE__, __LINE__);
            if (dialog)
                dialog->reject();
            else
                t->close();
        }
    });
    timer->start(10);
    return timer;
}
