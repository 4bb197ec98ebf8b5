#include "app/formcolumns.h"

#include "app/columnflow.h"
#include "app/windowgeometry.h"
#include "ui_mainwindow.h"

#include <QEvent>
#include <QGridLayout>

#include <algorithm>
#include <cmath>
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
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"
        // Fields no taller than their text needs.
        "QLineEdit { padding: 0px 1px; } QComboBox { padding: 0px 4px; }"));
    compact(ui.groupBox_15);
    ui.mainSplitter->installEventFilter(this);
    ui.formPanel->installEventFilter(this);
    settle.setSingleShot(true);
    settle.setInterval(150);
    connect(&settle, &QTimer::timeout, this, [this] {
        if (fitting)
            choose();
    });
    // Only a drag moves the handle: setSizes does not signal. What the form
    // no longer has room for, it scrolls to.
    connect(ui.mainSplitter, &QSplitter::splitterMoved, this, [this] {
        fitting = false;
        ui.formScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    });
    interfacePt = ui.formPanel->font().pointSizeF();
    formPt = interfacePt;
    // A kept split with the plot beside the form was made with the compact
    // text.
    if (!fitting && ui.mainSplitter->orientation() == Qt::Horizontal)
        setFormPointSize(compactPointSize());
}

double FormColumns::compactPointSize() const
{
    return std::round(std::max(kLeastPointSize, interfacePt * 2 / 3));
}

bool FormColumns::eventFilter(QObject *watched, QEvent *event)
{
    // The split follows the window's size and the form's needs (a panel
    // shown, hidden or grown); a panel shown or hidden, or a new window
    // size, may want another text size or side.
    if (!fitting || choosing)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (watched == ui.mainSplitter && type == QEvent::Show) {
        choose();
    } else if (watched == ui.mainSplitter && type == QEvent::Resize) {
        // A try at another text size restyles the whole form (some 25 ms):
        // while the window is dragged the split follows at the size in use,
        // and the choice is made once it rests.
        split();
        settle.start();
    } else if (watched == ui.formPanel && type == QEvent::LayoutRequest) {
        split();
    }
    return QObject::eventFilter(watched, event);
}

std::vector<bool> FormColumns::shownPanels() const
{
    std::vector<bool> shown;
    for (QWidget *w : ui.formPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        shown.push_back(w->isVisibleTo(ui.formPanel));
    return shown;
}

void FormColumns::setFormPointSize(double pt)
{
    if (pt == formPt)
        return;
    formPt = pt;
    // A sheet, as the boxes' own sheets would keep a font set on them.
    ui.formPanel->setStyleSheet(pt == interfacePt ? QString()
                                                  : QStringLiteral("QWidget { font-size: %1pt; }").arg(pt));
    // Measured at once: every cached size in the form goes.
    for (QWidget *w : ui.formPanel->findChildren<QWidget *>())
        if (w->layout())
            w->updateGeometry();
    for (QLayout *layout : ui.formPanel->findChildren<QLayout *>())
        layout->invalidate();
    if (QLayout *flow = ui.formPanel->layout())
        flow->invalidate();
}

namespace {
// How much wider the plot's box is than the plot itself.
int plotSideMargins(const QWidget *plot, const QWidget *box)
{
    int margins = 0;
    for (const QWidget *w = plot->parentWidget(); w; w = w->parentWidget()) {
        const QMargins own = w->contentsMargins();
        margins += own.left() + own.right();
        if (const QLayout *layout = w->layout())
            margins += layout->contentsMargins().left() + layout->contentsMargins().right();
        if (w == box)
            break;
    }
    return margins;
}
} // namespace

FormColumns::Above FormColumns::above() const
{
    const int frame = 2 * ui.formScroll->frameWidth();
    return {ui.mainSplitter->height() - ui.mainSplitter->handleWidth(),
            ui.formPanel->heightForWidth(ui.mainSplitter->width() - frame) + frame,
            ui.groupBox_15->minimumSizeHint().height() - ui.GView1->minimumHeight() + kPlotHeight};
}

QList<int> FormColumns::fittingAbove() const
{
    const Above a = above();
    if (a.formWanted + a.plotLeast > a.total)
        return {};
    return {a.formWanted, a.total - a.formWanted};
}

QList<int> FormColumns::fittingBeside() const
{
    const int total = ui.mainSplitter->width() - ui.mainSplitter->handleWidth();
    const int frame = 2 * ui.formScroll->frameWidth();
    const int height = ui.mainSplitter->height() - frame;
    const int plotLeast = std::max(ui.groupBox_15->minimumSizeHint().width(),
                                   kPlotWidth + plotSideMargins(ui.GView1, ui.groupBox_15));
    auto fits = [&](int formWidth) { return ui.formPanel->heightForWidth(formWidth - frame) <= height; };
    int low = ui.formPanel->minimumSizeHint().width() + frame, high = total - plotLeast;
    if (low > high || !fits(high))
        return {};
    // The narrowest form that stands whole: the plot gets the rest.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        fits(mid) ? high = mid : low = mid + 1;
    }
    return {high, total - high};
}

void FormColumns::choose()
{
    if (ui.HomeBase->isHidden())
        return; // the plot is in its own window; the form has the splitter
    const std::vector<bool> panels = shownPanels();
    if (panels == panelsAtChoice && ui.mainSplitter->size() == sizeAtChoice) {
        // Nothing new since the last choice (the plot docked where it was).
        split();
        return;
    }
    choosing = true;
    panelsAtChoice = panels;
    sizeAtChoice = ui.mainSplitter->size();
    // The interface's size, else the compact one: each try restyles the
    // whole form, so there are two.
    std::vector<double> textSizes{interfacePt};
    const double compact = compactPointSize();
    if (compact < interfacePt)
        textSizes.push_back(compact);
    bool placed = false;
    for (const double pt : textSizes) {
        // Known not to fit: as many panels or more in as small a window.
        Miss &missed = pt == interfacePt ? interfaceMiss : compactMiss;
        const bool known = sizeAtChoice.width() <= missed.size.width()
                           && sizeAtChoice.height() <= missed.size.height() && panels.size() == missed.panels.size()
                           && std::equal(panels.begin(), panels.end(), missed.panels.begin(),
                                         [](bool now, bool then) { return now || !then; });
        if (known)
            continue;
        setFormPointSize(pt);
        QList<int> sizes = fittingAbove();
        Qt::Orientation side = Qt::Vertical;
        if (sizes.isEmpty()) {
            sizes = fittingBeside();
            side = Qt::Horizontal;
        }
        if (!sizes.isEmpty()) {
            ui.mainSplitter->setOrientation(side);
            showWhole(sizes);
            placed = true;
            break;
        }
        missed = {sizeAtChoice, panels};
    }
    if (!placed) {
        setFormPointSize(interfacePt);
        ui.mainSplitter->setOrientation(Qt::Vertical);
        scrolledAbove();
    }
    whole = placed;
    choosing = false;
}

void FormColumns::split()
{
    if (ui.HomeBase->isHidden())
        return;
    const QList<int> sizes = ui.mainSplitter->orientation() == Qt::Vertical ? fittingAbove() : fittingBeside();
    // A whole form that no longer fits (a panel shown, a window made
    // smaller) may fit at the other size or side; a form that scrolled
    // anyway waits for the next window size, as a choice costs a restyle.
    if (sizes.isEmpty() && whole && (shownPanels() != panelsAtChoice || ui.mainSplitter->size() != sizeAtChoice)) {
        choose();
        return;
    }
    choosing = true;
    whole = !sizes.isEmpty();
    if (whole)
        showWhole(sizes);
    else if (ui.mainSplitter->orientation() == Qt::Vertical)
        scrolledAbove();
    else
        ui.formScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded); // grown past the window
    choosing = false;
}

void FormColumns::showWhole(const QList<int> &sizes)
{
    // A scroll bar coming and going on the way would take its width from
    // the columns.
    ui.formScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.mainSplitter->setSizes(sizes);
}

void FormColumns::scrolledAbove()
{
    ui.formScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const Above a = above();
    // In a short window the form keeps a third; the plot has its minimum.
    const int formLeast = std::min(a.formWanted, a.total / 3);
    const int plot = std::clamp(std::max(a.plotLeast, a.total - a.formWanted), 0, std::max(0, a.total - formLeast));
    ui.mainSplitter->setSizes({a.total - plot, plot});
}
