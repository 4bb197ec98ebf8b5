#include "app/sampleform.h"

#include "absorption/samplecalculator.h"
#include "document/samplefile.h"
#include "refdata/crosssections.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QStandardItemModel>

#include <iterator>

void offerUsableEdges(Ui::MainWindow &ui, const SampleCalculator &calc)
{
    auto offer = [](QComboBox *box, int i, bool on) {
        if (auto *items = qobject_cast<QStandardItemModel *>(box->model()))
            if (QStandardItem *item = items->item(i))
                item->setEnabled(on);
    };
    for (int t = 0; t < ui.SelectTE->count(); ++t) {
        bool any = false;
        for (int k = 0; k < kPreciseEdgeCount && !any; ++k)
            any = calc.usableEdge(t, k);
        offer(ui.SelectTE, t, any);
    }
    // Without a target every edge stays: the next formula takes it.
    const int term = ui.SelectTE->currentIndex();
    for (int k = 0; k < ui.SelectAE->count(); ++k)
        offer(ui.SelectAE, k, term < 0 || !calc.target.valid || calc.usableEdge(term, k));
}

void showSampleMode(Ui::MainWindow &ui, bool film)
{
    const char *binder = film ? QT_TRANSLATE_NOOP("MainWindow", "Base") : QT_TRANSLATE_NOOP("MainWindow", "Binder");
    const char *weight = film ? QT_TRANSLATE_NOOP("MainWindow", "Base [mg]")
                              : QT_TRANSLATE_NOOP("MainWindow", "Binder [mg]");
    const char *thickness = film ? QT_TRANSLATE_NOOP("MainWindow", "Film thickness")
                                 : QT_TRANSLATE_NOOP("MainWindow", "Sample thickness");
    ui.BinderOrBase->setText(QCoreApplication::translate("MainWindow", binder));
    ui.label_28->setText(QCoreApplication::translate("MainWindow", weight));
    ui.SampleThickness->setToolTip(QCoreApplication::translate("MainWindow", thickness));
    ui.SetBaseThickness->setEnabled(film);
    ui.BaseThicknessLbl->setEnabled(film);
}

namespace {
const QString kSecondaryBoxName = QStringLiteral("SecondaryFluorescence");
const QString kLogBoxName = QStringLiteral("LogIntensity");

QCheckBox *addTableChoiceBox(Ui::MainWindow &ui, const char *text, const QString &name)
{
    auto *box = new QCheckBox(QCoreApplication::translate("MainWindow", text));
    box->setObjectName(name);
    // Beside "Table 2", in the row that chooses what the spectrum shows.
    ui.tableChoiceLayout->insertWidget(ui.tableChoiceLayout->indexOf(ui.SelTable2) + 1, box);
    return box;
}
} // namespace

QCheckBox *addSecondaryFluorescenceBox(Ui::MainWindow &ui)
{
    return addTableChoiceBox(ui, QT_TRANSLATE_NOOP("MainWindow", "Secondary fluorescence"), kSecondaryBoxName);
}

QCheckBox *addLogIntensityBox(Ui::MainWindow &ui)
{
    return addTableChoiceBox(ui, QT_TRANSLATE_NOOP("MainWindow", "Log scale"), kLogBoxName);
}

QCheckBox *logIntensityBox(const Ui::MainWindow &ui)
{
    return ui.SelTable2->parentWidget()->findChild<QCheckBox *>(kLogBoxName);
}

QCheckBox *secondaryFluorescenceBox(const Ui::MainWindow &ui)
{
    return ui.SelTable2->parentWidget()->findChild<QCheckBox *>(kSecondaryBoxName);
}

void addThicknessUnits(Ui::MainWindow &ui)
{
    // In the order of thicknessUnitNames().
    static const char *const labels[] = {QT_TRANSLATE_NOOP("MainWindow", "[cm]"),
                                         QT_TRANSLATE_NOOP("MainWindow", "[mm]"),
                                         QT_TRANSLATE_NOOP("MainWindow", "[um]"),
                                         QT_TRANSLATE_NOOP("MainWindow", "[nm]")};
    for (int i = 0; i < int(std::size(labels)); ++i)
        ui.ThickUnit->addItem(QCoreApplication::translate("MainWindow", labels[i]), thicknessUnitNames().value(i));
}
