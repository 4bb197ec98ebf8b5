#include "app/samplefilemenu.h"

#include "app/savedialog.h"
#include "plot/uitext.h"
#include "app/appsettings.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QCoreApplication>

namespace {
const QString kRecentKey = QStringLiteral("recentSamples");
constexpr int kRecentCount = 8;

} // namespace

SampleFileMenu::SampleFileMenu(QMenu *menu, QAction *before, QWidget *dialogParent)
    : QObject(menu), parentWidget(dialogParent)
{
    openAction = new QAction(menu);
    openAction->setObjectName(QStringLiteral("actionOpen_Sample"));
    openAction->setShortcut(QKeySequence::Open);
    saveAction = new QAction(menu);
    saveAction->setObjectName(QStringLiteral("actionSave_Sample"));
    saveAction->setShortcut(QKeySequence::Save);
    recentMenu = new QMenu(menu);
    recentMenu->setObjectName(QStringLiteral("menuRecent_Samples"));
    menu->insertAction(before, openAction);
    menu->insertMenu(before, recentMenu);
    menu->insertAction(before, saveAction);
    menu->insertSeparator(before);
    connect(openAction, &QAction::triggered, this, &SampleFileMenu::askOpen);
    connect(saveAction, &QAction::triggered, this, &SampleFileMenu::askSave);
    retranslate();
    refreshRecent();
}

void SampleFileMenu::retranslate()
{
    openAction->setText(uiText("Open Sample..."));
    saveAction->setText(uiText("Save Sample..."));
    recentMenu->setTitle(uiText("Recent Samples"));
}

QStringList SampleFileMenu::recentFiles() const
{
    return appSettings().value(kRecentKey).toStringList();
}

void SampleFileMenu::remember(const QString &path)
{
    QStringList recent = recentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentCount)
        recent.removeLast();
    appSettings().setValue(kRecentKey, recent);
    refreshRecent();
    emit sampleFileSet(path);
}

void SampleFileMenu::refreshRecent()
{
    recentMenu->clear();
    const QStringList recent = recentFiles();
    for (const QString &path : recent) {
        QAction *a = recentMenu->addAction(QDir::toNativeSeparators(path));
        connect(a, &QAction::triggered, this, [this, path] { open(path); });
    }
    recentMenu->setEnabled(!recent.isEmpty());
}

void SampleFileMenu::askOpen()
{
    // Asked first: the name would be chosen in vain when the user cancels.
    if (!beforeOpen())
        return;
    const QString path = QFileDialog::getOpenFileName(
        parentWidget, uiText("Open Sample"), QString(),
        uiText("Norvex samples (*.norvex)") + QStringLiteral(";;") + uiText("Any files (*)"));
    if (!path.isEmpty())
        emit openRequested(path);
}

void SampleFileMenu::open(const QString &path)
{
    if (beforeOpen())
        emit openRequested(path);
}

void SampleFileMenu::askSave()
{
    const QString path = askSavePath(parentWidget, uiText("Save Sample"), uiText("Norvex samples (*.norvex)"),
                                     QStringLiteral("norvex"));
    if (!path.isEmpty())
        emit saveRequested(path);
}
