#pragma once

#include <QWidget>

class QPainter;

// The plot area. It draws nothing and keeps nothing: every paint, mouse and
// wheel event becomes a signal, and the receiver does the drawing and the
// interaction. Event pointers are valid only during the emission.
class GView : public QWidget {
    Q_OBJECT
public:
    explicit GView(QWidget *parent = nullptr);

signals:
    void draw(QPainter *p);
    void mouseMoved(QMouseEvent *e);
    void mousePressed(QMouseEvent *e);
    void mouseReleased(QMouseEvent *e);
    void mouseDoubleClicked(QMouseEvent *e);
    void wheelMoved(QWheelEvent *e);
    // A key on the focused plot; the receiver accepts what it uses, the
    // rest goes on to the parent (shortcuts, Tab).
    void keyPressed(QKeyEvent *e);

    // Declared as slots as well, so the meta-object lists them after the signals.
private slots:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
