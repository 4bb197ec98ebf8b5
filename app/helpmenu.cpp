#include "app/helpmenu.h"

#include "app/aboutbox.h"
#include "plot/uitext.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <initializer_list>
#include <utility>

namespace {
// Pairs of a key or mouse action and what it does, as a table.
QString actionTable(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    QString html = QStringLiteral("<table cellspacing=\"4\">");
    for (const auto &[what, does] : rows)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(uiText(what).toHtmlEscaped(), uiText(does).toHtmlEscaped());
    return html + QStringLiteral("</table>");
}

QString steps(const char *heading, std::initializer_list<const char *> items)
{
    QString html = QStringLiteral("<p>%1</p><ol>").arg(uiText(heading).toHtmlEscaped());
    for (const char *item : items)
        html += QStringLiteral("<li>%1</li>").arg(uiText(item).toHtmlEscaped());
    return html + QStringLiteral("</ol>");
}
} // namespace

QString HelpMenu::mouseAndKeyboard()
{
    return QStringLiteral("<p>%1</p>").arg(uiText("On the plot:"))
           + actionTable({{QT_TRANSLATE_NOOP("MainWindow", "Wheel"),
                           QT_TRANSLATE_NOOP("MainWindow", "zooms the energy axis about the cursor")},
                          {QT_TRANSLATE_NOOP("MainWindow", "Shift+wheel"),
                           QT_TRANSLATE_NOOP("MainWindow", "zooms the intensity axis")},
                          {QT_TRANSLATE_NOOP("MainWindow", "Drag"), QT_TRANSLATE_NOOP("MainWindow", "pans")},
                          {QT_TRANSLATE_NOOP("MainWindow", "Double-click"),
                           QT_TRANSLATE_NOOP("MainWindow", "returns to the range before the first zoom")}})
           + QStringLiteral("<p>%1</p>").arg(uiText("With the plot focused (click it):"))
           + actionTable({{"+ / =", QT_TRANSLATE_NOOP("MainWindow", "zooms the energy axis in about the centre")},
                          {"-", QT_TRANSLATE_NOOP("MainWindow", "zooms the energy axis out")},
                          {QT_TRANSLATE_NOOP("MainWindow", "Left / Right"),
                           QT_TRANSLATE_NOOP("MainWindow", "pans the energy axis by a tenth of the range")},
                          {QT_TRANSLATE_NOOP("MainWindow", "Up / Down"),
                           QT_TRANSLATE_NOOP("MainWindow", "zooms the intensity axis in / out")},
                          {QT_TRANSLATE_NOOP("MainWindow", "Home"),
                           QT_TRANSLATE_NOOP("MainWindow", "as a double-click")}});
}

QString HelpMenu::tabletHowTo()
{
    return steps(
        QT_TRANSLATE_NOOP("MainWindow", "A tablet of the target diluted in a binder, with an edge step of about 1:"),
        {QT_TRANSLATE_NOOP("MainWindow", "Choose \"Tablet\"; type the target's formula in \"Target\" and the "
                                         "binder's in \"Binder\" (BN, cellulose, ...)."),
         QT_TRANSLATE_NOOP("MainWindow", "Type the die's diameter in \"Dia. [mm]\"."),
         QT_TRANSLATE_NOOP("MainWindow", "Under \"Calc. Point\" choose the \"Element\" and its \"Abs. Edge\"."),
         QT_TRANSLATE_NOOP("MainWindow", "Type the wanted edge step in the field beside \"d-mu t\" (about 1) "
                                         "and the wanted total in the field beside \"mu(+)t\" (about 2.5): "
                                         "\"Target [mg]\" and \"Binder [mg]\" follow."),
         QT_TRANSLATE_NOOP("MainWindow", "Weigh out \"Target [mg]\" and \"Binder [mg]\"; \"Trans.\" tells "
                                         "how much of the beam comes through above the edge.")});
}

QString HelpMenu::filmHowTo()
{
    return steps(
        QT_TRANSLATE_NOOP("MainWindow", "A film of the target on a base:"),
        {QT_TRANSLATE_NOOP("MainWindow", "Choose \"Film on base (for F-XAFS)\"; type the film's formula in "
                                         "\"Target\" and the base's in \"Base\"."),
         QT_TRANSLATE_NOOP("MainWindow", "Type the densities under \"Density [g/cm3]\" and the base's thickness "
                                         "in \"Base [mm]\"."),
         QT_TRANSLATE_NOOP("MainWindow", "Under \"Calc. Point\" choose the \"Element\" and its \"Abs. Edge\"."),
         QT_TRANSLATE_NOOP("MainWindow", "Type the wanted edge step in the field beside \"d-mu t\": the film's "
                                         "thickness follows under \"Thickness\", in the unit its selector shows.")});
}

QString HelpMenu::fluorescenceHowTo()
{
    return steps(
        QT_TRANSLATE_NOOP("MainWindow", "A fluorescence measurement planned:"),
        {QT_TRANSLATE_NOOP("MainWindow", "Define the sample as a tablet or a film."),
         QT_TRANSLATE_NOOP("MainWindow", "Under \"Exp. Conditions\" type the excitation energy \"Ext.Eng.[keV]\", "
                                         "the detector's \"Distance[cm]\" and \"Det. Rad.[cm]\"."),
         QT_TRANSLATE_NOOP("MainWindow", "Under \"Env. / Filters\" type the air path and any filter; under "
                                         "\"Conditions on Numerical Calculation\" the flux \"I0[photons/sec]\"."),
         QT_TRANSLATE_NOOP("MainWindow", "Tick \"Table 1\" or \"Table 2\" to plot the detector spectrum, and read "
                                         "\"Check mu/mut for F-XAFS\" for self-absorption."),
         QT_TRANSLATE_NOOP("MainWindow", "Add a filter or move the detector until the target's line stands "
                                         "clear of the scatter and the matrix lines.")});
}

HelpMenu::HelpMenu(QMenuBar *bar, QWidget *window) : QObject(bar)
{
    new AboutBox(bar, window);
    QMenu *help = bar->findChild<QMenu *>(QStringLiteral("menuHelp"));
    QAction *about = help->actions().value(0);
    struct Entry {
        const char *name;
        const char *caption;
        QString (*text)();
    };
    const Entry entries[] = {
        {"actionMouseKeyboard", QT_TRANSLATE_NOOP("MainWindow", "Mouse and keyboard"), &HelpMenu::mouseAndKeyboard},
        {"actionHowToTablet", QT_TRANSLATE_NOOP("MainWindow", "How to: tablet"), &HelpMenu::tabletHowTo},
        {"actionHowToFilm", QT_TRANSLATE_NOOP("MainWindow", "How to: film"), &HelpMenu::filmHowTo},
        {"actionHowToFluorescence", QT_TRANSLATE_NOOP("MainWindow", "How to: fluorescence plan"),
         &HelpMenu::fluorescenceHowTo}};
    for (const Entry &e : entries) {
        auto *action = new QAction(uiText(e.caption), help);
        action->setObjectName(QLatin1String(e.name));
        help->insertAction(about, action);
        const QString title = uiText(e.caption);
        const auto text = e.text;
        connect(action, &QAction::triggered, window,
                [window, title, text] { QMessageBox::information(window, title, text()); });
    }
    help->insertSeparator(about);
}
