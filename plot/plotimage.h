#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// Draws the whole plot picture at a size; the window's paint code.
using PlotPainter = std::function<void(QPainter *, const QSize &)>;

// The picture as an image on white, for the clipboard and PNG files.
QImage plotImage(const QSize &size, const PlotPainter &paint);

// Writes the picture as PNG, SVG or PDF, chosen by the file's extension, at
// `size` pixels (PDF: the same size at 96 pixels per inch). Replaces `path`
// only once completely written; false with the reason otherwise.
bool savePlotImage(const QString &path, const QSize &size, const PlotPainter &paint, QString &error);
