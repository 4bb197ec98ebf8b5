#pragma once

#include <QObject>

class QSplitter;
class QWidget;

// The window's size and place and where the splitter between the form and
// the plot stands: restored when made, kept in the settings when the window
// closes. Made before anything else watches the close, so that it is the
// last to see it: a close refused by the user saves nothing, and the plot
// is back in the window before its size is taken.
class WindowGeometry : public QObject {
    Q_OBJECT
public:
    WindowGeometry(QWidget *window, QSplitter *splitter);
    // Whether the splitter stands where it was kept, rather than as laid out.
    bool splitterRestored() const { return restoredSplitter; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save() const;

    QWidget *window;
    QSplitter *splitter;
    bool restoredSplitter;
};
