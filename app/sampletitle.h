#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;
class SampleFileMenu;
class SampleModel;

// The window's title names the sample file, with "[*]" marking changes made
// since it was opened or saved; the untitled window keeps the program's
// title. Closing the window or opening another sample while there are
// changes asks first: Save (File > "Save Sample..."), Discard or Cancel.
class SampleTitle : public QObject {
    Q_OBJECT
public:
    // Made once the start-up values are in, so that they are no change. Its
    // question must come before anything else done on closing: it watches
    // the window's close last installed, that is first.
    SampleTitle(QWidget *window, const SampleModel &model, SampleFileMenu *files);

    bool isModified() const { return modified; }
    // True when nothing is unsaved, or the user saved it or chose to drop
    // it; false when the user cancels or the save did not happen.
    bool mayDropChanges();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fileSet(const QString &path);
    void inputsChanged();
    void showTitle();

    QWidget *window;
    const SampleModel &model;
    SampleFileMenu *files;
    const QString programTitle;
    QString fileName;
    // The inputs as a sample file holds them, as last opened or saved: a
    // change undone, or a value typed again, is no change.
    QByteArray savedInputs;
    bool modified = false;
};
