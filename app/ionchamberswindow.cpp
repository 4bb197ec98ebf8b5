#include "app/ionchamberswindow.h"

#include "absorption/numberformat.h"
#include "app/bestmutbutton.h"
#include "app/fieldguard.h"
#include "app/keybinding.h"
#include "chambers/ionchamber.h"
#include "chambers/measurement.h"
#include "document/samplemodel.h"
#include "plot/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A result as the form shows results; an unknown one as a dash.
QString shown(double v)
{
    return std::isfinite(v) ? formatResult(v) : QStringLiteral("\u2014");
}

QString percent(double fraction)
{
    return std::isfinite(fraction) ? QString::number(100 * fraction, 'f', 2) : QStringLiteral("\u2014");
}

constexpr const char *kColumns[] = {
    QT_TRANSLATE_NOOP("MainWindow", "Chamber"),     QT_TRANSLATE_NOOP("MainWindow", "Gases"),
    QT_TRANSLATE_NOOP("MainWindow", "Absorbed [%]"), QT_TRANSLATE_NOOP("MainWindow", "Photo [%]"),
    QT_TRANSLATE_NOOP("MainWindow", "Compton [%]"), QT_TRANSLATE_NOOP("MainWindow", "Transmitted [%]"),
    QT_TRANSLATE_NOOP("MainWindow", "Photons/s in"), QT_TRANSLATE_NOOP("MainWindow", "Current [A]"),
};
} // namespace

IonChambersWindow::IonChambersWindow(SampleModel &m, QLineEdit *wanted, QWidget *parent)
    : QDialog(parent), model(m), wantedMuT(wanted), guard(new FieldGuard(this))
{
    setObjectName(QStringLiteral("IonChambersWindow"));
    setWindowTitle(uiText("Ion Chambers"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);

    auto *chambers = new QGroupBox(uiText("Chambers"), this);
    auto *grid = new QGridLayout(chambers);
    grid->addWidget(new QLabel(uiText("Gases (GAS:FRACTION,...)"), chambers), 0, 1);
    grid->addWidget(new QLabel(uiText("Length [cm]"), chambers), 0, 2);
    grid->addWidget(new QLabel(uiText("Wanted absorption [%]"), chambers), 0, 3);
    for (int i = 0; i < kChamberCount; ++i) {
        const QString name = chamberName(i);
        grid->addWidget(new QLabel(name, chambers), i + 1, 0);
        grid->addWidget(addField(QStringLiteral("Chamber%1Gases").arg(name)), i + 1, 1);
        grid->addWidget(addField(QStringLiteral("Chamber%1Length").arg(name)), i + 1, 2);
    }
    grid->addWidget(addField(QStringLiteral("WantedI0Absorbed")), 1, 3);
    grid->addWidget(addField(QStringLiteral("WantedItAbsorbed")), 2, 3);
    auto *suggest = new QPushButton(uiText("Suggest gases"), chambers);
    suggest->setObjectName(QStringLiteral("SuggestGases"));
    grid->addWidget(suggest, 3, 3);
    layout->addWidget(chambers);

    auto *beam = new QGroupBox(uiText("Gas and beam"), this);
    auto *form = new QFormLayout(beam);
    form->addRow(uiText("Pressure [atm]"), addField(QStringLiteral("ChamberPressure")));
    form->addRow(uiText("Temperature [K]"), addField(QStringLiteral("ChamberTemperature")));
    auto *energyRow = new QHBoxLayout;
    QLineEdit *energy = addField(QStringLiteral("ChamberEnergy"));
    energy->setMinimumWidth(energy->fontMetrics().horizontalAdvance(QStringLiteral("00.0000 keV")));
    energyRow->addWidget(energy);
    energyUsed = new QLabel(beam);
    energyUsed->setObjectName(QStringLiteral("ChamberEnergyUsed"));
    energyRow->addWidget(energyUsed);
    auto *atExcitation = new QCheckBox(uiText("Fluorescence: auto is E0"), beam);
    atExcitation->setObjectName(QStringLiteral("ChamberAtExcitation"));
    energyRow->addWidget(atExcitation);
    form->addRow(uiText("Energy [keV] (auto: the calculation point)"), energyRow);
    auto *byFlux = new QRadioButton(uiText("Flux [photons/s]"), beam);
    byFlux->setObjectName(QStringLiteral("ChamberByFlux"));
    form->addRow(byFlux, addField(QStringLiteral("ChamberFlux")));
    auto *byAmplifier = new QRadioButton(uiText("I0 amplifier [V]"), beam);
    byAmplifier->setObjectName(QStringLiteral("ChamberByAmplifier"));
    auto *amplifierRow = new QHBoxLayout;
    amplifierRow->addWidget(addField(QStringLiteral("AmplifierVolts")));
    amplifierRow->addWidget(new QLabel(uiText("at"), beam));
    amplifierRow->addWidget(addField(QStringLiteral("AmplifierGain")));
    auto *gainUnit = new QComboBox(beam);
    gainUnit->setObjectName(QStringLiteral("AmplifierGainUnit"));
    for (const char *unit : gainUnitNames())
        gainUnit->addItem(QLatin1String(unit));
    amplifierRow->addWidget(gainUnit);
    form->addRow(byAmplifier, amplifierRow);
    layout->addWidget(beam);

    table = new QTableWidget(kChamberCount, int(std::size(kColumns)), this);
    table->setObjectName(QStringLiteral("ChamberResults"));
    QStringList headers;
    for (const char *c : kColumns)
        headers << uiText(c);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < kChamberCount; ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            table->setItem(r, c, new QTableWidgetItem);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // All three rows in sight.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height()
                            + kChamberCount * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth()
                            + table->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(table);

    auto *measurement = new QGroupBox(uiText("Transmission or fluorescence?"), this);
    auto *mform = new QFormLayout(measurement);
    auto *bestRow = new QHBoxLayout;
    bestMuT = new QLabel(measurement);
    bestMuT->setObjectName(QStringLiteral("BestMuT"));
    bestRow->addWidget(bestMuT);
    auto *apply = new QPushButton(uiText("Apply"), measurement);
    apply->setObjectName(QStringLiteral("ApplyBestMuT"));
    apply->setToolTip(uiText("Type it into \"wanted mu t\""));
    bestRow->addWidget(apply);
    bestRow->addStretch();
    mform->addRow(uiText("Best mu t for these chambers"), bestRow);
    mform->addRow(uiText("Noise floor in mu t"), addField(QStringLiteral("NoiseFloor")));
    mform->addRow(uiText("Wanted noise (of the edge step)"), addField(QStringLiteral("WantedNoise")));
    transmissionSeconds = new QLabel(measurement);
    transmissionSeconds->setObjectName(QStringLiteral("TransmissionSeconds"));
    mform->addRow(uiText("Transmission, per point"), transmissionSeconds);
    fluorescenceSeconds = new QLabel(measurement);
    fluorescenceSeconds->setObjectName(QStringLiteral("FluorescenceSeconds"));
    mform->addRow(uiText("Fluorescence, per point"), fluorescenceSeconds);
    advice = new QLabel(measurement);
    advice->setObjectName(QStringLiteral("ModeAdvice"));
    advice->setWordWrap(true);
    mform->addRow(advice);
    layout->addWidget(measurement);

    status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("ChamberStatus"));
    status->setSizeGripEnabled(false);
    layout->addWidget(status);

    // Enter in a field types it, never presses a button as well.
    for (QPushButton *b : {suggest, apply})
        b->setAutoDefault(false);
    connect(suggest, &QPushButton::clicked, this, [this] { model.suggestChamberGases(); });
    connect(apply, &QPushButton::clicked, this, &IonChambersWindow::applyBestMuT);
    // Every field, switch and unit is bound to its key like the form's.
    (new KeyBinding(this, model, *guard, status))->refresh();
    connect(&model, &SampleModel::changed, this, &IonChambersWindow::showResults);
    showResults();
}

// Hiding the window on destruction moves the focus, and a field left half
// typed reports editing finished: its action must not run on this window's
// members, already gone by then, nor on the sample.
IonChambersWindow::~IonChambersWindow()
{
    for (QLineEdit *f : findChildren<QLineEdit *>())
        QObject::disconnect(f, nullptr, guard, nullptr);
}

QLineEdit *IonChambersWindow::addField(const QString &objectName)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    return field;
}

void IonChambersWindow::showResults()
{
    const ChamberResults &c = model.results().chambers;
    energyUsed->setText(c.valid ? uiText("at %1 keV").arg(formatEnergy(c.energyKeV)) : QString());
    for (int r = 0; r < kChamberCount; ++r) {
        const ChamberRow &row = c.rows[size_t(r)];
        const ChamberAbsorption &a = row.outcome.absorption;
        const bool known = c.valid;
        const QString cells[] = {row.name,
                                 row.gases,
                                 known ? percent(a.absorbed()) : shown(NAN),
                                 known ? percent(a.photo) : shown(NAN),
                                 known ? percent(a.compton) : shown(NAN),
                                 known ? percent(a.transmitted) : shown(NAN),
                                 known ? shown(row.outcome.fluxIn) : shown(NAN),
                                 known ? shown(row.outcome.currentA) : shown(NAN)};
        for (int col = 0; col < table->columnCount(); ++col)
            table->item(r, col)->setText(cells[col]);
    }
    // Every column in sight as its texts grow.
    int width = 2 * table->frameWidth();
    for (int col = 0; col < table->columnCount(); ++col)
        width += table->horizontalHeader()->sectionSize(col);
    table->setMinimumWidth(width);
    bestMuT->setText(shown(c.bestMuT));
    findChild<QPushButton *>(QStringLiteral("ApplyBestMuT"))->setEnabled(std::isfinite(c.bestMuT));
    transmissionSeconds->setText(secondsText(c.transmissionSeconds));
    fluorescenceSeconds->setText(secondsText(c.fluorescenceSeconds ? *c.fluorescenceSeconds : NAN));
    advice->setText(c.advice.text);
    if (!c.problem.isEmpty())
        status->showMessage(c.problem);
}

// Typed into the form's field and entered, as the user would.
void IonChambersWindow::applyBestMuT()
{
    const double best = model.results().chambers.bestMuT;
    if (!std::isfinite(best) || !wantedMuT)
        return;
    BestMuTButton::typeInto(wantedMuT, best);
}
