// The main window as a user meets it: defaults after start-up, languages,
// panel switches, Pop/Doc, modal file dialogs, the remembered geometry, and
// the sample calculator driven through its fields by object name.
#include "app/formcolumns.h"
#include "app/helpmenu.h"
#include "app/mainwindow.h"
#include "app/programinfo.h"
#include "app/styles.h"
#include "document/results.h"
#include "document/samplemodel.h"
#include "refdata/resources.h"

#include "denstables.h"
#include "modaldialogs.h"

#include <QComboBox>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultsAfterStartUp();
    void languages();
    void panelSwitches();
    void binderOrBase();
    void secondaryFluorescenceSwitch();
    void popDocReturnsThePlot();
    void closingBringsThePlotBack();
    void geometryRemembered();
    void dialogsAreModal_data();
    void dialogsAreModal();
    void fitsALaptopScreen_data();
    void fitsALaptopScreen();
    void formFlowsIntoColumns_data();
    void formFlowsIntoColumns();
    void narrowWindowScrolls();
    void shortWindowKeepsAThirdForTheForm();
    void splitterMovedStays();
    void layoutFollowsTheWindow();
    void helpMenu_data();
    void helpMenu();
    void helpInJapanese();
    void targetWithDefaults();
    void molPercentWithBinder();
    void unitSwitch();
    void wheelScrollsTheForm();
    void wantedValuesShowWhetherMet();
    void invalidBinder();
    void sameFormulaAgainChangesNothing();
    void selectEdge_data();
    void selectEdge();
    void wantedMuTBelowTargetChangesNothing();
    void densityIsRecorded();
    void hostileInput();

private:
    QLineEdit *field(const char *name) { return w->findChild<QLineEdit *>(name); }
    QLabel *label(const char *name) { return w->findChild<QLabel *>(name); }
    QString text(const char *name)
    {
        if (QLineEdit *f = field(name))
            return f->text();
        return label(name)->text();
    }
    // Types a text and finishes the edit as the user does, with Return.
    void enter(const char *name, const QString &value)
    {
        QLineEdit *f = field(name);
        QVERIFY2(f, name);
        f->setText(value);
        QTest::keyClick(f, Qt::Key_Return);
    }
    // Types a text key by key, as a user does, and presses Return.
    void type(const char *name, const QString &value)
    {
        QLineEdit *f = field(name);
        QVERIFY2(f, name);
        f->clear();
        QTest::keyClicks(f, value);
        QTest::keyClick(f, Qt::Key_Return);
    }
    double edge(const char *symbol, int k) const
    {
        return edgeEnergyAt(w->database().elementsBySymbol.at(QString::fromLatin1(symbol)), k);
    }
    double molarMass(std::initializer_list<std::pair<const char *, double>> parts) const
    {
        double m = 0;
        for (auto p : parts)
            m += p.second * w->database().elementsBySymbol.at(QString::fromLatin1(p.first)).atomicWeight;
        return m;
    }

    QSplitter *splitter() { return w->findChild<QSplitter *>("mainSplitter"); }
    static QSettings settings() { return QSettings(QStringLiteral("Norvex"), QStringLiteral("Norvex")); }

    QTemporaryDir workDir; // "Dens.dat" is written into the working directory
    std::unique_ptr<MainWindow> w;
};

void TestMainWindow::initTestCase()
{
    initNorvexResources();
    QVERIFY(workDir.isValid());
    QDir::setCurrent(workDir.path());
}

void TestMainWindow::init()
{
    // Every window starts with its own layout, none kept by an earlier test.
    settings().remove(QStringLiteral("window"));
    w = std::make_unique<MainWindow>();
}

void TestMainWindow::cleanup()
{
    stopWatchingDialogs();
    w.reset();
}

void TestMainWindow::defaultsAfterStartUp()
{
    QCOMPARE(w->findChild<QComboBox *>("SelectAE")->currentText(), QStringLiteral("K"));
    QComboBox *edges = w->findChild<QComboBox *>("SelectAE");
    QStringList edgeItems;
    for (int i = 0; i < edges->count(); ++i)
        edgeItems << edges->itemText(i);
    QCOMPARE(edgeItems.join(' '), QStringLiteral("K LI LII LIII MI MII MIII MIV MV"));
    QComboBox *unit = w->findChild<QComboBox *>("ThickUnit");
    QCOMPARE(unit->currentText(), QStringLiteral("[mm]"));
    QCOMPARE(unit->count(), 4);
    QCOMPARE(unit->itemData(2).toString(), QStringLiteral("um")); // as sample files name it
    QCOMPARE(text("SampleThickness"), QStringLiteral("1"));
    QCOMPARE(w->sampleState().cylThick, 0.1);
    QCOMPARE(w->sampleState().tgtWeight, 0.01);
    QCOMPARE(w->sampleState().cylDiam, 0.7);
    QCOMPARE(w->sampleState().bndDens, 2.2); // the shipped table's BN
    QCOMPARE(densitySourceName(w->results().binderDensity.source), QStringLiteral("shipped"));
    QCOMPARE(text("ExtendedBndMolecularForm"), QStringLiteral("B1 N1 "));
    QVERIFY(w->binderComposition().valid);
    QVERIFY(w->filterComposition(1).valid);
    QCOMPARE(w->filterComposition(1).terms[0].symbol, QStringLiteral("Al"));
    QVERIFY(!w->filterComposition(2).valid);
    QVERIFY(!w->targetComposition().valid);
    QCOMPARE(w->airComposition().terms.size(), size_t(4));
    QVERIFY(w->airComposition().valid);
    QCOMPARE(w->findChild<QComboBox *>("SelectTE")->count(), 0);
}

void TestMainWindow::languages()
{
    QCOMPARE(w->windowTitle(), QStringLiteral("X-ray absorption / Fluorescence simulation"));
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    qApp->installTranslator(&ja);
    MainWindow japanese;
    qApp->removeTranslator(&ja);
    QCOMPARE(japanese.windowTitle(), QStringLiteral("X線吸収 / 蛍光 シミュレーション"));
}

void TestMainWindow::panelSwitches()
{
    w->show();
    auto hidden = [&](const char *name) { return w->findChild<QWidget *>(name)->isHidden(); };
    QGroupBox *mut = w->findChild<QGroupBox *>("MutBox");
    mut->setChecked(false);
    QVERIFY(hidden("MutMutBox") && hidden("MutCalcPBox"));
    QVERIFY(!hidden("FluoCMuBox"));
    mut->setChecked(true);
    QVERIFY(!hidden("MutMutBox") && !hidden("MutCalcPBox"));

    QGroupBox *fluo = w->findChild<QGroupBox *>("FluoBox");
    fluo->setChecked(false);
    for (const char *name : {"FluoECBox", "FluoEFBox", "FluoNCBox", "FluoCMuBox"})
        QVERIFY2(hidden(name), name);
    QVERIFY(!hidden("MutMutBox"));
    fluo->setChecked(true);
    for (const char *name : {"FluoECBox", "FluoEFBox", "FluoNCBox", "FluoCMuBox"})
        QVERIFY2(!hidden(name), name);
}

void TestMainWindow::binderOrBase()
{
    auto baseTyped = [this] { return w->findChild<QLineEdit *>("SetBaseThickness")->isEnabled(); };
    QCOMPARE(text("BinderOrBase"), QStringLiteral("Binder"));
    QCOMPARE(text("label_28"), QStringLiteral("Binder [mg]"));
    QVERIFY(!baseTyped());
    w->findChild<QRadioButton *>("FilmOnBase")->click();
    QCOMPARE(text("BinderOrBase"), QStringLiteral("Base"));
    // The binder's weight is the base's, and the base has a thickness of its own.
    QCOMPARE(text("label_28"), QStringLiteral("Base [mg]"));
    QVERIFY(baseTyped());
    QVERIFY(w->sample().inputs().filmOnBase);
    // Film mode ends without a restart.
    w->findChild<QRadioButton *>("TabletMode")->click();
    QCOMPARE(text("BinderOrBase"), QStringLiteral("Binder"));
    QCOMPARE(text("label_28"), QStringLiteral("Binder [mg]"));
    QVERIFY(!baseTyped());
    QVERIFY(!w->sample().inputs().filmOnBase);
}

void TestMainWindow::secondaryFluorescenceSwitch()
{
    auto *box = w->findChild<QCheckBox *>("SecondaryFluorescence");
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Secondary fluorescence"));
    QVERIFY(box->isChecked());
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    qApp->installTranslator(&ja);
    MainWindow japanese;
    qApp->removeTranslator(&ja);
    QCOMPARE(japanese.findChild<QCheckBox *>("SecondaryFluorescence")->text(), QStringLiteral("二次蛍光"));

    // Zn K radiation excites Fe: the Table 2 spectrum changes with the switch
    // (the read-out under the mouse is the same point in both pictures).
    w->resize(1000, 900);
    enter("SetTgtCmp", QStringLiteral("[ZnO]5[Fe2O3]5"));
    enter("SetTgtDens", QStringLiteral("5")); // secondary fluorescence needs the thickness
    enter("SetTgtWeight", QStringLiteral("10"));
    enter("SetBndWeight", QStringLiteral("100"));
    QWidget *plot = w->findChild<QWidget *>("GView1");
    const QImage on = plot->grab().toImage();
    box->click();
    QVERIFY(!box->isChecked());
    const QImage off = plot->grab().toImage();
    QVERIFY(on != off);
    box->click();
    QCOMPARE(plot->grab().toImage(), on);
}

void TestMainWindow::popDocReturnsThePlot()
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QWidget *plot = w->findChild<QWidget *>("GView1");
    QWidget *home = w->findChild<QWidget *>("HomeBase");
    QPushButton *popDoc = w->findChild<QPushButton *>("PopDocB");
    const QSize before = w->size();

    popDoc->click();
    QVERIFY(w->separatePlotWindow()->isVisible());
    QCOMPARE(plot->window(), w->separatePlotWindow());
    popDoc->click();
    QVERIFY(!w->separatePlotWindow()->isVisible());
    QCOMPARE(plot->parentWidget(), home);
    QCOMPARE(w->size(), before);

    // Closing the separate window by its own means does the same.
    popDoc->click();
    w->separatePlotWindow()->reject();
    QCOMPARE(plot->parentWidget(), home);
    QCOMPARE(w->size(), before);

    // Out, the plot has a title of its own, and its panel keeps no empty
    // area: the header row only, and the window no taller than before.
    QCOMPARE(w->separatePlotWindow()->windowTitle(), w->windowTitle() + QStringLiteral(" - μt"));
    popDoc->click();
    QWidget *panel = w->findChild<QWidget *>("groupBox_15");
    QVERIFY(home->isHidden());
    QCOMPARE(panel->height(), panel->minimumSizeHint().height());
    QVERIFY(w->height() <= before.height());
    popDoc->click();
    QVERIFY(plot->height() >= 250);
}

// Closing the window while the plot is out brings it back first: its own
// window would keep the program running, and the size kept would be the
// shrunk one.
void TestMainWindow::closingBringsThePlotBack()
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QSize before = w->size();
    w->findChild<QPushButton *>("PopDocB")->click();
    QVERIFY(w->separatePlotWindow()->isVisible());
    QVERIFY(w->close());
    QVERIFY(!w->separatePlotWindow()->isVisible());
    QCOMPARE(w->findChild<QWidget *>("GView1")->parentWidget(), w->findChild<QWidget *>("HomeBase"));
    MainWindow next;
    QCOMPARE(next.size(), before);
}

// Size and splitter as the window was closed, in the settings of the test's home.
void TestMainWindow::geometryRemembered()
{
    QVERIFY2(settings().fileName().startsWith(QDir::tempPath() + QStringLiteral("/norvex-test-home-")),
             qPrintable(settings().fileName()));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->resize(1000, 760);
    QTest::qWait(0);
    const QList<int> sizes = splitter()->sizes();
    splitter()->setSizes({sizes[0] - 60, sizes[1] + 60});
    const QList<int> kept = splitter()->sizes();
    QVERIFY(kept != sizes);
    QVERIFY(w->close());

    w = std::make_unique<MainWindow>();
    QCOMPARE(w->size(), QSize(1000, 760));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(splitter()->sizes(), kept);
    QVERIFY(w->close());

    // The plot beside the form comes back with the form's compact text.
    settings().remove(QStringLiteral("window"));
    w = std::make_unique<MainWindow>();
    w->resize(1366, 730);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE(splitter()->orientation(), Qt::Horizontal);
    const double compact = field("SetTgtCmp")->font().pointSizeF();
    QVERIFY(compact < w->font().pointSizeF());
    const QList<int> beside = splitter()->sizes();
    QVERIFY(w->close());
    w = std::make_unique<MainWindow>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(splitter()->orientation(), Qt::Horizontal);
    QCOMPARE(splitter()->sizes(), beside);
    QCOMPARE(field("SetTgtCmp")->font().pointSizeF(), compact);
}

void TestMainWindow::dialogsAreModal_data()
{
    QTest::addColumn<QString>("action");
    for (const char *name : {"actionOpen_Sample", "actionSave_Sample", "actionSave_Spectrum", "actionSave_Plot_Image",
                             "actionExport_Data"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// While a file dialog is open the window takes no keys, and no second
// dialog opens over the first.
void TestMainWindow::dialogsAreModal()
{
    QFETCH(QString, action);
    w->show();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QLineEdit *formula = field("SetTgtCmp");
    formula->setFocus();
    // Without a dialog, keys sent this way reach the field and the menu.
    QTest::keyClick(w->windowHandle(), Qt::Key_A);
    QCOMPARE(formula->text(), QStringLiteral("a"));
    formula->clear();
    bool opened = false;
    whenShown([&](QFileDialog *d) {
        opened = true;
        d->reject();
    });
    QTest::keySequence(w->windowHandle(), QKeySequence::Open);
    QVERIFY(opened);

    bool modal = false, second = false;
    QString typed;
    whenShown([&](QFileDialog *d) {
        modal = QApplication::activeModalWidget() == d;
        const QPointer<QTimer> watch = whenShown(
            [&](QFileDialog *other) {
                second = true;
                other->reject();
            },
            d);
        QTest::keyClick(w->windowHandle(), Qt::Key_B);
        for (const QKeySequence::StandardKey key : {QKeySequence::Open, QKeySequence::Save})
            QTest::keySequence(w->windowHandle(), key);
        typed = formula->text();
        delete watch;
        d->reject();
    });
    w->findChild<QAction *>(action)->trigger();
    QVERIFY(modal);
    QCOMPARE(typed, QString());
    QVERIFY(!second);
}

void TestMainWindow::fitsALaptopScreen_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::newRow("English") << false;
    QTest::newRow("Japanese") << true;
}

void TestMainWindow::fitsALaptopScreen()
{
    QFETCH(bool, japanese);
    QTranslator ja;
    if (japanese) {
        QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
        qApp->installTranslator(&ja);
    }
    MainWindow window;
    qApp->removeTranslator(&ja);
    const QSize least = window.minimumSizeHint();
    QVERIFY2(least.width() <= 1340 && least.height() <= 700,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    QVERIFY(window.width() <= 1366 && window.height() <= 768);

    // At its smallest the plot keeps its height and the form scrolls.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(least);
    QTest::qWait(0);
    QVERIFY2(window.findChild<QWidget *>("GView1")->height() >= 250,
             qPrintable(QString::number(window.findChild<QWidget *>("GView1")->height())));
    auto *form = window.findChild<QScrollArea *>("formScroll");
    QVERIFY(form);
    QCOMPARE(form->widget()->objectName(), QStringLiteral("formPanel"));
    QVERIFY(form->widget()->isAncestorOf(window.findChild<QWidget *>("FluoBox")));
    QVERIFY(form->verticalScrollBar()->maximum() > 0);
    QVERIFY(!window.findChild<QSplitter *>("mainSplitter")->isCollapsible(1));
}

namespace {
// A window in English or Japanese, shown at `size`.
std::unique_ptr<MainWindow> shownWindow(bool japanese, const QSize &size)
{
    QTranslator ja;
    if (japanese && (!ja.load(QStringLiteral(":Norvex_ja_JP")) || !qApp->installTranslator(&ja)))
        return nullptr;
    auto window = std::make_unique<MainWindow>();
    qApp->removeTranslator(&ja);
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    QTest::qWait(0);
    return window;
}

// The form's panels by the left edge of their column.
std::map<int, QList<QWidget *>> formColumns(const MainWindow &window)
{
    std::map<int, QList<QWidget *>> columns;
    for (QGroupBox *box : window.findChild<QWidget *>("formPanel")->findChildren<QGroupBox *>(
             QString(), Qt::FindDirectChildrenOnly))
        if (box->isVisible())
            columns[box->x()].append(box);
    return columns;
}

// The inputs of the form a user cannot see without scrolling.
QStringList inputsOutOfView(const MainWindow &window)
{
    auto *scroll = window.findChild<QScrollArea *>("formScroll");
    QWidget *viewport = scroll->viewport();
    QStringList hidden;
    for (QWidget *w : scroll->widget()->findChildren<QWidget *>()) {
        const auto *box = qobject_cast<QGroupBox *>(w);
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                           qobject_cast<QAbstractButton *>(w) || (box && box->isCheckable());
        if (input && w->isVisible() && !viewport->rect().contains(QRect(w->mapTo(viewport, QPoint()), w->size())))
            hidden << w->objectName();
    }
    return hidden;
}
} // namespace

void TestMainWindow::formFlowsIntoColumns_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("allInView"); // every input without scrolling

    for (const bool ja : {false, true}) {
        const char *language = ja ? "Japanese" : "English";
        // The window's own size.
        QTest::addRow("1280 x 700 %s", language) << ja << QSize(1280, 700) << false;
        // A 1366 x 768 screen, maximised, less a title bar and a panel.
        QTest::addRow("1366 x 730 %s", language) << ja << QSize(1366, 730) << true;
        QTest::addRow("1920 x 1050 %s", language) << ja << QSize(1920, 1050) << true;
    }
}

// The fluorescence panels stand beside the sample's, the columns end at about
// the same height (no band left empty beside a panel), and the plot keeps a
// readable height.
void TestMainWindow::formFlowsIntoColumns()
{
    QFETCH(bool, japanese);
    QFETCH(QSize, size);
    QFETCH(bool, allInView);
    const std::unique_ptr<MainWindow> window = shownWindow(japanese, size);
    QVERIFY(window);
    const int plotHeight = window->findChild<QWidget *>("GView1")->height();
    QVERIFY2(plotHeight >= 300, qPrintable(QString::number(plotHeight)));

    const auto columns = formColumns(*window);
    QVERIFY(columns.size() >= 2);
    auto x = [&](const char *name) { return window->findChild<QWidget *>(name)->x(); };
    QVERIFY(x("FluoECBox") > x("groupBox_6"));
    QCOMPARE(x("DetectorBox"), x("FluoNCBox")); // added in code, below the conditions
    QVERIFY(window->findChild<QWidget *>("DetectorBox")->y() > window->findChild<QWidget *>("FluoNCBox")->y());
    int tallest = 0, lowest = 0, highest = INT_MAX, right = 0;
    for (const auto &[left, boxes] : columns) {
        int bottom = 0;
        for (QWidget *box : boxes) {
            tallest = std::max(tallest, box->height());
            bottom = std::max(bottom, box->geometry().bottom());
            right = std::max(right, box->geometry().right());
        }
        lowest = std::max(lowest, bottom);
        highest = std::min(highest, bottom);
    }
    QVERIFY2(lowest - highest < tallest, qPrintable(QStringLiteral("%1 %2 %3").arg(lowest).arg(highest).arg(tallest)));
    // The columns take the whole width.
    QCOMPARE(right, window->findChild<QWidget *>("formPanel")->width() - 1);

    auto *scroll = window->findChild<QScrollArea *>("formScroll");
    if (allInView) {
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QCOMPARE(inputsOutOfView(*window), QStringList());
    }
    // A form beside the plot leaves it a readable width, and its own text
    // is smaller only where it buys the whole form.
    auto *split = window->findChild<QSplitter *>("mainSplitter");
    if (split->orientation() == Qt::Horizontal)
        QVERIFY(window->findChild<QWidget *>("GView1")->width() >= FormColumns::kPlotWidth);
    const double interface = window->font().pointSizeF();
    const double form = window->findChild<QWidget *>("SetTgtCmp")->font().pointSizeF();
    if (size.height() >= 1000)
        QCOMPARE(form, interface);
    if (size == QSize(1366, 730)) {
        QVERIFY2(form < interface && form >= std::max(FormColumns::kLeastPointSize, interface * 2 / 3) - 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(form).arg(interface)));
        QCOMPARE(split->orientation(), Qt::Horizontal);
    }
    if (!allInView)
        QCOMPARE(form, interface); // scrolling anyway: the interface's size
}

void TestMainWindow::narrowWindowScrolls()
{
    const std::unique_ptr<MainWindow> window = shownWindow(false, QSize(900, 600));
    QVERIFY(window);
    QCOMPARE(formColumns(*window).size(), size_t(1));
    auto *scroll = window->findChild<QScrollArea *>("formScroll");
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!inputsOutOfView(*window).isEmpty());
    // Scrolling reaches the last panel's inputs.
    for (const char *name : {"SetDeadTime", "DeadTimeModel", "ShowPileUp", "SetDeadTimeLimit", "SetFilterContrast",
                             "UseFilter1"}) {
        scroll->ensureWidgetVisible(window->findChild<QWidget *>(name));
        QVERIFY2(!inputsOutOfView(*window).contains(name), name);
    }
}

// A short window gives the plot less than its readable height rather than
// leave the form a strip.
void TestMainWindow::shortWindowKeepsAThirdForTheForm()
{
    const std::unique_ptr<MainWindow> window = shownWindow(false, QSize(1366, 620));
    QVERIFY(window);
    auto *split = window->findChild<QSplitter *>("mainSplitter");
    const int form = split->sizes().at(0);
    QVERIFY2(3 * form >= split->height() - split->handleWidth() - 3, qPrintable(QString::number(form)));
    QVERIFY(window->findChild<QWidget *>("GView1")->height() >= 250);
}

// Maximised on a laptop, then on a large screen, then with the plot out and
// back: the text size and the plot's side follow once the window rests, and
// the plot comes back to the side it left.
void TestMainWindow::layoutFollowsTheWindow()
{
    const std::unique_ptr<MainWindow> window = shownWindow(false, QSize(1920, 1050));
    QVERIFY(window);
    auto *split = window->findChild<QSplitter *>("mainSplitter");
    auto *scroll = window->findChild<QScrollArea *>("formScroll");
    QWidget *field = window->findChild<QWidget *>("SetTgtCmp");
    const double interface = window->font().pointSizeF();
    QCOMPARE(split->orientation(), Qt::Vertical);

    window->resize(1366, 730);
    QTRY_COMPARE(split->orientation(), Qt::Horizontal);
    QVERIFY(field->font().pointSizeF() < interface);
    QTRY_COMPARE(inputsOutOfView(*window), QStringList());

    auto *popDoc = window->findChild<QPushButton *>("PopDocB");
    popDoc->click();
    QCOMPARE(split->orientation(), Qt::Vertical); // the header row under the form
    popDoc->click();
    QCOMPARE(split->orientation(), Qt::Horizontal);
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);

    window->resize(1920, 1050);
    QTRY_COMPARE(split->orientation(), Qt::Vertical);
    QCOMPARE(field->font().pointSizeF(), interface);
    QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
    QVERIFY(window->findChild<QWidget *>("GView1")->height() >= FormColumns::kPlotHeight);
}

// Once the user has moved the splitter, a resize no longer fits the form.
void TestMainWindow::splitterMovedStays()
{
    const std::unique_ptr<MainWindow> window = shownWindow(false, QSize(1366, 730));
    QVERIFY(window);
    auto *split = window->findChild<QSplitter *>("mainSplitter");
    const QList<int> fitted = split->sizes();
    // A drag on the handle, with the button held while it moves.
    QWidget *handle = split->handle(1);
    const QPoint grab = handle->rect().center();
    // Towards the form, whichever side of it the plot is.
    const QPoint by = split->orientation() == Qt::Vertical ? QPoint(0, 80) : QPoint(80, 0);
    for (const auto &[type, at] : {std::pair{QEvent::MouseButtonPress, grab}, {QEvent::MouseMove, grab - by},
                                   {QEvent::MouseButtonRelease, grab - by}}) {
        QMouseEvent e(type, at, handle->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    }
    const QList<int> moved = split->sizes();
    QVERIFY(moved.at(1) > fitted.at(1));
    // The form, whole before, now scrolls to what it has no room for.
    auto *scroll = window->findChild<QScrollArea *>("formScroll");
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0 && scroll->verticalScrollBar()->isVisible());
    const double form = window->findChild<QWidget *>("SetTgtCmp")->font().pointSizeF();
    // Across the split, so that the splitter itself keeps the sizes.
    window->resize(split->orientation() == Qt::Vertical ? QSize(1300, 730) : QSize(1366, 700));
    QTest::qWait(200); // past the pause a resize waits for
    QCOMPARE(split->sizes(), moved);
    QCOMPARE(window->findChild<QWidget *>("SetTgtCmp")->font().pointSizeF(), form);
}

void TestMainWindow::helpMenu_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("says"); // texts the box shows

    QTest::newRow("mouse and keyboard")
        << "actionMouseKeyboard" << "Mouse and keyboard"
        << QStringList{"Shift+wheel", "zooms the intensity axis", "returns to the range before the first zoom",
                       "pans the energy axis by a tenth of the range", "Home"};
    QTest::newRow("tablet") << "actionHowToTablet" << "How to: tablet"
                            << QStringList{"<li>", "&quot;Dia. [mm]&quot;", "&quot;Target [mg]&quot;"};
    QTest::newRow("film") << "actionHowToFilm" << "How to: film"
                          << QStringList{"&quot;Film on base (for F-XAFS)&quot;", "&quot;Base [mm]&quot;"};
    QTest::newRow("fluorescence plan") << "actionHowToFluorescence" << "How to: fluorescence plan"
                                       << QStringList{"&quot;Ext.Eng.[keV]&quot;", "&quot;Table 2&quot;"};
    QTest::newRow("about") << "actionAbout" << "About Norvex"
                           << QStringList{QStringLiteral("Norvex ") + norvexVersion(),
                                          "xraylib"};
}

void TestMainWindow::helpMenu()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QStringList, says);
    w->show();
    auto *help = w->findChild<QMenu *>("menuHelp");
    QVERIFY(help);
    QVERIFY(w->menuBar()->actions().contains(help->menuAction()));
    auto *entry = help->findChild<QAction *>(action);
    QVERIFY(entry && help->actions().contains(entry));
    QCOMPARE(help->actions().last()->objectName(), QStringLiteral("actionAbout"));
    QString shownTitle, shownText;
    whenShown([&](QMessageBox *box) {
        shownTitle = box->windowTitle();
        shownText = box->text();
        box->accept();
    });
    entry->trigger();
    QCOMPARE(shownTitle, title);
    for (const QString &text : says)
        QVERIFY2(shownText.contains(text), qPrintable(text + " in " + shownText));
}

// Every line of the help is in the catalogue: the Japanese texts name the
// fields as the Japanese form shows them.
void TestMainWindow::helpInJapanese()
{
    const QStringList english{HelpMenu::mouseAndKeyboard(), HelpMenu::tabletHowTo(), HelpMenu::filmHowTo(),
                              HelpMenu::fluorescenceHowTo()};
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    qApp->installTranslator(&ja);
    const QStringList japanese{HelpMenu::mouseAndKeyboard(), HelpMenu::tabletHowTo(), HelpMenu::filmHowTo(),
                               HelpMenu::fluorescenceHowTo()};
    qApp->removeTranslator(&ja);
    const QRegularExpression englishWords(QStringLiteral("[a-z]{3,} [a-z]{3,}"));
    for (int i = 0; i < english.size(); ++i) {
        QVERIFY(japanese[i] != english[i]);
        const QString shown = QString(japanese[i]).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        QVERIFY2(!englishWords.match(shown).hasMatch(), qPrintable(shown));
    }
    QVERIFY(japanese[1].contains(QStringLiteral("「錠剤」")));
    QVERIFY(japanese[1].contains(QStringLiteral("「直径[mm]」")));
}

void TestMainWindow::targetWithDefaults()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    // The shipped density first: 5.2 g/cm3 makes 200 mg.
    QCOMPARE(text("SetTgtWeight"), QStringLiteral("200"));
    enter("SetTgtDens", QStringLiteral("1"));
    QCOMPARE(text("ExtendedTgtMolecularForm"), QStringLiteral("Fe2 O3 "));
    QCOMPARE(text("SetCalcPointE"), QString::number(edge("Fe", 0), 'f', 4));
    QCOMPARE(w->calculationPoint(), edge("Fe", 0));
    QCOMPARE(text("SetTgtBndWtR"), QStringLiteral("100"));
    // A 7 mm tablet 1 mm thick of density 1: 38.5 mg, 38.5 mm3.
    QCOMPARE(text("SetTgtWeight"), QStringLiteral("38.5"));
    QCOMPARE(text("CylWeight"), QStringLiteral("38.5"));
    QCOMPARE(text("CylVol"), QStringLiteral("38.5"));
    QCOMPARE(text("SetBndWeight"), QStringLiteral("0"));
    QComboBox *elements = w->findChild<QComboBox *>("SelectTE");
    QCOMPARE(elements->count(), 2);
    QCOMPARE(elements->itemText(1), QStringLiteral("O"));
    QCOMPARE(field("SetTgtWeight")->styleSheet(), inputStyle);
    QCOMPARE(label("CylVol")->styleSheet(), resultStyle);
}

void TestMainWindow::molPercentWithBinder()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    enter("SetTgtBndMolR", QStringLiteral("50"));
    const double mt = molarMass({{"Fe", 2}, {"O", 3}});
    const double mb = molarMass({{"B", 1}, {"N", 1}});
    // Three digits, as the saved spectrum's header writes it.
    QCOMPARE(text("SetTgtBndWtR"), QString::number(50 * 100 * mt / (50 * mb + 50 * mt), 'g', 3));
    QCOMPARE(text("SetTgtBndWtR"), QStringLiteral("86.5"));
    // Equal moles: the binder weighs Mb / Mt of the target.
    const SampleState &s = w->sampleState();
    QVERIFY(std::fabs(s.bndWeight / s.tgtWeight - mb / mt) < 1e-12);
    QCOMPARE(text("SetBndWeight"), QString::number(s.bndWeight * 1000, 'g', 3));

    // And back from weight %.
    enter("SetTgtBndWtR", QStringLiteral("86.55"));
    QCOMPARE(text("SetTgtBndMolR"), QStringLiteral("50"));
}

void TestMainWindow::unitSwitch()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    enter("SetTgtBndMolR", QStringLiteral("50"));
    enter("SampleThickness", QStringLiteral("0.805"));
    const SampleState before = w->sampleState();
    const QString targetMg = text("SetTgtWeight");
    // Another unit shows the same tablet: 0.805 mm is 805 um, then 0.0805 cm.
    auto *unit = w->findChild<QComboBox *>("ThickUnit");
    for (auto [index, shown] : {std::pair{2, "805"}, {0, "0.0805"}, {3, "8.05e+05"}, {1, "0.805"}}) {
        unit->setCurrentIndex(index);
        QCOMPARE(text("SampleThickness"), QString::fromLatin1(shown));
        QCOMPARE(w->sampleState().cylThick, before.cylThick);
        QCOMPARE(w->sampleState().tgtWeight, before.tgtWeight);
        QCOMPARE(w->sampleState().bndWeight, before.bndWeight);
        QCOMPARE(text("SetTgtWeight"), targetMg);
    }
    // A thickness typed after the switch is in the new unit.
    unit->setCurrentIndex(2);
    enter("SampleThickness", QStringLiteral("500"));
    QVERIFY(std::fabs(w->sampleState().cylThick - 0.05) < 1e-15);
}

// Scrolling the form over a combo box scrolls the form; the combo box takes
// the wheel only once it has the focus.
void TestMainWindow::wheelScrollsTheForm()
{
    enter("SetTgtCmp", QStringLiteral("ZnO"));
    w->resize(1000, 500);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QScrollBar *bar = w->findChild<QScrollArea *>("formScroll")->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    auto wheel = [](QWidget *target) {
        const QPoint at = target->rect().center();
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    for (const char *name : {"ThickUnit", "SelectTE", "SelectAE", "DetectorMaterial"}) {
        auto *box = w->findChild<QComboBox *>(name);
        QVERIFY2(box, name);
        w->findChild<QLineEdit *>("SetTgtCmp")->setFocus();
        bar->setValue(0);
        const int index = box->currentIndex();
        const double point = w->calculationPoint();
        wheel(box);
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(w->calculationPoint(), point);
        QVERIFY2(bar->value() > 0, name);
    }
    auto *unit = w->findChild<QComboBox *>("ThickUnit");
    unit->setFocus();
    QVERIFY(unit->hasFocus());
    const int index = unit->currentIndex();
    wheel(unit);
    QCOMPARE(unit->currentIndex(), index + 1);
}

// Both wishes typed are both met; a wish the sample no longer meets is
// greyed rather than shown as the sample's.
void TestMainWindow::wantedValuesShowWhetherMet()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    enter("SetTgtBndMolR", QStringLiteral("5"));
    enter("SampleThickness", QStringLiteral("0.05"));
    auto styles = [&] { return QStringList{field("SetDMuT")->styleSheet(), field("SetMuT")->styleSheet()}; };
    QCOMPARE(styles(), (QStringList{staleStyle, staleStyle}));
    enter("SetMuT", QStringLiteral("2.5"));
    QCOMPARE(styles(), (QStringList{staleStyle, inputStyle}));
    enter("SetDMuT", QStringLiteral("1"));
    QCOMPARE(styles(), (QStringList{inputStyle, inputStyle}));
    QCOMPARE(text("MuPt"), QStringLiteral("2.5"));
    QCOMPARE(text("dMut"), QStringLiteral("1"));
    enter("SetTgtWeight", QStringLiteral("5"));
    QCOMPARE(styles(), (QStringList{staleStyle, staleStyle}));
    QVERIFY(!field("SetMuT")->toolTip().isEmpty());
}

void TestMainWindow::invalidBinder()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    enter("SetTgtDens", QStringLiteral("1"));
    enter("SetBndCmp", QStringLiteral("B(N"));
    QCOMPARE(text("ExtendedBndMolecularForm"), QStringLiteral("Brackets do not match: 1 \"(\" not closed"));
    enter("SetTgtBndMolR", QStringLiteral("50")); // needs both: nothing happens
    QCOMPARE(text("SetTgtBndWtR"), QStringLiteral("100"));
    enter("SetCylDiam", QStringLiteral("7")); // weights in: binder counts as 0
    enter("SetBndWeight", QStringLiteral("50"));
    QCOMPARE(text("SetTgtBndMolR"), QStringLiteral("100"));
    QCOMPARE(text("CylWeight"), QStringLiteral("38.5"));
    enter("SampleThickness", QStringLiteral("2")); // ratio in: binder weight 0
    QCOMPARE(text("SetBndWeight"), QStringLiteral("0"));
    QCOMPARE(text("SetTgtWeight"), QStringLiteral("77"));
}

void TestMainWindow::sameFormulaAgainChangesNothing()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    enter("SetTgtWeight", QStringLiteral("99"));
    // The formula in place: the weights are not worked out again from the thickness.
    enter("SetTgtCmp", QStringLiteral(" Fe2 O3 "));
    QCOMPARE(text("SetTgtWeight"), QStringLiteral("99"));
    QCOMPARE(w->sampleState().tgtWeight, 0.099);
}

void TestMainWindow::selectEdge_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("edgeIndex");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("Pb LIII") << "PbO" << 0 << 3 << "Pb";
    QTest::newRow("Pb MI") << "PbO" << 0 << 4 << "Pb";
    QTest::newRow("Pb MIII") << "PbO" << 0 << 6 << "Pb";
    QTest::newRow("Pb MV") << "PbO" << 0 << 8 << "Pb";
    QTest::newRow("O K") << "PbO" << 1 << 0 << "O";
    QTest::newRow("O has no MIV") << "PbO" << 1 << 7 << "";
    QTest::newRow("H has no LI") << "H2O" << 0 << 1 << "";
}

void TestMainWindow::selectEdge()
{
    QFETCH(QString, formula);
    QFETCH(int, element);
    QFETCH(int, edgeIndex);
    QFETCH(QString, symbol);
    enter("SetTgtCmp", formula);
    w->findChild<QComboBox *>("SelectTE")->setCurrentIndex(element);
    if (element != 0)
        QCOMPARE(text("SetCalcPointE"), QString::number(edge("O", 0), 'f', 4));
    const QString shown = text("SetCalcPointE");
    w->findChild<QComboBox *>("SelectAE")->setCurrentIndex(edgeIndex);
    if (symbol.isEmpty())
        QCOMPARE(text("SetCalcPointE"), shown); // no such edge: the point stays
    else
        QCOMPARE(text("SetCalcPointE"), QString::number(edge(qPrintable(symbol), edgeIndex), 'f', 4));
    QVERIFY(std::isfinite(w->calculationPoint()) && w->calculationPoint() > 0);
    // The edge step there, once the plot has been painted.
    w->findChild<QWidget *>("GView1")->grab();
    if (!symbol.isEmpty())
        QVERIFY2(text("dMut").toDouble() > 0, qPrintable(text("dMut")));
}

void TestMainWindow::wantedMuTBelowTargetChangesNothing()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    const QString bnd = text("SetBndWeight");
    enter("SetMuT", QStringLiteral("0.001"));
    QCOMPARE(text("SetBndWeight"), bnd);

    // Above it, the binder makes up the difference at the calculation point.
    enter("SetMuT", QStringLiteral("200"));
    const SampleState &s = w->sampleState();
    const double e = w->calculationPoint() + 0.0001;
    const double muT = s.tgtPerArea * (w->targetComposition().absorption(e)
                                       + s.bndPerTgt * w->binderComposition().absorption(e));
    QVERIFY2(std::fabs(muT / 200 - 1) < 1e-9, qPrintable(QString::number(muT)));
}

void TestMainWindow::densityIsRecorded()
{
    QVERIFY(removeDensityTables());
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    type("SetTgtDens", QStringLiteral("5.24"));
    type("SetBndDens", QStringLiteral("2.1"));
    for (const QString &table : {QStringLiteral("Dens.dat"), DensTable::userTablePath()}) {
        QFile f(table);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(table));
        QCOMPARE(f.readAll(), QByteArray("Fe2O3\t5.24\tg/cm-3\nBN\t2.1\tg/cm-3\n"));
    }
    QCOMPARE(w->sampleState().tgtDens, 5.24);

    // Started in another folder, the window finds it in the per-user table.
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    w = std::make_unique<MainWindow>();
    QVERIFY(QDir::setCurrent(workDir.path()));
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    QCOMPARE(text("SetTgtDens"), QStringLiteral("5.24"));
    QCOMPARE(field("SetTgtDens")->toolTip(), QStringLiteral("Density last recorded for Fe2O3 in Dens.dat"));
    QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("Dens.dat"))));
}

void TestMainWindow::hostileInput()
{
    const QStringList texts = {QString(), QStringLiteral("abc"), QStringLiteral("1e999"),
                               QStringLiteral("-0"), QStringLiteral("nan"), QStringLiteral("inf"),
                               QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("(((("),
                               QStringLiteral("Fe2O3"), QString(10000, QLatin1Char('(')),
                               QStringLiteral("Fe").repeated(5000), QStringLiteral("[Fe]0[O]1")};
    const QList<QLineEdit *> fields = w->findChildren<QLineEdit *>();
    QVERIFY(fields.size() > 20);
    for (const QString &t : texts) {
        for (QLineEdit *f : fields) {
            f->setText(t);
            QTest::keyClick(f, Qt::Key_Return);
        }
    }
    // The window still works afterwards.
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    QCOMPARE(text("ExtendedTgtMolecularForm"), QStringLiteral("Fe2 O3 "));
    w->findChild<QWidget *>("GView1")->grab();
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

