#pragma once

#include <QObject>

class QAbstractScrollArea;

// Keeps the wheel for scrolling the form: a combo box or spin box the
// pointer passes over while scrolling changes only when it has the keyboard
// focus (clicked or tabbed into); otherwise the form scrolls.
class WheelGuard : public QObject {
public:
    // Guards every combo box and spin box inside `area`.
    static void guard(QAbstractScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelGuard(QAbstractScrollArea *area);
    QAbstractScrollArea *area;
};
