#include "app/samplefilemenu.h"

#include "app/savedialog.h"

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

// The window's texts share one translation context.
QString text(const char *source)
{
    return QCoreApplication::translate("MainWindow", source);
}

QSettings settings()
{
    return QSettings(QStringLiteral("Norvex"), QStringLiteral("Norvex"));
}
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
    openAction->setText(text("Open Sample..."));
    saveAction->setText(text("Save Sample..."));
    recentMenu->setTitle(text("Recent Samples"));
}

QStringList SampleFileMenu::recentFiles() const
{
    return settings().value(kRecentKey).toStringList();
}

void SampleFileMenu::remember(const QString &path)
{
    QStringList recent = recentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentCount)
        recent.removeLast();
    settings().setValue(kRecentKey, recent);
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
        parentWidget, text("Open Sample"), QString(),
        text("Norvex samples (*.norvex)") + QStringLiteral(";;") + text("Any files (*)"));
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
    const QString path = askSavePath(parentWidget, text("Save Sample"), text("Norvex samples (*.norvex)"),
                                     QStringLiteral("norvex"));
    if (!path.isEmpty())
        emit saveRequested(path);
}
