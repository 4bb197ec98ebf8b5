#pragma once

#include <QObject>

class QMouseEvent;

// What the last mouse events on the plot were, for gestures that span several
// events (panning needs the press position, pointing needs the last move).
class MouseC : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void recordMove(const QMouseEvent *e);
    void recordPress(const QMouseEvent *e);
    void recordRelease(const QMouseEvent *e);

    int moveX = 0;  // widget pixels
    int pressX = 0; // panning moves it along with the mouse
    bool pressed = false;
    Qt::KeyboardModifiers pressModifiers;
};

// The program's one mouse state; it exists from start-up, before any window.
MouseC &mouseC();
