#pragma once

#include <QByteArray>
#include <QObject>
#include <QUndoStack>

class QMenu;
class SampleModel;

// Edit > Undo and Redo of the sample's inputs. Every change of the document
// is one step (a field typed and left, a pick, a click, an opened file);
// moving the plotted range (zoom, pan) is one step however long the drag. A step is
// undone by opening the inputs it replaced, as a sample file holds them.
class SampleHistory : public QObject {
    Q_OBJECT
public:
    // The actions go first in `edit`; none without a menu.
    SampleHistory(SampleModel &model, QMenu *edit, QObject *parent);

    QUndoStack &steps() { return stack; }
    // Opens `inputs` (sampleToJson) without making a step of it.
    void restore(const QByteArray &inputs);

private:
    void documentChanged();

    SampleModel &model;
    QUndoStack stack;
    QByteArray shown; // the inputs the last step ended with
    bool restoring = false;
};
