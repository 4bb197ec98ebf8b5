#pragma once

#include <QObject>

class IonChambersWindow;
class QLineEdit;
class QMenuBar;
class QWidget;
class SampleModel;

// The "Tools" menu: planning aids beside the sample, each in a window of
// its own that works on the same sample document.
class ToolsMenu : public QObject {
    Q_OBJECT
public:
    // `wantedMuT` is the form's field that an applied best mu t is typed into.
    ToolsMenu(QMenuBar *bar, SampleModel &model, QLineEdit *wantedMuT, QWidget *window);

private:
    void showIonChambers();

    SampleModel &model;
    QLineEdit *wantedMuT;
    QWidget *window;
    // Made when first asked for: a window that is never opened costs nothing.
    IonChambersWindow *chambers = nullptr;
};
