#include "plot/plotimage.h"
#include "refdata/savefile.h"
#include "plot/uitext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {
// Screen resolution, so text has the size it has on the screen.
constexpr int kDpi = 96;

} // namespace

QImage plotImage(const QSize &size, const PlotPainter &paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(kDpi / 0.0254));
    image.setDotsPerMeterY(int(kDpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    paint(&p, size);
    return image;
}

bool savePlotImage(const QString &path, const QSize &size, const PlotPainter &paint, QString &error)
{
    const QString type = QFileInfo(path).suffix().toLower();
    if (type != QLatin1String("png") && type != QLatin1String("svg") && type != QLatin1String("pdf")) {
        error = uiText("Unknown image type: %1 (use .png, .svg or .pdf)").arg(type);
        return false;
    }
    if (!size.isValid() || size.isEmpty()) {
        error = QStringLiteral("empty picture");
        return false;
    }
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.failure();
        return false;
    }
    // Vector formats: white page, then the picture.
    auto drawOn = [&](QPaintDevice *device) {
        QPainter p;
        if (!p.begin(device))
            return false;
        p.fillRect(QRect(QPoint(), size), Qt::white);
        paint(&p, size);
        return p.end();
    };
    bool drawn = true;
    if (type == QLatin1String("png")) {
        // Encoded in memory first: Qt's PNG writer leaks the picture when
        // the file fails under it (a full disk).
        QByteArray png;
        QBuffer buffer(&png);
        drawn = plotImage(size, paint).save(&buffer, "PNG") && file.write(png) == png.size();
    } else if (type == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(), size));
        svg.setResolution(kDpi);
        svg.setTitle(QFileInfo(path).completeBaseName());
        drawn = drawOn(&svg);
    } else {
        QPdfWriter pdf(&file);
        pdf.setResolution(kDpi);
        pdf.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / kDpi, size.height() * 72.0 / kDpi),
                                  QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF());
        drawn = drawOn(&pdf);
    }
    if (!drawn) {
        error = file.failed() ? file.failure() : QStringLiteral("cannot draw the picture");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.failure();
        return false;
    }
    return true;
}
