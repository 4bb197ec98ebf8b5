#include "app/samplehistory.h"

#include "document/samplefile.h"
#include "document/samplemodel.h"
#include "plot/uitext.h"

#include <QAction>
#include <QMenu>

namespace {
// One edit: the inputs before and after it.
class InputsStep : public QUndoCommand {
public:
    InputsStep(SampleHistory &h, QByteArray from, QByteArray to, bool range)
        : history(h), before(std::move(from)), after(std::move(to)), rangeOnly(range)
    {
    }
    void undo() override { history.restore(before); }
    // Pushed once done: only a redo restores.
    void redo() override
    {
        if (!done)
            done = true;
        else
            history.restore(after);
    }
    int id() const override { return rangeOnly ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        if (other->id() != id())
            return false;
        after = static_cast<const InputsStep *>(other)->after;
        return true;
    }

private:
    SampleHistory &history;
    QByteArray before;
    QByteArray after;
    bool rangeOnly;
    bool done = false;
};
} // namespace

SampleHistory::SampleHistory(SampleModel &m, QMenu *edit, QObject *parent)
    : QObject(parent), model(m), shown(sampleToJson(m.inputs()))
{
    connect(&model, &SampleModel::changed, this, &SampleHistory::documentChanged);
    if (!edit)
        return;
    auto *undo = new QAction(uiText("&Undo"), edit);
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    auto *redo = new QAction(uiText("&Redo"), edit);
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QAction *first = edit->actions().value(0);
    edit->insertAction(first, undo);
    edit->insertAction(first, redo);
    edit->insertSeparator(first);
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(undo, &QAction::triggered, &stack, &QUndoStack::undo);
    connect(redo, &QAction::triggered, &stack, &QUndoStack::redo);
    connect(&stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
}

void SampleHistory::restore(const QByteArray &inputs)
{
    SampleInputs in;
    QString error;
    if (!parseSample(inputs, in, error))
        return; // written by sampleToJson: cannot happen
    restoring = true;
    model.load(in);
    restoring = false;
    shown = inputs;
}

void SampleHistory::documentChanged()
{
    if (restoring)
        return;
    QByteArray now = sampleToJson(model.inputs());
    if (now == shown)
        return; // nothing a file would keep changed
    // The plot's range moved: one step with the moves just before it.
    stack.push(new InputsStep(*this, shown, now, model.movingRange()));
    shown = std::move(now);
}
