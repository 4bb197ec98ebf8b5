#pragma once

#include "document/samplefile.h"
#include "absorption/scanfile.h"

#include <QObject>
#include <QPointer>

#include <vector>

class FieldGuard;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QStatusBar;
class QWidget;
class SampleModel;

// How a field shows its key's number: as typed, rounded (worked out by the
// document, remembered exactly), a fraction in % (typed in % too), or not at
// all (the density fields show where their density came from themselves).
enum class Shown { Typed, Rounded, Percent, Density };

// One input widget and the sample key it edits.
struct KeyWidget {
    const char *key;
    const char *widget; // object name
    Shown shown = Shown::Typed;
    // The document's own text for a value it may not know (blank then).
    QString SampleTexts::*text = nullptr;
    // A radio button's partner, checked while the key is off.
    const char *offWidget = nullptr;
};

// Every input of the window, its panels and Tools > Ion Chambers with the key
// it edits: the one table that pairs widgets with sample keys.
const std::vector<KeyWidget> &keyWidgets();

// Binds the table's widgets under `root` to the sample document. An edit
// only sets its key (typing then leaving the field or Enter, a pick, a
// click); after every change of the document every widget shows it again.
class KeyBinding : public QObject {
    Q_OBJECT
public:
    KeyBinding(QWidget *root, SampleModel &model, FieldGuard &guard, QStatusBar *status);

    // Every widget from the document. A field being typed in, one whose
    // text was refused and one that already shows the value keep their text.
    void refresh();

signals:
    // The user typed into the key's field and the document took it.
    void typed(const QString &key);

private:
    // What an edit of a number field asks of the document.
    enum class Edit { Set, EnergyRange, SolveEdgeStep, SolveMuT };
    struct Bound {
        QString key;
        SampleMember member;
        Shown shown = Shown::Typed;
        QString SampleTexts::*text = nullptr;
        Edit edit = Edit::Set;
        QLineEdit *field = nullptr;
        QComboBox *box = nullptr;
        QAbstractButton *button = nullptr;
        QAbstractButton *off = nullptr;
    };
    void typedInto(const Bound &b);
    bool typedNumber(const Bound &b);
    void picked(const Bound &b);
    void showField(const Bound &b, const SampleTexts &texts);
    void showBox(const Bound &b);
    // The problem the document has with a key's text ("target: ..."), or empty.
    QString problemOf(const QString &key) const;

    SampleModel &model;
    // Gone before a window's fields when it closes: an edit ending then is dropped.
    QPointer<SampleModel> alive;
    FieldGuard &guard;
    QStatusBar *status;
    std::vector<Bound> bound;
    bool refreshing = false;
};

// A field's text asks for the automatic value (resolution, scattering angle).
bool isAutoText(const QString &text);
