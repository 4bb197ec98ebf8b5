#pragma once

#include "fluorescence/fxafscheck.h"

#include <QObject>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

// "Check mu/mut for F-XAFS": adds the case label beside "Case:", the two
// angle fields, the advised amount and a warning line to the form's box, and shows a check in
// it and in the box's two result fields.
class FxafsPanel : public QObject {
    Q_OBJECT
public:
    FxafsPanel(QGroupBox *box, QLabel *caseCaption, QLabel *thinField, QLabel *thickField);

    // The angles as typed; text that is not a number reads as 0.
    FxafsGeometry geometry() const;
    QLineEdit *angleField(bool incidence) const { return incidence ? incidenceAngle : exitAngle; }
    void setGeometry(const FxafsGeometry &g);
    // Runs at every paint: an unchanged check touches no widget.
    void show(const FxafsCheck &c);

signals:
    void geometryChanged();

private:
    QLineEdit *addAngle(QGridLayout *grid, int row, const char *name, const char *caption);
    void setStyles(const QString &style);

    QLabel *thin;
    QLabel *thick;
    QLabel *caseLabel;
    QLabel *advice;
    QLabel *warning;
    QLineEdit *incidenceAngle;
    QLineEdit *exitAngle;
    FxafsCheck shown;
};
