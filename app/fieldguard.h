#pragma once

#include <QObject>
#include <QSet>

#include <functional>

class QLineEdit;

// Runs a field's action when the user changed its text and then finished
// editing, or pressed Enter in it. Leaving a field without typing does
// nothing, so moving through the form never changes the sample. Escape in a
// refused field brings back its last accepted text.
class FieldGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void watch(QLineEdit *field, std::function<void()> action);

    // Within an action: whether the user typed in the field (not only Enter).
    bool typed() const { return typedNow; }
    // Whether the user is typing in the field (focused, not yet finished):
    // a view leaves it alone.
    bool editing(const QLineEdit *field) const;
    // Whether the user has typed in the field at any time in this session.
    bool everTyped(const QLineEdit *field) const { return typedEver.contains(field); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSet<const QLineEdit *> edited;
    QSet<const QLineEdit *> entered;
    QSet<const QLineEdit *> typedEver;
    bool typedNow = false;
};
