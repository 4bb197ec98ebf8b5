#pragma once

#include "fluorescence/fxafscheck.h"

#include <QObject>

class QGridLayout;
class QGroupBox;
class QLabel;

// "Check mu/mut for F-XAFS": adds the case label beside "Case:", the two
// angle fields (bound to their keys like the form's, KeyBinding), the
// advised amount and a warning line to the form's box, and shows a check in
// it and in the box's two result fields.
class FxafsPanel : public QObject {
    Q_OBJECT
public:
    FxafsPanel(QGroupBox *box, QLabel *caseCaption, QLabel *thinField, QLabel *thickField);

    // Runs at every paint: an unchanged check touches no widget.
    void show(const FxafsCheck &c);

private:
    void addAngle(QGridLayout *grid, int row, const char *name, const char *caption);
    void setStyles(const QString &style);

    QLabel *thin;
    QLabel *thick;
    QLabel *caseLabel;
    QLabel *advice;
    QLabel *warning;
    FxafsCheck shown;
};
