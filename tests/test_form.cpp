// The form on its own: widget tree, defaults, layout and the Japanese
// catalogue, on a bare main window.
#include "refdata/resources.h"
#include "ui_mainwindow.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

#include <algorithm>

namespace {

constexpr int kMax = QWIDGETSIZE_MAX;
const QString kWhite = QStringLiteral("background-color: rgb(255, 255, 255);");
const QString kCream = QStringLiteral("background-color: rgb(255, 250, 220);");
const QString kPale = QStringLiteral("background-color: rgb(255, 255, 230);");

struct Form {
    QMainWindow window;
    Ui::MainWindow ui;
    Form() { ui.setupUi(&window); }

    QObject *find(const QString &name)
    {
        if (name == window.objectName())
            return &window;
        return window.findChild<QObject *>(name);
    }
    template <class T> T *get(const QString &name)
    {
        auto *t = qobject_cast<T *>(find(name));
        if (!t)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return t;
    }
};

// Where a widget sits in its container's grid, looking into nested rows.
bool gridPosition(QGridLayout *grid, QWidget *w, int &r, int &c, int &rs, int &cs)
{
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem *item = grid->itemAt(i);
        if (item->widget() == w || (item->layout() && item->layout()->indexOf(w) >= 0)) {
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            return true;
        }
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(QMargins)

class TestForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void placement_data();
    void placement();
    void rowsInOrder_data();
    void rowsInOrder();
    void stretches_data();
    void stretches();
    void layoutSpacing_data();
    void layoutSpacing();

    void texts_data();
    void texts();
    void japanese_data();
    void japanese();
    void catalogueTextsOutsideTheForm_data();
    void catalogueTextsOutsideTheForm();

    void styleSheets_data();
    void styleSheets();
    void alignments_data();
    void alignments();
    void frames_data();
    void frames();
    void sizeLimits_data();
    void sizeLimits();
    void checkStates_data();
    void checkStates();
    void densityToolTips_data();
    void densityToolTips();

    void window();
    void menu();
    void plotArea();
    void tabOrder();
    void radioButtonGroups();
    void japaneseDrawsWithCjkFont();

    void cleanupTestCase();

private:
    QTranslator translator;
    Form enForm; // built and kept without the catalogue
    QScopedPointer<Form> jaForm;
};

void TestForm::initTestCase()
{
    initNorvexResources();
    jaForm.reset(new Form); // English until retranslated
    QVERIFY(translator.load(QStringLiteral(":Norvex_ja_JP")));
    QVERIFY(qApp->installTranslator(&translator));
    jaForm->ui.retranslateUi(&jaForm->window);
}

void TestForm::cleanupTestCase()
{
    qApp->removeTranslator(&translator);
}

void TestForm::placement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("container"); // widget whose grid holds it
    QTest::addColumn<QRect>("cell");        // column, row, column span, row span

    auto row = [](const char *name, const char *cls, const char *container, int r, int c,
                  int rs = 1, int cs = 1) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls)
                            << QString::fromLatin1(container) << QRect(c, r, cs, rs);
    };
    // The panels scroll above the plot; the plot's panel is the splitter's other half.
    const char *central = "formPanel";
    row("groupBox", "QGroupBox", central, 0, 0, 1, 3);
    row("MutBox", "QGroupBox", central, 1, 0);
    row("FluoCMuBox", "QGroupBox", central, 1, 1);
    row("FluoBox", "QGroupBox", central, 2, 0, 1, 3);

    row("groupBox_6", "QGroupBox", "groupBox", 0, 0, 2, 1);
    row("groupBox_2", "QGroupBox", "groupBox", 0, 1, 2, 1);
    row("groupBox_3", "QGroupBox", "groupBox", 0, 2, 2, 1);

    row("label", "QLabel", "groupBox_6", 0, 0);
    row("SetTgtCmp", "QLineEdit", "groupBox_6", 0, 1);
    row("ExtendedTgtMolecularForm", "QLabel", "groupBox_6", 1, 1);
    row("BinderOrBase", "QLabel", "groupBox_6", 2, 0);
    row("SetBndCmp", "QLineEdit", "groupBox_6", 2, 1);
    row("ExtendedBndMolecularForm", "QLabel", "groupBox_6", 3, 1);
    row("FilmOnBase", "QRadioButton", "groupBox_6", 4, 1);
    row("TabletMode", "QRadioButton", "groupBox_6", 4, 1);

    row("CylWeightlbl", "QLabel", "groupBox_2", 0, 0);
    row("SetTgtWeight", "QLineEdit", "groupBox_2", 0, 1);
    row("label_28", "QLabel", "groupBox_2", 1, 0);
    row("SetBndWeight", "QLineEdit", "groupBox_2", 1, 1);
    row("line", "QFrame", "groupBox_2", 2, 0, 1, 2);
    row("label_29", "QLabel", "groupBox_2", 3, 0);
    row("CylWeight", "QLabel", "groupBox_2", 3, 1);
    row("groupBox_4", "QGroupBox", "groupBox_2", 0, 2, 4, 1);

    row("label_22", "QLabel", "groupBox_4", 0, 0);
    row("SetCylDiam", "QLineEdit", "groupBox_4", 0, 1);
    row("label_30", "QLabel", "groupBox_4", 1, 0);
    row("CylVol", "QLabel", "groupBox_4", 1, 1);

    row("SampleThickness", "QLineEdit", "groupBox_3", 0, 0);
    row("ThickUnit", "QComboBox", "groupBox_3", 0, 2);
    row("groupBox_5", "QGroupBox", "groupBox_3", 1, 0, 1, 2);
    row("groupBox_7", "QGroupBox", "groupBox_3", 1, 2);
    row("SetBaseThickness", "QLineEdit", "groupBox_3", 2, 0);
    row("BaseThicknessLbl", "QLabel", "groupBox_3", 2, 1, 1, 2);

    row("SetTgtBndMolR", "QLineEdit", "groupBox_5", 0, 0);
    row("label_25", "QLabel", "groupBox_5", 0, 1);
    row("SetTgtBndWtR", "QLineEdit", "groupBox_5", 1, 0);
    row("label_18", "QLabel", "groupBox_5", 1, 1);

    row("label_4", "QLabel", "groupBox_7", 0, 0);
    row("SetTgtDens", "QLineEdit", "groupBox_7", 0, 1);
    row("label_5", "QLabel", "groupBox_7", 1, 0);
    row("SetBndDens", "QLineEdit", "groupBox_7", 1, 1);

    row("MutMutBox", "QGroupBox", "MutBox", 0, 0);
    row("MutCalcPBox", "QGroupBox", "MutBox", 0, 1);

    row("label_17", "QLabel", "MutMutBox", 0, 0);
    row("dMut", "QLabel", "MutMutBox", 0, 1);
    row("SetDMuT", "QLineEdit", "MutMutBox", 0, 2);
    row("label_16", "QLabel", "MutMutBox", 1, 0);
    row("MuPt", "QLabel", "MutMutBox", 1, 1);
    row("SetMuT", "QLineEdit", "MutMutBox", 1, 2);
    row("label_19", "QLabel", "MutMutBox", 1, 3);
    row("TransM", "QLabel", "MutMutBox", 1, 4);

    row("label_8", "QLabel", "MutCalcPBox", 0, 0);
    row("SetCalcPointE", "QLineEdit", "MutCalcPBox", 0, 1);
    row("line_2", "QFrame", "MutCalcPBox", 1, 0, 1, 2);
    row("label_6", "QLabel", "MutCalcPBox", 2, 0);
    row("SelectTE", "QComboBox", "MutCalcPBox", 2, 1);
    row("label_7", "QLabel", "MutCalcPBox", 3, 0);
    row("SelectAE", "QComboBox", "MutCalcPBox", 3, 1);

    row("label_21", "QLabel", "FluoCMuBox", 0, 0);
    row("label_13", "QLabel", "FluoCMuBox", 1, 0);
    row("label_15", "QLabel", "FluoCMuBox", 1, 1);
    row("label_14", "QLabel", "FluoCMuBox", 2, 0);
    row("label_20", "QLabel", "FluoCMuBox", 2, 1);

    row("FluoECBox", "QGroupBox", "FluoBox", 0, 0);
    row("FluoEFBox", "QGroupBox", "FluoBox", 0, 1);
    row("FluoNCBox", "QGroupBox", "FluoBox", 0, 2);
    row("label_3", "QLabel", "FluoBox", 2, 0, 1, 3);
    row("SelTable1", "QCheckBox", "FluoBox", 2, 0, 1, 3);
    row("SelTable2", "QCheckBox", "FluoBox", 2, 0, 1, 3);

    row("label_36", "QLabel", "FluoECBox", 0, 0);
    row("ExtEnergy", "QLineEdit", "FluoECBox", 0, 1);
    row("label_34", "QLabel", "FluoECBox", 2, 0);
    row("Distance", "QLineEdit", "FluoECBox", 2, 1);
    row("label_32", "QLabel", "FluoECBox", 3, 0);
    row("DetRadius", "QLineEdit", "FluoECBox", 3, 1);

    row("label_10", "QLabel", "FluoEFBox", 0, 1);
    row("label_41", "QLabel", "FluoEFBox", 0, 2);
    row("label_42", "QLabel", "FluoEFBox", 0, 3);
    row("label_23", "QLabel", "FluoEFBox", 1, 0);
    row("label_2", "QLabel", "FluoEFBox", 1, 1);
    row("AirThickness", "QLineEdit", "FluoEFBox", 1, 2);
    row("label_9", "QLabel", "FluoEFBox", 1, 3);
    row("label_40", "QLabel", "FluoEFBox", 2, 0);
    row("Filter1Composition", "QLineEdit", "FluoEFBox", 2, 1);
    row("Filter1Thickness", "QLineEdit", "FluoEFBox", 2, 2);
    row("Filter1Density", "QLineEdit", "FluoEFBox", 2, 3);
    row("label_43", "QLabel", "FluoEFBox", 3, 0);
    row("Filter2Composition", "QLineEdit", "FluoEFBox", 3, 1);
    row("Filter2Thickness", "QLineEdit", "FluoEFBox", 3, 2);
    row("Filter2Density", "QLineEdit", "FluoEFBox", 3, 3);

    row("label_33", "QLabel", "FluoNCBox", 0, 0);
    row("I0Flux", "QLineEdit", "FluoNCBox", 0, 1, 1, 2);
    row("label_38", "QLabel", "FluoNCBox", 1, 0);
    row("MCAResolution", "QLineEdit", "FluoNCBox", 1, 1, 1, 2);
    row("label_35", "QLabel", "FluoNCBox", 2, 0);
    row("DetResolution", "QLineEdit", "FluoNCBox", 2, 1, 1, 2);
    row("label_37", "QLabel", "FluoNCBox", 3, 0, 1, 3);
    row("IntensityPeak", "QRadioButton", "FluoNCBox", 3, 0, 1, 3);
    row("IntensityInt", "QRadioButton", "FluoNCBox", 3, 0, 1, 3);

    row("label_11", "QLabel", "groupBox_15", 0, 0);
    row("StartE0", "QLineEdit", "groupBox_15", 0, 1);
    row("label_12", "QLabel", "groupBox_15", 0, 2);
    row("EndE0", "QLineEdit", "groupBox_15", 0, 3);
    row("label_39", "QLabel", "groupBox_15", 0, 4);
    row("frame", "QFrame", "groupBox_15", 0, 6);
    row("PopDocB", "QPushButton", "groupBox_15", 0, 8);
    row("HomeBase", "QFrame", "groupBox_15", 1, 0, 1, 9);
    row("GView1", "GView", "HomeBase", 0, 0);
}

void TestForm::placement()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, container);
    QFETCH(QRect, cell);

    QWidget *w = enForm.window.findChild<QWidget *>(name);
    QVERIFY2(w, "missing");
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), container);
    auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout());
    QVERIFY2(grid, "container has no grid");
    int r, c, rs, cs;
    QVERIFY2(gridPosition(grid, w, r, c, rs, cs), "not in the container's grid");
    QCOMPARE(QRect(c, r, cs, rs), cell);
}

void TestForm::rowsInOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("order"); // left to right; "" for a stretch

    QTest::newRow("table choice") << "label_3" << QStringList{"label_3", "SelTable1", "SelTable2", ""};
    QTest::newRow("intensity") << "label_37" << QStringList{"label_37", "IntensityPeak", "IntensityInt"};
}

void TestForm::rowsInOrder()
{
    QFETCH(QString, first);
    QFETCH(QStringList, order);

    QWidget *w = enForm.window.findChild<QWidget *>(first);
    QVERIFY(w);
    QLayout *row = nullptr;
    const QLayout *grid = w->parentWidget()->layout();
    for (int i = 0; i < grid->count() && !row; ++i) {
        QLayout *l = grid->itemAt(i)->layout();
        if (l && l->indexOf(w) >= 0)
            row = l;
    }
    QVERIFY(qobject_cast<QHBoxLayout *>(row));
    QStringList seen;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem *item = row->itemAt(i);
        seen << (item->widget() ? item->widget()->objectName() : QString());
        if (!item->widget())
            QVERIFY(item->expandingDirections() & Qt::Horizontal);
    }
    QCOMPARE(seen, order);
}

void TestForm::stretches_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QPoint>("cell"); // column, row

    QTest::newRow("beside the fluorescence check") << "formPanel" << QPoint(2, 1);
    QTest::newRow("spectra header") << "groupBox_15" << QPoint(5, 0);
}

void TestForm::stretches()
{
    QFETCH(QString, container);
    QFETCH(QPoint, cell);

    auto *grid = qobject_cast<QGridLayout *>(enForm.get<QWidget>(container)->layout());
    QVERIFY(grid);
    QLayoutItem *item = grid->itemAtPosition(cell.y(), cell.x());
    QVERIFY(item && item->spacerItem());
    QVERIFY(item->expandingDirections() & Qt::Horizontal);
}

void TestForm::layoutSpacing_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<int>("hSpacing");
    QTest::addColumn<int>("vSpacing");
    QTest::addColumn<QMargins>("margins"); // -1: the style's

    QTest::newRow("form") << "formPanel" << 3 << 3 << QMargins(0, 0, 0, 0);
    QTest::newRow("Materials") << "groupBox" << 1 << 1 << QMargins(-1, -1, -1, -1);
    QTest::newRow("Compositions") << "groupBox_6" << 6 << 3 << QMargins(6, 6, 6, 6);
    QTest::newRow("Weights") << "groupBox_2" << 6 << 3 << QMargins(6, 6, 6, 6);
    QTest::newRow("Thickness") << "groupBox_3" << -1 << 3 << QMargins(6, 6, 6, 6);
    QTest::newRow("Cyrinder Size") << "groupBox_4" << -1 << 3 << QMargins(6, 6, 6, 6);
    QTest::newRow("Density") << "groupBox_7" << -1 << 3 << QMargins(6, 6, 6, 6);
    QTest::newRow("mut Calculation") << "MutBox" << -1 << 3 << QMargins(6, 6, 6, 6);
    QTest::newRow("Calc. Point") << "MutCalcPBox" << -1 << 3 << QMargins(6, 6, 6, 6);
    QTest::newRow("Fluorescence Calculation") << "FluoBox" << 3 << 3 << QMargins(3, 3, 3, 3);
    QTest::newRow("Env. / Filters") << "FluoEFBox" << -1 << 3 << QMargins(6, 6, 6, 6);
    QTest::newRow("Numerical Calculation") << "FluoNCBox" << 3 << 3 << QMargins(3, 3, 3, 3);
    QTest::newRow("element boxes") << "frame" << 2 << 3 << QMargins(0, 0, 0, 0);
    QTest::newRow("plot frame") << "HomeBase" << 0 << 0 << QMargins(0, 0, 0, 0);
}

void TestForm::layoutSpacing()
{
    QFETCH(QString, container);
    QFETCH(int, hSpacing);
    QFETCH(int, vSpacing);
    QFETCH(QMargins, margins);

    QWidget *w = enForm.get<QWidget>(container);
    auto *grid = qobject_cast<QGridLayout *>(w->layout());
    QVERIFY(grid);
    const QStyle *s = w->style();
    if (hSpacing < 0)
        hSpacing = s->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w);
    QCOMPARE(grid->horizontalSpacing(), hSpacing);
    QCOMPARE(grid->verticalSpacing(), vSpacing);
    auto orStyle = [&](int m, QStyle::PixelMetric pm) { return m >= 0 ? m : s->pixelMetric(pm, nullptr, w); };
    const QMargins expected(orStyle(margins.left(), QStyle::PM_LayoutLeftMargin),
                            orStyle(margins.top(), QStyle::PM_LayoutTopMargin),
                            orStyle(margins.right(), QStyle::PM_LayoutRightMargin),
                            orStyle(margins.bottom(), QStyle::PM_LayoutBottomMargin));
    QCOMPARE(grid->contentsMargins(), expected);
}

// One table of every text the form sets: object, property, English source and
// the Japanese shown with the catalogue (empty: the same as the English).
static void textRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");

    int n = 0;
    auto row = [&n](const char *name, const char *prop, const QString &en, const QString &ja = QString()) {
        QTest::addRow("%d %s %s", ++n, name, prop) << QString::fromLatin1(name) << QByteArray(prop) << en
                                                  << (ja.isNull() ? en : ja);
    };
    auto text = [&row](const char *name, const QString &en, const QString &ja = QString()) {
        row(name, "text", en, ja);
    };
    auto title = [&row](const char *name, const QString &en, const QString &ja = QString()) {
        row(name, "title", en, ja);
    };
    auto tip = [&row](const char *name, const QString &en, const QString &ja = QString()) {
        row(name, "toolTip", en, ja);
    };
    const QString none; // empty default text

    row("MainWindow", "windowTitle", "X-ray absorption / Fluorescence simulation", "X線吸収 / 蛍光 シミュレーション");
    title("groupBox", "Materials", "物質");
    title("MutBox", "mut Calculation", "μt 計算");
    title("FluoCMuBox", "Check mu/mut for F-XAFS", "蛍光XAFS の為のμ/μt のチェック");
    title("FluoBox", "Fluorescence Calculation", "蛍光スペクトル");
    title("groupBox_15", "Calculated Spectra", "計算スペクトル");
    title("groupBox_6", "Compositions", "組成");
    title("groupBox_2", "Weights", "重量");
    title("groupBox_3", "Thickness"); // the catalogue spells it "THickness"

    text("label", "Target", "対象物質");
    text("ExtendedTgtMolecularForm", none);
    text("BinderOrBase", "Binder", "希釈物質");
    text("ExtendedBndMolecularForm", none);
    text("FilmOnBase", "Film on base (for F-XAFS)", "基板上の薄膜(蛍光スペクトル)");
    text("TabletMode", "Tablet", "錠剤");

    text("CylWeightlbl", "Target [mg]", "対象物質 [mg]");
    text("label_28", "Binder [mg]", "希釈物質 [mg]");
    text("label_29", "Total [mg]", "合計 [mg]");
    title("groupBox_4", "Cyrinder Size", "錠剤サイズ");
    text("label_22", "Dia. [mm]", "直径[mm]");
    text("label_30", "Vol. [mm3]", "体積[mm3]");

    tip("SampleThickness", "Sample thickness", "試料膜厚");
    tip("SetBaseThickness", "Thickness of the base under the film", "薄膜の下の基板の厚さ");
    text("BaseThicknessLbl", "Base [mm]", "基板厚 [mm]");
    title("groupBox_5", "Target Ratio", "対象物質の比");
    title("groupBox_7", "Density [g/cm3]", "密度 [g/cm3]");
    text("label_25", "[Mol%]");
    tip("SetTgtBndWtR", "Share of the target in the total weight of target and binder", "全重量(ターゲットとバインダ)に占めるターゲット重量の割合");
    row("SetTgtBndWtR", "whatsThis", "Share of the target in the total weight of target and binder", "全重量(ターゲットとバインダ)に占めるターゲット重量の割合");
    text("label_18", "[Wt%]");
    text("label_4", "Target", "対象物質");
    text("label_5", "Binder", "希釈物質");

    title("MutMutBox", "d-mut / mut", "Δμt / μt");
    text("label_17", "d-mu t ", "Δμt");
    tip("label_17", "Change of the absorption from just below to just above the energy set as \"Center\"", "\"Center\"に指定したエネルギーの直前、直後での吸収係数の変化");
    tip("dMut", "Absorption difference calculated for the given material, thickness and energy", "指定した物質、膜厚、エネルギーで計算した吸収係数差");
    tip("SetDMuT", "Enter the wanted Δμt (usually about 1)", "目標とするΔμtの値を入力(一般的には1程度)");
    text("label_16", "   mu(+)t", "   μ(+)t");
    tip("label_16", "Linear absorption just above the energy set as \"Center\".", "\"Center\"に指定したエネルギー直後の線吸収係数。");
    tip("MuPt", "Absorption calculated for the given material, thickness and energy", "指定した物質と膜厚エネルギーで計算される吸収係数");
    tip("SetMuT", "The wanted μt (usually about 3 to 4)", "目標とするμtの値(一般的には3〜4程度)");
    text("label_19", "   Trans.", "   透過率");

    title("MutCalcPBox", "Calc. Point", "吸収計算点");
    text("label_8", "    Calc. Point [keV]", "    吸収計算点 [keV]");
    text("label_6", "   Element", "元素");
    text("label_7", "   Abs. Edge", "吸収端");

    text("label_21", "Case:", "試料の状態:");
    text("label_13", "Thin", "薄膜");
    text("label_15", none);
    text("label_14", "Thick and Dilute", "厚く希薄");
    text("label_20", none);

    title("FluoECBox", "Exp. Conditions", "測定条件");
    text("label_36", "   Ext.Eng.[keV]", "励起E[keV]");
    text("label_34", "  Distance[cm]", "   距離[cm]");
    text("label_32", "  Det. Rad.[cm]", "   検出器半径[cm]");
    tip("DetRadius", "<html><head/><body><p>Normally 0.5.</p></body></html>",
        "<html><head/><body><p>通常0.5[cm]</p></body></html>");

    title("FluoEFBox", "Env. / Filters", "環境/フィルタ");
    text("label_10", "Composition", "組成");
    text("label_41", "Thick. [mm]", "厚さ [mm]");
    text("label_42", "Dens.[g/cm3]", "密度[g/cm3]");
    text("label_23", "Air", "空気");
    text("label_2", "N 75.5 O 23.2 Ar 1.28 C 0.0124 wt%");
    text("label_9", "1.197e-3"); // dry air at the chambers' 295 K and 1 atm
    text("label_40", "Filter 1", "フィルタ 1");
    text("label_43", "Filter 2", "フィルタ 2");

    title("FluoNCBox", "Conditions on Numerical Calculation", "絶対値計算の為の条件");
    text("label_33", "I0[photons/sec]", "I0強度[光子/秒]");
    text("label_38", "MCA Ch[keV]", "MCA Ch [keV]");
    tip("MCAResolution", "<html><head/><body><p>It should be usually set at 0.01.</p></body></html>",
        "<html><head/><body><p>通常 0.01[keV]</p></body></html>");
    text("label_35", "Det. Res.(FWHM)[keV]", "検出器分解能(FWHM) [keV]");
    tip("DetResolution", "<html><head/><body><p>It should be usually set at about 0.3.</p><p><br/></p></body></html>",
        "<html><head/><body><p>通常 0.3[keV]程度</p><p><br/></p></body></html>");
    text("label_37", "Int.", "強度");
    text("IntensityPeak", "Peak", "ピーク");
    tip("IntensityPeak",
        "<html><head/><body><p>Peak intensity in the display roughly shows actual integrated intensity.</p></body></html>",
        "グラフのピーク強度が実際に観測される積分強度に大まかに対応します。");
    text("IntensityInt", "Integ.", "積分");
    tip("IntensityInt",
        "<html><head/><body><p>Integrated intensity in a region on the display is corresponded to the correct "
        "integrated intensity.</p></body></html>",
        "<html><head/><body><p>グラフの上での積分強度が実際の積分強度に対応します。</p></body></html>");
    text("label_3", "Disp Fluorescence Peaks Using");
    text("SelTable1", "Table 1");
    text("SelTable2", "Table 2");

    text("label_11", "Es", "始点");
    text("label_12", "  Ee", "終点");
    text("label_39", "[keV]");
    text("PopDocB", "Pop/Doc");

    title("menuFile", "&File");
    text("actionSave_Spectrum", "Save Spectrum", "スペクトル保存");
    text("action_Quit", "&Quit");
}

void TestForm::texts_data() { textRows(); }

void TestForm::texts()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QString, english);
    QObject *o = enForm.find(name);
    QVERIFY2(o, "missing");
    QCOMPARE(o->property(property.constData()).toString(), english);
}

void TestForm::japanese_data() { textRows(); }

void TestForm::japanese()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QString, japanese);
    QObject *o = jaForm->find(name);
    QVERIFY2(o, "missing");
    QCOMPARE(o->property(property.constData()).toString(), japanese);
}

void TestForm::catalogueTextsOutsideTheForm_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");

    QTest::newRow("film mode") << "Base" << "基板物質";
    QTest::newRow("tablet mode") << "Binder" << "希釈物質";
    QTest::newRow("film mode, base weight") << "Base [mg]" << "基板物質 [mg]";
    QTest::newRow("film mode, thickness") << "Film thickness" << "薄膜の膜厚";
    QTest::newRow("fluorescence read-out") << "Fluo. Int. : %1 (at %2 [keV])" << "蛍光強度 : %1 (at %2 [keV])";
    QTest::newRow("[cm]") << "[cm]" << "[cm]";
    QTest::newRow("[mm]") << "[mm]" << "[mm]";
    QTest::newRow("[um]") << "[um]" << "[um]";
    QTest::newRow("[nm]") << "[nm]" << "[nm]";
    QTest::newRow("Save Spectrum filter") << "Spectra (*.txt)" << "スペクトル (*.txt)";
    QTest::newRow("Help: mouse and keyboard") << "Mouse and keyboard" << "マウスとキーボード";
    QTest::newRow("Help: tablet") << "How to: tablet" << "使い方: 錠剤";
    QTest::newRow("Help: film") << "How to: film" << "使い方: 薄膜";
    QTest::newRow("Help: fluorescence plan") << "How to: fluorescence plan" << "使い方: 蛍光測定の計画";
    QTest::newRow("unsaved changes") << "The sample has unsaved changes.\nDo you want to save them?"
                                     << "試料に保存されていない変更があります。\n保存しますか?";
}

void TestForm::catalogueTextsOutsideTheForm()
{
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    QCOMPARE(QCoreApplication::translate("MainWindow", english.toUtf8().constData()), japanese);
}

void TestForm::styleSheets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");

    QTest::newRow("Materials") << "groupBox" << "background-color: rgba(255, 255, 220, 128);";
    QTest::newRow("mut Calculation") << "MutBox" << "background-color: rgba(245, 255, 230, 128);";
    QTest::newRow("Check mu/mut") << "FluoCMuBox" << "background-color: rgba(255, 235, 220, 128);";
    QTest::newRow("Fluorescence") << "FluoBox" << "background-color: rgba(255, 235, 220, 128);";
    QTest::newRow("Spectra") << "groupBox_15" << "background-color: rgba(255, 230, 230, 128);";
    for (const char *edit : {"SetTgtCmp", "SetBndCmp", "SetTgtWeight", "SetBndWeight", "SetCylDiam", "SampleThickness",
                             "SetBaseThickness", "SetTgtBndMolR", "SetTgtBndWtR", "SetTgtDens", "SetBndDens", "SetDMuT", "SetMuT",
                             "SetCalcPointE", "ExtEnergy", "Distance", "DetRadius", "AirThickness",
                             "Filter1Composition", "Filter1Thickness", "Filter1Density", "Filter2Composition",
                             "Filter2Thickness", "Filter2Density", "I0Flux", "MCAResolution", "DetResolution",
                             "StartE0", "EndE0", "SelectTE", "SelectAE"})
        QTest::newRow(edit) << edit << kWhite;
    for (const char *result : {"CylWeight", "CylVol", "dMut", "MuPt", "TransM", "label_15", "label_20", "label_2",
                               "label_9"})
        QTest::newRow(result) << result << kCream;
    QTest::newRow("ExtendedTgtMolecularForm") << "ExtendedTgtMolecularForm" << kPale;
    QTest::newRow("ExtendedBndMolecularForm") << "ExtendedBndMolecularForm" << kPale;
}

void TestForm::styleSheets()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QCOMPARE(enForm.get<QWidget>(name)->styleSheet(), sheet);
}

void TestForm::alignments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("horizontal");

    for (const char *numeric : {"SetTgtWeight", "SetBndWeight", "SetCylDiam", "SampleThickness", "SetBaseThickness",
                                "SetTgtBndMolR",
                                "SetTgtBndWtR", "SetTgtDens", "SetBndDens", "SetDMuT", "SetMuT", "ExtEnergy",
                                "Distance", "DetRadius", "AirThickness", "Filter1Thickness", "Filter1Density",
                                "Filter2Thickness", "Filter2Density", "I0Flux", "MCAResolution", "DetResolution",
                                "StartE0", "EndE0"})
        QTest::newRow(numeric) << numeric << int(Qt::AlignRight);
    for (const char *left : {"SetTgtCmp", "SetBndCmp", "Filter1Composition", "Filter2Composition", "SetCalcPointE"})
        QTest::newRow(left) << left << int(Qt::AlignLeft);
    for (const char *right : {"CylWeight", "CylVol", "dMut", "MuPt", "TransM", "label_17", "label_16", "label_19",
                              "label_9"})
        QTest::newRow(right) << right << int(Qt::AlignRight);
}

void TestForm::alignments()
{
    QFETCH(QString, name);
    QFETCH(int, horizontal);
    QWidget *w = enForm.get<QWidget>(name);
    const Qt::Alignment a(w->property("alignment").toInt());
    QCOMPARE(int(a & Qt::AlignHorizontal_Mask), horizontal);
    QCOMPARE(int(a & Qt::AlignVertical_Mask), int(Qt::AlignVCenter));
}

void TestForm::frames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("shadow");

    for (const char *result : {"CylWeight", "CylVol", "dMut", "MuPt", "TransM"})
        QTest::newRow(result) << result << int(QFrame::StyledPanel) << int(QFrame::Sunken);
    for (const char *parsed : {"ExtendedTgtMolecularForm", "ExtendedBndMolecularForm"})
        QTest::newRow(parsed) << parsed << int(QFrame::Panel) << int(QFrame::Sunken);
    for (const char *panel : {"label_15", "label_20", "label_2", "label_9"})
        QTest::newRow(panel) << panel << int(QFrame::StyledPanel) << int(QFrame::Plain);
    QTest::newRow("line") << "line" << int(QFrame::HLine) << int(QFrame::Sunken);
    QTest::newRow("line_2") << "line_2" << int(QFrame::HLine) << int(QFrame::Sunken);
    QTest::newRow("frame") << "frame" << int(QFrame::NoFrame) << int(QFrame::Plain);
    QTest::newRow("HomeBase") << "HomeBase" << int(QFrame::StyledPanel) << int(QFrame::Raised);
}

void TestForm::frames()
{
    QFETCH(QString, name);
    QFETCH(int, shape);
    QFETCH(int, shadow);
    auto *f = enForm.get<QFrame>(name);
    QCOMPARE(int(f->frameShape()), shape);
    QCOMPARE(int(f->frameShadow()), shadow);
}

void TestForm::sizeLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");

    const QSize any(kMax, kMax);
    for (const char *w60 : {"SetTgtWeight", "SetBndWeight", "SetCylDiam", "SetTgtBndMolR", "SetTgtBndWtR"})
        QTest::newRow(w60) << w60 << QSize(60, 0) << QSize(80, kMax);
    for (const char *w50 : {"SetTgtDens", "SetBndDens"})
        QTest::newRow(w50) << w50 << QSize(50, 0) << QSize(80, kMax);
    for (const char *result : {"CylWeight", "CylVol"})
        QTest::newRow(result) << result << QSize(60, 24) << QSize(80, kMax);
    QTest::newRow("SetTgtCmp") << "SetTgtCmp" << QSize(80, 0) << any;
    QTest::newRow("SampleThickness") << "SampleThickness" << QSize(60, 20) << any;
    QTest::newRow("SetBaseThickness") << "SetBaseThickness" << QSize(60, 20) << any;
    QTest::newRow("SetCalcPointE") << "SetCalcPointE" << QSize(60, 20) << QSize(kMax, 20);
    for (const char *w40 : {"ExtEnergy", "Distance", "DetRadius", "MCAResolution", "DetResolution"})
        QTest::newRow(w40) << w40 << QSize(40, 0) << any;
    QTest::newRow("I0Flux") << "I0Flux" << QSize(50, 0) << any;
    QTest::newRow("GView1") << "GView1" << QSize(0, 250) << any;
}

void TestForm::sizeLimits()
{
    QFETCH(QString, name);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QWidget *w = enForm.get<QWidget>(name);
    QCOMPARE(w->minimumSize(), minimum);
    QCOMPARE(w->maximumSize(), maximum);
}

void TestForm::checkStates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");

    QTest::newRow("MutBox") << "MutBox" << true << true;
    QTest::newRow("FluoBox") << "FluoBox" << true << true;
    QTest::newRow("FluoCMuBox") << "FluoCMuBox" << false << false;
}

void TestForm::checkStates()
{
    QFETCH(QString, name);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QObject *o = enForm.find(name);
    QVERIFY(o);
    QCOMPARE(o->property("checkable").toBool(), checkable);
    QCOMPARE(o->property("checked").toBool(), checked);
}

void TestForm::densityToolTips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("paragraphs");

    const QStringList common{"BN : 2.2 g/cm-3", "Air : 0.0013 g/cm-3" + QString(QChar::LineSeparator) + "Al : 2.7 g/cm-3",
                             "Be : 1.85 c/cm-3"};
    QTest::newRow("SetTgtDens") << "SetTgtDens" << (QStringList(common) << QString());
    QTest::newRow("SetBndDens") << "SetBndDens" << common;
}

void TestForm::densityToolTips()
{
    QFETCH(QString, name);
    QFETCH(QStringList, paragraphs);

    const QString tip = enForm.get<QWidget>(name)->toolTip();
    QVERIFY(Qt::mightBeRichText(tip));
    QTextDocument doc;
    doc.setHtml(tip);
    QStringList seen;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        seen << b.text();
        if (!b.text().isEmpty())
            QCOMPARE(b.begin().fragment().charFormat().font().pointSizeF(), 13.0);
    }
    QCOMPARE(seen, paragraphs);
}

void TestForm::window()
{
    QCOMPARE(enForm.window.objectName(), QStringLiteral("MainWindow"));
    // Opens within a 1366 x 768 laptop screen, wide enough for two columns
    // of panels.
    QCOMPARE(enForm.window.size(), QSize(1280, 700));
    QVERIFY(enForm.window.styleSheet().isEmpty());
    QVERIFY(enForm.window.statusBar()->currentMessage().isEmpty());
    QCOMPARE(enForm.ui.SelectTE->currentIndex(), -1);
    QCOMPARE(enForm.ui.SelectTE->count(), 0);
    QCOMPARE(enForm.ui.SelectAE->count(), 0);
    QCOMPARE(enForm.ui.ThickUnit->count(), 0);
    QCOMPARE(enForm.ui.ElementSelectBase->count(), 0);
}

void TestForm::menu()
{
    const QList<QAction *> top = enForm.window.menuBar()->actions();
    QCOMPARE(top.size(), 1);
    QMenu *file = top.first()->menu();
    QVERIFY(file);
    QCOMPARE(file->objectName(), QStringLiteral("menuFile"));

    const QList<QAction *> items = file->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0)->objectName(), QStringLiteral("actionSave_Spectrum"));
    QVERIFY(items.at(1)->isSeparator());
    QCOMPARE(items.at(2)->objectName(), QStringLiteral("action_Quit"));
    for (QAction *a : items)
        QVERIFY(a->shortcut().isEmpty());
}

void TestForm::plotArea()
{
    GView *plot = enForm.ui.GView1;
    QCOMPARE(plot->parentWidget(), enForm.ui.HomeBase);
    QVERIFY(enForm.ui.HomeBase->layout()->indexOf(plot) >= 0);
    const QSizePolicy p = plot->sizePolicy();
    QCOMPARE(p.horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(p.verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(p.verticalStretch(), 10);
    QCOMPARE(enForm.ui.frame->layout(), enForm.ui.ElementSelectBase);
}

void TestForm::tabOrder()
{
    const QStringList order{
        "SetTgtCmp",     "SetBndCmp",          "SetDMuT",          "SetMuT",         "SelectTE",
        "SelectAE",      "SetCylDiam",         "SetTgtBndMolR",    "SetTgtBndWtR",   "SetTgtDens",
        "SetBndDens",    "SampleThickness",    "SetBaseThickness", "SetTgtWeight",   "SetBndWeight",
        "SetCalcPointE",
        "ExtEnergy",     "Distance",           "DetRadius",        "AirThickness",   "Filter1Composition",
        "Filter1Thickness", "Filter1Density",  "Filter2Composition", "Filter2Thickness", "Filter2Density",
        "I0Flux",        "MCAResolution",      "DetResolution",    "IntensityPeak",  "IntensityInt",
        "StartE0",       "EndE0"};
    // Tab skips widgets that take no keyboard focus, such as labels.
    auto nextTabStop = [](QWidget *w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    for (int i = 0; i + 1 < order.size(); ++i)
        QCOMPARE(nextTabStop(enForm.get<QWidget>(order.at(i)))->objectName(), order.at(i + 1));
}

void TestForm::radioButtonGroups()
{
    Form f;
    // The table switches are independent: both on, then both off. (The
    // window sets every switch from the sample.)
    f.ui.SelTable2->click();
    f.ui.SelTable1->click();
    QVERIFY(f.ui.SelTable1->isChecked() && f.ui.SelTable2->isChecked());
    f.ui.SelTable1->click();
    f.ui.SelTable2->click();
    QVERIFY(!f.ui.SelTable1->isChecked() && !f.ui.SelTable2->isChecked());

    // Peak and integrated intensity exclude each other.
    f.ui.IntensityPeak->click();
    QVERIFY(f.ui.IntensityPeak->isChecked() && !f.ui.IntensityInt->isChecked());
    f.ui.IntensityInt->click();
    QVERIFY(!f.ui.IntensityPeak->isChecked() && f.ui.IntensityInt->isChecked());

    // Tablet and film exclude each other, and either can be chosen again.
    f.ui.FilmOnBase->click();
    QVERIFY(f.ui.FilmOnBase->isChecked() && !f.ui.TabletMode->isChecked());
    f.ui.TabletMode->click();
    QVERIFY(!f.ui.FilmOnBase->isChecked() && f.ui.TabletMode->isChecked());
    QVERIFY(!f.ui.SelTable1->isChecked() && f.ui.IntensityInt->isChecked());
}

void TestForm::japaneseDrawsWithCjkFont()
{
    QMainWindow &w = jaForm->window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QLabel *label = jaForm->ui.label;
    const QString text = label->text();
    QCOMPARE(text, QStringLiteral("対象物質"));

    // Some installed family must hold every character; otherwise they are boxes.
    const QStringList families = QFontDatabase().families(QFontDatabase::Japanese);
    QVERIFY2(!families.isEmpty(), "no font for Japanese");
    bool covered = false;
    for (const QString &family : families) {
        QFont font(label->font());
        font.setFamily(family);
        const QFontMetrics fm(font);
        covered = std::all_of(text.begin(), text.end(), [&fm](QChar c) { return fm.inFont(c); });
        if (covered)
            break;
    }
    QVERIFY2(covered, qPrintable(families.join(", ")));

    const QImage image = w.grab(QRect(label->mapTo(&w, QPoint()), label->size())).toImage();
    QVERIFY(!image.isNull());
    const QRgb background = image.pixel(0, 0);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(background) - 64)
                ++ink;
    QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
    w.hide();
}

QTEST_MAIN(TestForm)
#include "test_form.moc"
