#include "app/windowgeometry.h"

#include <QEvent>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

namespace {
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kSplitterKey = QStringLiteral("window/splitter");

QSettings settings()
{
    return QSettings(QStringLiteral("Norvex"), QStringLiteral("Norvex"));
}
} // namespace

WindowGeometry::WindowGeometry(QWidget *win, QSplitter *split) : QObject(win), window(win), splitter(split)
{
    // Nothing kept yet (or not readable): the window's own layout stands.
    const QSettings kept = settings();
    window->restoreGeometry(kept.value(kGeometryKey).toByteArray());
    restoredSplitter = splitter->restoreState(kept.value(kSplitterKey).toByteArray());
    window->installEventFilter(this);
}

void WindowGeometry::save() const
{
    QSettings kept = settings();
    kept.setValue(kGeometryKey, window->saveGeometry());
    kept.setValue(kSplitterKey, splitter->saveState());
}

bool WindowGeometry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && event->type() == QEvent::Close)
        save();
    return QObject::eventFilter(watched, event);
}
