#pragma once

#include <QObject>

namespace Ui {
class MainWindow;
}

// The form's panels flowed into columns (ColumnFlow) above the plot: the
// sample's, the mu t and the fluorescence panels side by side as far as the
// width takes them, and any panel added to the form later among them. Until
// the user drags the splitter (or a kept one is restored), the plot gets what
// the form leaves, and never less than a readable height unless the form
// would be left less than a third.
class FormColumns : public QObject {
    Q_OBJECT
public:
    // The plot's least height the split gives it, pixels.
    static constexpr int kPlotHeight = 300;

    // Made once the panels built in code are in the form.
    explicit FormColumns(Ui::MainWindow &ui);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    Ui::MainWindow &ui;
    bool fitting;
};
