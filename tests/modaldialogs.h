#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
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

// Acts on the first visible top-level widget of type T (what `act` takes)
// other than `except`, once it is shown: a modal dialog returns only when
// closed, so the test's part runs from a timer inside the dialog's own event
// loop. The watch ends when it has acted; deleting it ends it sooner.
template <typename Act>
QPointer<QTimer> whenShown(Act act, const QWidget *except = nullptr)
{
    using T = std::remove_pointer_t<typename decltype(std::function(act))::argument_type>;
    auto *timer = new QTimer(&dialogWatches());
    QObject::connect(timer, &QTimer::timeout, [timer, act, except] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(top); t && t != except && t->isVisible()) {
                timer->deleteLater();
                timer->stop();
                act(t);
                return;
            }
    });
    timer->start(10);
    return timer;
}
