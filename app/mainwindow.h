#pragma once

#include "refdata/xraydatabase.h"

#include <QMainWindow>

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    const XrayDatabase &database() const { return xrayDb; }

private:
    XrayDatabase xrayDb;
};
