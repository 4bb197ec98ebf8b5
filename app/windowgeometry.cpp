#include "app/windowgeometry.h"
#include "app/appsettings.h"

#include <QEvent>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

namespace {
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kSplitterKey = QStringLiteral("window/splitter");

} // namespace

WindowGeometry::WindowGeometry(QWidget *win, QSplitter *split) : QObject(win), window(win), splitter(split)
{
    // Nothing kept yet (or not readable): the window's own layout stands.
    const QSettings kept = appSettings();
    window->restoreGeometry(kept.value(kGeometryKey).toByteArray());
    restoredSplitter = splitter->restoreState(kept.value(kSplitterKey).toByteArray());
    window->installEventFilter(this);
}

void WindowGeometry::save() const
{
    QSettings kept = appSettings();
    kept.setValue(kGeometryKey, window->saveGeometry());
    kept.setValue(kSplitterKey, splitter->saveState());
}

bool WindowGeometry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && event->type() == QEvent::Close)
        save();
    return QObject::eventFilter(watched, event);
}
