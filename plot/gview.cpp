#include "plot/gview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

GView::GView(QWidget *parent) : QWidget(parent, Qt::WindowFlags())
{
    // Moves without a pressed button must arrive too (pointing, read-out).
    setAttribute(Qt::WA_MouseTracking);
    // Whoever draws fills the whole picture, so Qt need not erase it first
    // (saves a full-size fill on every mouse move).
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click gives it the keys: zoom and pan without a wheel.
    setFocusPolicy(Qt::StrongFocus);
}

void GView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    emit draw(&p);
}

// The handlers never call the base class and accept every event (wheel events
// arrive ignored), so input stops here instead of scrolling or moving a
// parent. update() is asynchronous: a burst of events gives a single repaint.

void GView::mouseMoveEvent(QMouseEvent *e)
{
    emit mouseMoved(e);
    e->accept();
    update();
}

void GView::mousePressEvent(QMouseEvent *e)
{
    emit mousePressed(e);
    e->accept();
    update();
}

void GView::mouseReleaseEvent(QMouseEvent *e)
{
    emit mouseReleased(e);
    e->accept();
    update();
}

void GView::mouseDoubleClickEvent(QMouseEvent *e)
{
    emit mouseDoubleClicked(e);
    e->accept();
    update();
}

void GView::wheelEvent(QWheelEvent *e)
{
    emit wheelMoved(e);
    e->accept();
    update();
}

void GView::keyPressEvent(QKeyEvent *e)
{
    e->ignore();
    emit keyPressed(e);
    if (e->isAccepted())
        update();
    else
        QWidget::keyPressEvent(e);
}
