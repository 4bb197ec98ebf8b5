#include "app/sampleview.h"

#include "absorption/numberformat.h"
#include "app/styles.h"
#include "app/numberinput.h"
#include "document/results.h"
#include "ui_mainwindow.h"
#include "plot/zoom.h"

#include <cmath>

namespace {
QString general3(double v)
{
    return std::isfinite(v) ? formatResult(v) : QString();
}

void showResult(QLabel *label, double v)
{
    label->setText(general3(v));
    label->setStyleSheet(resultStyle);
}
} // namespace

void showResults(Ui::MainWindow &ui, const Results &r)
{
    const bool valid = r.targetValid;
    ui.dMut->setText(valid ? general3(r.edgeStep) : QString());
    ui.MuPt->setText(valid ? general3(r.muT) : QString());
    ui.TransM->setText(valid ? general3(r.transmission) : QString());
    ui.dMut->setStyleSheet(resultStyle);
    ui.MuPt->setStyleSheet(resultStyle);
    showResult(ui.CylWeight, r.totalMg);
    showResult(ui.CylVol, r.volumeMm3);
}

void showRange(Ui::MainWindow &ui, double start, double end)
{
    const int decimals = rangeDecimals(start, end);
    numberinput::show(ui.StartE0, start, QString::number(start, 'f', decimals));
    numberinput::show(ui.EndE0, end, QString::number(end, 'f', decimals));
}

void showFormula(QLabel *label, const QString &display, bool valid)
{
    label->setText(display);
    markError(label, !valid);
}
