#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// File > "Open Sample...", "Save Sample..." and the recent samples (kept in
// QSettings), inserted into a menu before `before`. The window does the
// opening and saving; this asks for the names and remembers them.
class SampleFileMenu : public QObject {
    Q_OBJECT
public:
    SampleFileMenu(QMenu *menu, QAction *before, QWidget *dialogParent);

    // After a successful open or save: first in the recent list.
    void remember(const QString &path);
    QStringList recentFiles() const;
    void retranslate();

signals:
    void openRequested(const QString &path);
    void saveRequested(const QString &path);

private:
    void refreshRecent();
    void askOpen();
    void askSave();

    QWidget *parentWidget;
    QAction *openAction;
    QAction *saveAction;
    QMenu *recentMenu;
};
