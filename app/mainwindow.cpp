#include "app/mainwindow.h"

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    // Everything else is computed from the X-ray data: it comes first, and a
    // missing table ends the process here.
    xrayDb.load();
}
