#include "app/formcolumns.h"

#include "app/columnflow.h"
#include "app/windowgeometry.h"
#include "ui_mainwindow.h"

#include <QEvent>
#include <QGridLayout>

#include <algorithm>
#include <map>

namespace {
// The group boxes a grid holds, row by row; a box inside a row's layout stays.
QList<QWidget *> boxesInReadingOrder(QGridLayout *grid)
{
    std::map<std::pair<int, int>, QWidget *> placed;
    for (int i = 0; i < grid->count(); ++i) {
        QWidget *w = grid->itemAt(i)->widget();
        if (qobject_cast<QGroupBox *>(w)) {
            int row = 0, column = 0, rows = 1, columns = 1;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            placed[{row, column}] = w;
        }
    }
    QList<QWidget *> boxes;
    for (const auto &kv : placed)
        boxes.append(kv.second);
    return boxes;
}

// A spacing of at most `most`; a style's default (negative) becomes `most`.
int tight(int spacing, int most)
{
    return spacing < 0 ? most : std::min(spacing, most);
}

// Tight margins and spacing in every box: the whole form fits above the plot
// on a laptop screen.
void compact(QWidget *form)
{
    for (QLayout *layout : form->findChildren<QLayout *>()) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(std::min(m.left(), 3), std::min(m.top(), 2), std::min(m.right(), 3),
                                   std::min(m.bottom(), 2));
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            grid->setHorizontalSpacing(tight(grid->horizontalSpacing(), 4));
            grid->setVerticalSpacing(tight(grid->verticalSpacing(), 2));
        } else {
            layout->setSpacing(tight(layout->spacing(), 4));
        }
    }
}
} // namespace

FormColumns::FormColumns(Ui::MainWindow &form) : QObject(form.mainSplitter), ui(form)
{
    // The plot keeps its height; the form scrolls or folds away above it.
    ui.mainSplitter->setCollapsible(1, false);
    auto *kept = ui.mainSplitter->window()->findChild<WindowGeometry *>();
    fitting = !(kept && kept->splitterRestored());

    // Materials is a heading only: its three panels flow on their own. The
    // fluorescence box keeps its switch and the table choice; its panels
    // follow it, still shown and hidden by its switch.
    QList<QWidget *> order;
    order << boxesInReadingOrder(ui.materialsLayout) << ui.MutBox << ui.FluoCMuBox << ui.FluoBox
          << boxesInReadingOrder(ui.fluoLayout);
    delete ui.formLayout;
    ui.groupBox->hide();
    auto *flow = new ColumnFlow(ui.formPanel);
    flow->setObjectName(QStringLiteral("formFlow"));
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(3);
    for (QWidget *box : order) {
        // Tinted as in the panel it came from.
        if (box->styleSheet().isEmpty() && box->parentWidget() != ui.formPanel)
            box->setStyleSheet(box->parentWidget()->styleSheet());
        flow->insertWidget(flow->count(), box);
    }
    // The table choice row split in two: the fluorescence box gets narrower.
    ui.tableChoiceLayout->removeWidget(ui.label_3);
    ui.fluoLayout->addWidget(ui.label_3, 1, 0, 1, 3);
    compact(ui.formPanel);
    // Titles only as tall as their text, the plot's box's too; the frame
    // drawn by the sheet then.
    ui.mainSplitter->setStyleSheet(QStringLiteral(
        "QGroupBox { margin-top: 10px; padding-top: 10px; border: 1px solid palette(mid); border-radius: 3px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    compact(ui.groupBox_15);
    ui.mainSplitter->installEventFilter(this);
    ui.formPanel->installEventFilter(this);
    connect(ui.mainSplitter, &QSplitter::splitterMoved, this, [this] { fitting = false; });
}

bool FormColumns::eventFilter(QObject *watched, QEvent *event)
{
    // The split follows the window's size and the form's needs (a panel
    // shown, hidden or grown).
    const bool resized = watched == ui.mainSplitter && (event->type() == QEvent::Resize || event->type() == QEvent::Show);
    if (fitting && (resized || (watched == ui.formPanel && event->type() == QEvent::LayoutRequest)))
        fit();
    return QObject::eventFilter(watched, event);
}

void FormColumns::fit()
{
    const int total = ui.mainSplitter->height() - ui.mainSplitter->handleWidth();
    const int frame = 2 * ui.formScroll->frameWidth();
    const int formWanted = ui.formPanel->heightForWidth(ui.mainSplitter->width() - frame) + frame;
    const int plotLeast = ui.groupBox_15->minimumSizeHint().height() - ui.GView1->minimumHeight()
                          + kPlotHeight;
    // In a short window the form keeps a third; the plot has its minimum.
    const int formLeast = std::min(formWanted, total / 3);
    const int plot = std::clamp(std::max(plotLeast, total - formWanted), 0, std::max(0, total - formLeast));
    ui.mainSplitter->setSizes({total - plot, plot});
}
