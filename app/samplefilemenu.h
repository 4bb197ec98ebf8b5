#pragma once

#include <QObject>
#include <QString>

#include <functional>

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

    // After a successful open or save: first in the recent list, and the
    // window's sample file.
    void remember(const QString &path);
    QStringList recentFiles() const;
    void retranslate();
    // Asked before another sample is opened; false opens none.
    void setBeforeOpen(std::function<bool()> check) { beforeOpen = std::move(check); }
    // "Save Sample...": asks for the name, then saveRequested.
    void askSave();

signals:
    void openRequested(const QString &path);
    void saveRequested(const QString &path);
    void sampleFileSet(const QString &path);

private:
    void refreshRecent();
    void askOpen();
    void open(const QString &path);

    QWidget *parentWidget;
    QAction *openAction;
    QAction *saveAction;
    QMenu *recentMenu;
    std::function<bool()> beforeOpen = [] { return true; };
};
