#include "app/fieldguard.h"

#include <QLineEdit>

void FieldGuard::watch(QLineEdit *field, std::function<void()> action)
{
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
