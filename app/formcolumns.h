#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>

#include <vector>

namespace Ui {
class MainWindow;
}

// The form's panels flowed into columns (ColumnFlow): the sample's, the mu t
// and the fluorescence panels side by side as far as the width takes them,
// and any panel added to the form later among them. Until the user drags the
// splitter (or a kept one is restored), the split is fitted to the window:
// the form above the plot at the interface's text size when every panel
// fits there; else a compact text (two thirds of the interface's, never under
// 8 pt) if at that size the whole form stands above the plot or, on a wide
// short screen, beside it; else the interface's text, the form scrolling
// above a plot of readable height (unless the form would be left less than a
// third).
class FormColumns : public QObject {
    Q_OBJECT
public:
    // The plot's least height (form above) and width (form beside), pixels.
    static constexpr int kPlotHeight = 300;
    static constexpr int kPlotWidth = 480;
    // The compact form's text is never smaller, points.
    static constexpr double kLeastPointSize = 8;

    // Made once the panels built in code are in the form.
    explicit FormColumns(Ui::MainWindow &ui);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Chooses the text size and the side of the plot, then splits.
    void choose();
    // Splits at the text size and side in use.
    void split();
    double compactPointSize() const;
    void showWhole(const QList<int> &sizes);
    // Nothing fits: the form scrolls above the plot.
    void scrolledAbove();
    void setFormPointSize(double pt);
    // The form above the plot at the text size in use: the splitter's
    // length, what the form wants of it, the least the plot may have.
    struct Above {
        int total;
        int formWanted;
        int plotLeast;
    };
    Above above() const;
    // The split sizes that show the whole form at the text size in use and
    // leave the plot its least; empty when none does.
    QList<int> fittingAbove() const;
    QList<int> fittingBeside() const;
    // Which panels are shown: a change asks for a new choice.
    std::vector<bool> shownPanels() const;

    Ui::MainWindow &ui;
    bool fitting;
    bool choosing = false;
    bool whole = false; // the last split showed the whole form
    double interfacePt = 0;
    double formPt = 0;
    std::vector<bool> panelsAtChoice;
    // The last window size and panels each text size did not fit.
    struct Miss {
        QSize size;
        std::vector<bool> panels;
    };
    Miss interfaceMiss, compactMiss;
    QSize sizeAtChoice;
    QTimer settle;
};
