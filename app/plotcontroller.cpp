#include "app/plotcontroller.h"

#include "app/detectorpanel.h"
#include "app/numberinput.h"
#include "app/sampleview.h"
#include "document/samplemodel.h"
#include "plot/chcoord.h"
#include "plot/mousec.h"
#include "plot/vectorstate.h"
#include "refdata/xraydatabase.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>

PlotController::PlotController(Ui::MainWindow &form, SampleModel &m, DetectorPanel *det, QObject *parent)
    : QObject(parent), ui(form), model(m), detector(det)
{
    // Translated once: a paint looks nothing up.
    const auto tr = [](const char *text) { return QCoreApplication::translate("MainWindow", text); };
    titles = {tr("Calc. Point"), tr("Energy [keV]"), QStringLiteral("μt"), tr("Intensity [photons/s]"),
              tr("Counts/channel/s")};
    connect(&model, &SampleModel::changed, this, &PlotController::documentChanged);
}

SamplePlotView PlotController::currentView()
{
    elementShown.assign(size_t(elementBoxes.size()), false);
    for (int i = 0; i < elementBoxes.size(); ++i)
        elementShown[size_t(i)] = elementBoxes[i]->isChecked();
    SamplePlotView view;
    view.elementShown = &elementShown;
    view.scatterShown = !detector || detector->scatterShown();
    view.escapeShown = !detector || detector->escapeShown();
    view.mouseX = mouseC().moveX;
    return view;
}

void PlotController::invalidate()
{
    pictureValid = false;
    ui.GView1->update();
}

bool PlotController::paint(QPainter *p, const QSize &size)
{
    plotDrawn = drawSamplePlot(p, size, model.results(), currentView(), titles, plotText, chCoord());
    // The mapping now stands for this picture, not the widget's.
    pictureValid = false;
    return plotDrawn;
}

bool PlotController::paintWidget(QPainter *p)
{
    const QSize size = ui.GView1->size();
    // A recording or vector device gets the drawing itself, not a picture of it.
    if (!p->paintEngine() || p->paintEngine()->type() != QPaintEngine::Raster) {
        plotDrawn = drawSamplePlot(p, size, model.results(), currentView(), titles, plotText, chCoord());
        return plotDrawn;
    }
    const qreal ratio = ui.GView1->devicePixelRatioF();
    const SamplePlotView view = currentView();
    if (!pictureValid || picture.size() != size * ratio) {
        if (picture.size() != size * ratio) {
            picture = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
        }
        QPainter pp(&picture);
        pictureDrawn = drawSamplePlot(&pp, size, model.results(), view, titles, plotText, chCoord(), false);
        pictureTexts = plotText.mark();
        pictureValid = true;
    }
    p->drawImage(QPoint(0, 0), picture);
    plotDrawn = pictureDrawn;
    if (plotDrawn) {
        plotText.rewind(pictureTexts);
        drawSamplePlotReadouts(p, size, model.results(), view, plotText, chCoord());
    }
    // The next input change computes after this paint's wide blits.
    clearUpperVectorState();
    return plotDrawn;
}

void PlotController::documentChanged(unsigned)
{
    // One box per element of Table 2, all shown, made when its elements change.
    const Results &r = model.results();
    if (r.table2 && r.lines2.elementZ != boxElements) {
        qDeleteAll(elementBoxes);
        elementBoxes.clear();
        boxElements = r.lines2.elementZ;
        for (size_t i = 0; i < r.lines2.elementSymbol.size(); ++i) {
            auto *box = new QCheckBox(r.lines2.elementSymbol[i]);
            ui.ElementSelectBase->addWidget(box, 0, elementBoxes.size());
            connect(box, &QCheckBox::clicked, this, &PlotController::invalidate);
            box->setChecked(true);
            elementBoxes.append(box);
        }
    }
    invalidate();
}

void PlotController::setRange(double start, double end)
{
    showRange(ui, start, end);
    model.setRange(start, end);
}

void PlotController::mouseMoved(QMouseEvent *e)
{
    MouseC &mouse = mouseC();
    mouse.recordMove(e);
    const ChCoord &map = chCoord();
    if (!plotDrawn) {
        // Nothing drawn yet: no scale to pan or point on.
    } else if (mouse.pressed) {
        if (!(mouse.pressModifiers & Qt::ShiftModifier)) {
            const SampleInputs &in = model.inputs();
            const EnergyRange r = pannedRange(map, in.startKeV, in.endKeV, mouse.pressX, mouse.moveX);
            mouse.pressX = mouse.moveX;
            setRange(r.start, r.end);
            return;
        }
    } else if (e->modifiers() & Qt::ShiftModifier) {
        const QString text = QString::number(map.toDataX(qRound(e->localPos().x())), 'g', 6);
        const double v = text.toDouble();
        numberinput::show(ui.ExtEnergy, v, text);
        model.setNumber(QStringLiteral("excitation_kev"), v);
        return;
    }
    ui.GView1->update(); // the read-outs follow the mouse
}

void PlotController::mousePressed(QMouseEvent *e)
{
    mouseC().recordPress(e);
    ui.GView1->update();
}

void PlotController::mouseReleased(QMouseEvent *e)
{
    mouseC().recordRelease(e);
    ui.GView1->update();
}

void PlotController::wheelMoved(QWheelEvent *e)
{
    // A sideways scroll (trackpad, tilted wheel) is no zoom.
    if (!plotDrawn || e->angleDelta().y() == 0)
        return;
    const EnergyRange r = zoomedRange(chCoord(), e->position().x(), e->angleDelta().y() * 0.125 / 15);
    setRange(r.start, r.end);
}
