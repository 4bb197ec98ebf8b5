#pragma once

#include <QObject>
#include <QString>

class QMenuBar;
class QWidget;

// The Help menu: the plot's mouse and keyboard actions, three short how-tos
// (a tablet, a film, a fluorescence plan) naming the form's own fields, and
// "About Norvex" (AboutBox). Each opens a box over the window.
class HelpMenu : public QObject {
    Q_OBJECT
public:
    // Adds the menu at the end of `bar`.
    HelpMenu(QMenuBar *bar, QWidget *window);

    // The texts, in the interface language.
    static QString mouseAndKeyboard();
    static QString tabletHowTo();
    static QString filmHowTo();
    static QString fluorescenceHowTo();
};
