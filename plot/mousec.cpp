#include "plot/mousec.h"

#include <QMouseEvent>

MouseC &mouseC()
{
    static MouseC instance;
    return instance;
}

namespace {
// Builds the instance during static initialisation, before main() creates any
// window, whichever code asks for it first.
MouseC &startupMouse = mouseC();

// Nearest pixel, halves towards +infinity (qRound's rule, also for negatives).
int pixelX(const QMouseEvent *e)
{
    return qRound(e->localPos().x());
}
} // namespace

void MouseC::recordMove(const QMouseEvent *e)
{
    moveX = pixelX(e);
}

void MouseC::recordPress(const QMouseEvent *e)
{
    pressX = pixelX(e);
    pressed = true;
    pressModifiers = e->modifiers();
}

void MouseC::recordRelease(const QMouseEvent *)
{
    pressed = false;
}
