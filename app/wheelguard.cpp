#include "app/wheelguard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

WheelGuard::WheelGuard(QAbstractScrollArea *a) : QObject(a), area(a) {}

void WheelGuard::guard(QAbstractScrollArea *area)
{
    auto *guard = new WheelGuard(area);
    QList<QWidget *> widgets;
    for (QComboBox *c : area->findChildren<QComboBox *>())
        widgets << c;
    for (QAbstractSpinBox *s : area->findChildren<QAbstractSpinBox *>())
        widgets << s;
    for (QWidget *w : widgets) {
        // The wheel no longer gives focus, so it cannot start changing them.
        w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(guard);
    }
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
        return false;
    QCoreApplication::sendEvent(area->viewport(), event);
    return true;
}
