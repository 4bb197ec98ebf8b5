#include "app/fieldguard.h"

#include "app/numberinput.h"

#include <QKeyEvent>
#include <QLineEdit>

bool FieldGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (numberinput::restoreAccepted(field)) {
            // Back to what the sample uses: leaving the field runs nothing.
            edited.remove(field);
            entered.remove(field);
            return true;
        }
    }
    return false;
}

bool FieldGuard::editing(const QLineEdit *field) const
{
    return field->hasFocus() && edited.contains(field);
}

void FieldGuard::watch(QLineEdit *field, std::function<void()> action)
{
    field->installEventFilter(this);
    numberinput::accepted(field); // the form's own text until the user types

    connect(field, &QLineEdit::textEdited, this, [this, field] {
        edited.insert(field);
        typedEver.insert(field);
    });
    // Enter emits returnPressed, then editingFinished.
    connect(field, &QLineEdit::returnPressed, this, [this, field] { entered.insert(field); });
    connect(field, &QLineEdit::editingFinished, this, [this, field, action] {
        const bool wasTyped = edited.remove(field);
        const bool wasEntered = entered.remove(field);
        if (!wasTyped && !wasEntered)
            return;
        typedNow = wasTyped;
        action();
        typedNow = false;
    });
}
