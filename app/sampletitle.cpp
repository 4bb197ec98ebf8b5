#include "app/sampletitle.h"

#include "document/samplefile.h"
#include "app/samplefilemenu.h"
#include "document/samplemodel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

SampleTitle::SampleTitle(QWidget *win, const SampleModel &sample, SampleFileMenu *fileMenu)
    : QObject(win), window(win), model(sample), files(fileMenu), programTitle(win->windowTitle()),
      savedInputs(sampleToJson(sample.inputs()))
{
    connect(&model, &SampleModel::changed, this, &SampleTitle::inputsChanged);
    connect(files, &SampleFileMenu::sampleFileSet, this, &SampleTitle::fileSet);
    files->setBeforeOpen([this] { return mayDropChanges(); });
    window->installEventFilter(this);
}

void SampleTitle::fileSet(const QString &path)
{
    // A literal "[*]" in the name is written twice, or it would be taken for the mark.
    fileName = QFileInfo(path).fileName().replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    savedInputs = sampleToJson(model.inputs());
    modified = false;
    showTitle();
}

void SampleTitle::inputsChanged()
{
    const bool now = sampleToJson(model.inputs()) != savedInputs;
    if (now == modified)
        return;
    modified = now;
    showTitle();
}

void SampleTitle::showTitle()
{
    window->setWindowTitle(fileName.isEmpty() ? programTitle : fileName + QStringLiteral("[*] - ") + programTitle);
    // Qt warns about a mark without its place in the title.
    window->setWindowModified(modified && !fileName.isEmpty());
}

bool SampleTitle::mayDropChanges()
{
    if (!modified)
        return true;
    QMessageBox question(QMessageBox::Warning, programTitle,
                         QCoreApplication::translate("MainWindow",
                                                     "The sample has unsaved changes.\nDo you want to save them?"),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    question.setObjectName(QStringLiteral("UnsavedChangesQuestion"));
    question.setDefaultButton(QMessageBox::Save);
    switch (question.exec()) {
    case QMessageBox::Save:
        files->askSave();
        return !modified; // a save that happened set the file
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool SampleTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && event->type() == QEvent::Close && !mayDropChanges()) {
        event->ignore();
        return true; // the window stays, and nothing else done on closing happens
    }
    return QObject::eventFilter(watched, event);
}
