#pragma once

#include <QObject>
#include <QString>

class QMenuBar;
class QWidget;

// Help > "About Norvex": the version and the xraylib release of the shipped
// data, which a user reporting a number needs to name.
class AboutBox : public QObject {
    Q_OBJECT
public:
    // Adds the Help menu at the end of `bar`; the box opens over `window`.
    AboutBox(QMenuBar *bar, QWidget *window);
    // The box's rich text, in the interface language.
    static QString text();

public slots:
    void show();

private:
    QWidget *window;
};
