#pragma once

// Driving the main window as a user does, and looking at what it paints.
#include "app/mainwindow.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>

// Types into the field of that name and presses Enter.
inline void enter(MainWindow &w, const char *name, const QString &text)
{
    auto *f = w.findChild<QLineEdit *>(name);
    QVERIFY2(f, name);
    f->setText(text);
    QTest::keyClick(f, Qt::Key_Return);
}

// The whole plot as the window paints it.
inline QImage renderPlot(MainWindow &w)
{
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter p(&image);
    w.paintPicture(&p, image.size());
    return image;
}

inline int pixelsOf(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}
