#include "app/bestmutbutton.h"

#include "document/samplemodel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>

BestMuTButton::BestMuTButton(SampleModel &m, QLineEdit *field) : QObject(field), model(m), wantedMuT(field)
{
    button = new QToolButton(field->parentWidget());
    button->setObjectName(QStringLiteral("ApplyBestMuTForm"));
    button->setAutoRaise(true);
    button->setToolTip(QCoreApplication::translate(
        "MainWindow", "The total mu t with the best edge signal to noise for the ion chambers (Tools > Ion "
                      "Chambers); click to use it as the wanted mu t"));
    if (auto *grid = qobject_cast<QGridLayout *>(field->parentWidget()->layout())) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(field), &row, &column, &rows, &columns);
        grid->addWidget(button, std::max(row - 1, 0), column + 1, 1, 2);
    }
    connect(button, &QToolButton::clicked, this, [this] {
        const double best = model.results().chambers.bestMuT;
        if (std::isfinite(best))
            typeInto(wantedMuT, best);
    });
    connect(&model, &SampleModel::changed, this, &BestMuTButton::show);
    show();
}

void BestMuTButton::typeInto(QLineEdit *field, double value)
{
    field->setText(QString::number(value, 'f', 3));
    emit field->textEdited(field->text());
    emit field->returnPressed();
    emit field->editingFinished();
}

void BestMuTButton::show()
{
    const double best = model.results().chambers.bestMuT;
    button->setVisible(std::isfinite(best));
    if (std::isfinite(best))
        button->setText(QCoreApplication::translate("MainWindow", "Best for chambers: %1")
                            .arg(QString::number(best, 'f', 2)));
}
