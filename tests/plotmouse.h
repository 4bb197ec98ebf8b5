#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

// Mouse events on the plot at x (widget pixels), y = 100, as a user makes them.
inline void sendMouse(QWidget *plot, QEvent::Type type, int x,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPointF pos(x, 100);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, plot->mapToGlobal(pos.toPoint()), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), mods);
    QApplication::sendEvent(plot, &e);
}
