#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QVector>

#include <climits>
#include <cmath>
#include <memory>

// A paint device that keeps what a painter hands to its engine: each line with
// the pen in force, each text run with its font and pen, and a count of
// coordinates that were not finite. Lets plot tests check exact
// geometry without reading pixels.
class PaintRecorder : public QPaintDevice {
public:
    struct Line {
        QLineF line;
        QPen pen;
    };
    struct Text {
        QString text;
        QPointF pos;
        QFont font;
        QPen pen;
    };

    PaintRecorder(int width, int height) : w(width), h(height), engine(new Engine(this)) {}

    QPaintEngine *paintEngine() const override { return engine.get(); }

    QVector<Line> lines;
    QVector<Text> texts;
    int nonFinite = 0;
    int otherShapes = 0;

    QVector<Line> linesWithWidth(int width) const
    {
        QVector<Line> out;
        for (const Line &l : lines)
            if (l.pen.width() == width)
                out.append(l);
        return out;
    }
    // The laid-out line of a text run: from its baseline origin, one advance
    // wide and ascent plus descent high.
    QRectF lineBox(const Text &t)
    {
        const QFontMetricsF fm(t.font, this);
        return QRectF(t.pos.x(), t.pos.y() - fm.ascent(), fm.horizontalAdvance(t.text), fm.ascent() + fm.descent());
    }
    QStringList textList() const
    {
        QStringList out;
        for (const Text &t : texts)
            out.append(t.text);
        return out;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return w;
        case PdmHeight:
            return h;
        case PdmWidthMM:
            return w * 254 / 960;
        case PdmHeightMM:
            return h * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintRecorder *r) : QPaintEngine(QPaintEngine::AllFeatures), rec(r) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }

        void updateState(const QPaintEngineState &s) override
        {
            const DirtyFlags f = s.state();
            if (f & DirtyPen)
                pen = s.pen();
            if (f & DirtyFont)
                font = s.font();
        }
        void drawLines(const QLineF *l, int n) override
        {
            for (int i = 0; i < n; ++i) {
                check(l[i].p1());
                check(l[i].p2());
                rec->lines.append({l[i], pen});
            }
        }
        void drawLines(const QLine *l, int n) override
        {
            for (int i = 0; i < n; ++i)
                rec->lines.append({QLineF(l[i]), pen});
        }
        void drawTextItem(const QPointF &p, const QTextItem &ti) override
        {
            check(p);
            rec->texts.append({ti.text(), p, ti.font(), pen});
        }
        void drawRects(const QRectF *r, int n) override
        {
            for (int i = 0; i < n; ++i) {
                check(r[i].topLeft());
                check(r[i].bottomRight());
            }
            rec->otherShapes += n;
        }
        void drawRects(const QRect *, int n) override { rec->otherShapes += n; }
        void drawPath(const QPainterPath &path) override
        {
            check(path.boundingRect().topLeft());
            check(path.boundingRect().bottomRight());
            ++rec->otherShapes;
        }
        void drawPolygon(const QPointF *pts, int n, PolygonDrawMode) override
        {
            for (int i = 0; i < n; ++i)
                check(pts[i]);
            ++rec->otherShapes;
        }
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override { ++rec->otherShapes; }
        void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
        {
            check(r.topLeft());
            ++rec->otherShapes;
        }

    private:
        void check(const QPointF &p)
        {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                ++rec->nonFinite;
        }
        PaintRecorder *rec;
        QPen pen;
        QFont font;
    };

    int w;
    int h;
    std::unique_ptr<Engine> engine;
};
