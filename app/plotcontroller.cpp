#include "app/plotcontroller.h"

#include "app/detectorpanel.h"
#include "app/numberinput.h"
#include "app/sampleview.h"
#include "document/samplemodel.h"
#include "plot/chcoord.h"
#include "plot/fluodisplay.h"
#include "plot/gview.h"
#include "plot/mousec.h"
#include "plot/vectorstate.h"
#include "refdata/xraydatabase.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>

PlotController::PlotController(Ui::MainWindow &form, SampleModel &m, DetectorPanel *det, QObject *parent)
    : QObject(parent), ui(form), model(m), detector(det)
{
    // Translated once: a paint looks nothing up.
    const auto tr = [](const char *text) { return QCoreApplication::translate("MainWindow", text); };
    titles = {tr("Calc. Point"),
              tr("Energy [keV]"),
              QStringLiteral("μt"),
              tr("Intensity [photons/s]"),
              tr("Counts/channel/s"),
              {QStringLiteral("μt"), tr("Table 1"), tr("Table 2 total"), tr("Scatter"), tr("Escape"),
               tr(kPileUpCurveName)},
              tr("Some labels hidden: point at a peak for its value")};
    hint = tr("Type a target formula (e.g. Fe2O3) in the form, or open a sample (File > Open).");
    recentTitle = tr("Recent samples:");
    connect(&model, &SampleModel::changed, this, &PlotController::documentChanged);
    connect(ui.GView1, &GView::keyPressed, this, &PlotController::keyPressed);
    connect(ui.GView1, &GView::mouseDoubleClicked, this, &PlotController::resetZoom);
}

QString PlotController::sampleTitle() const
{
    const SampleInputs &in = model.inputs();
    const auto tr = [](const char *text) { return QCoreApplication::translate("MainWindow", text); };
    const QString target = in.target.trimmed();
    const QString binder = in.binder.trimmed();
    const QString e0 = QString::number(in.excitationKeV, 'g', 6);
    if (binder.isEmpty())
        return tr("%1, E0 = %2 keV").arg(target, e0);
    return (in.filmOnBase ? tr("%1 on %2, E0 = %3 keV") : tr("%1 in %2, E0 = %3 keV")).arg(target, binder, e0);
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
    view.intensityLog = model.inputs().intensityLog;
    view.intensity = intensity;
    view.legend = &legend;
    view.labels = &labels;
    return view;
}

bool PlotController::drawPicture(QPainter *p, const QSize &size, const SamplePlotView &view, bool readouts)
{
    const bool drawn = drawSamplePlot(p, size, model.results(), view, titles, plotText, chCoord(), readouts);
    // A newcomer's empty plot says what to do.
    if (!drawn && model.inputs().target.trimmed().isEmpty())
        drawStartHint(p, size, hint, recentTitle, recentSamples ? recentSamples() : QStringList());
    return drawn;
}

void PlotController::invalidate()
{
    pictureValid = false;
    ui.GView1->update();
}

bool PlotController::paint(QPainter *p, const QSize &size, bool exported)
{
    SamplePlotView view = currentView();
    const QString title = sampleTitle();
    if (exported)
        view.title = &title;
    plotDrawn = drawPicture(p, size, view, !exported);
    // The mapping now stands for this picture, not the widget's.
    pictureValid = false;
    return plotDrawn;
}

bool PlotController::paintWidget(QPainter *p)
{
    const QSize size = ui.GView1->size();
    // A recording or vector device gets the drawing itself, not a picture of it.
    if (!p->paintEngine() || p->paintEngine()->type() != QPaintEngine::Raster) {
        plotDrawn = drawPicture(p, size, currentView(), true);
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
        pictureDrawn = drawPicture(&pp, size, view, false);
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
    const SampleInputs &in = model.inputs();
    if (homeKept && (in.startKeV != lastSet.start || in.endKeV != lastSet.end))
        homeKept = false;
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
    lastSet = {start, end};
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
            keepHome();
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

void PlotController::keepHome()
{
    if (homeKept)
        return;
    const SampleInputs &in = model.inputs();
    home = {in.startKeV, in.endKeV};
    lastSet = home;
    homeKept = true;
}

void PlotController::zoomIntensity(double height, double steps)
{
    keepHome();
    intensity = zoomedIntensity(intensity, height, steps);
    invalidate();
}

void PlotController::resetZoom()
{
    const bool zoomed = intensity.from != 0 || intensity.to != 1;
    intensity = IntensityZoom();
    if (homeKept) {
        homeKept = false;
        setRange(home.start, home.end);
    } else if (zoomed) {
        invalidate();
    }
}

void PlotController::wheelMoved(QWheelEvent *e)
{
    // A sideways scroll (trackpad, tilted wheel) is no zoom.
    if (!plotDrawn || e->angleDelta().y() == 0)
        return;
    const double steps = e->angleDelta().y() * 0.125 / 15;
    const ChCoord &map = chCoord();
    if (e->modifiers() & Qt::ShiftModifier) {
        zoomIntensity((map.bottom - e->position().y()) / (map.bottom - map.top), steps);
        return;
    }
    keepHome();
    const EnergyRange r = zoomedRange(map, e->position().x(), steps);
    setRange(r.start, r.end);
}

void PlotController::keyPressed(QKeyEvent *e)
{
    const ChCoord &map = chCoord();
    const SampleInputs &in = model.inputs();
    const double centre = 0.5 * (map.left + map.right);
    switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
        if (plotDrawn) {
            keepHome();
            const EnergyRange r = zoomedRange(map, centre, e->key() == Qt::Key_Minus ? -1 : 1);
            setRange(r.start, r.end);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (plotDrawn) {
            keepHome();
            const EnergyRange r = shiftedRange(in.startKeV, in.endKeV, e->key() == Qt::Key_Left ? -0.1 : 0.1);
            setRange(r.start, r.end);
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (plotDrawn)
            zoomIntensity(0.5, e->key() == Qt::Key_Up ? 1 : -1);
        break;
    case Qt::Key_Home:
        resetZoom();
        break;
    default:
        return; // not ours: left for the parent
    }
    e->accept();
}
