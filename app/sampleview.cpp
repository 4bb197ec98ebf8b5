#include "app/sampleview.h"

#include "absorption/samplecalculator.h"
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

void showGeneral3(QLineEdit *field, double v)
{
    numberinput::show(field, v, general3(v));
    field->setStyleSheet(inputStyle);
}

void showFixed(QLineEdit *field, double v, int decimals)
{
    numberinput::show(field, v, QString::number(v, 'f', decimals));
    field->setStyleSheet(inputStyle);
}

void showResult(QLabel *label, double v)
{
    label->setText(general3(v));
    label->setStyleSheet(resultStyle);
}
} // namespace

void showWeights(Ui::MainWindow &ui, const SampleCalculator &calc)
{
    showGeneral3(ui.SetTgtWeight, calc.sample.tgtWeight * 1000);
    showGeneral3(ui.SetBndWeight, calc.sample.bndWeight * 1000);
    showResult(ui.CylWeight, (calc.sample.tgtWeight + calc.sample.bndWeight) * 1000);
    showResult(ui.CylVol, calc.volumeCm3() * 1000);
    // A film's ratio is what its two layers weigh.
    if (calc.sample.film) {
        showGeneral3(ui.SetTgtBndMolR, calc.sample.tgtBndMolR);
        showGeneral3(ui.SetTgtBndWtR, calc.sample.tgtBndWtR);
        showBaseThickness(ui, calc);
    }
}

void showFromWeights(Ui::MainWindow &ui, const SampleCalculator &calc)
{
    ui.CylWeight->setText(general3(calc.totalWeight() * 1000));
    showGeneral3(ui.SetTgtBndMolR, calc.sample.tgtBndMolR);
    showGeneral3(ui.SetTgtBndWtR, calc.sample.tgtBndWtR);
    showThickness(ui, calc.sample.cylThick * 10);
    ui.SampleThickness->setStyleSheet(inputStyle);
    showBaseThickness(ui, calc);
    showResult(ui.CylVol, calc.volumeCm3() * 1000);
}

void showBaseThickness(Ui::MainWindow &ui, const SampleCalculator &calc)
{
    showGeneral3(ui.SetBaseThickness, calc.sample.baseThick * 10);
}

void showThickness(Ui::MainWindow &ui, double mm)
{
    const double v = mm / ui.ThickUnit->currentData().toDouble();
    numberinput::show(ui.SampleThickness, v, general3(v));
}

void showWeightPercent(Ui::MainWindow &ui, const SampleCalculator &calc)
{
    showFixed(ui.SetTgtBndWtR, calc.sample.tgtBndWtR, 2);
}

void showMolPercent(Ui::MainWindow &ui, const SampleCalculator &calc)
{
    showFixed(ui.SetTgtBndMolR, calc.sample.tgtBndMolR, 2);
}

void showRatiosAndWeights(Ui::MainWindow &ui, const SampleCalculator &calc)
{
    if (calc.target.valid && calc.binder.valid)
        showWeightPercent(ui, calc);
    if (calc.target.valid)
        showWeights(ui, calc);
}

void showResults(Ui::MainWindow &ui, const Results &r)
{
    const bool valid = r.targetValid;
    ui.dMut->setText(valid ? general3(r.edgeStep) : QString());
    ui.MuPt->setText(valid ? general3(r.muT) : QString());
    ui.TransM->setText(valid ? general3(r.transmission) : QString());
    ui.dMut->setStyleSheet(resultStyle);
    ui.MuPt->setStyleSheet(resultStyle);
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
