// "Save Spectrum": the header as the sample document words the sample, 2000 data lines,
// and an earlier file kept safe when nothing can be written.
#include "app/mainwindow.h"
#include "app/plotmenu.h"
#include "refdata/resources.h"
#include "refdata/savefile.h"

#include "filesizelimit.h"
#include "modaldialogs.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStatusBar>
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <cerrno>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void headerAndData();
    void throughTheDialog_data();
    void throughTheDialog();
    void thicknessUnitInHeader();
    void invalidTargetStillWrites();
    void unusableRangeKeepsEarlierFile();
    void unwritablePathSaysSo();
    void failedWriteKeepsEarlierFile_data();
    void failedWriteKeepsEarlierFile();
    void inPlaceWriteReplacesAll_data();
    void inPlaceWriteReplacesAll();
    void readOnlyFolderWrittenInPlace();
    void causesNamed_data();
    void causesNamed();
    void fluorescenceColumnIsFresh();
    void plotImages_data();
    void plotImages();
    void plotImageThroughTheDialog_data();
    void plotImageThroughTheDialog();
    void dataCsv();

private:
    void enter(const char *name, const QString &value)
    {
        QLineEdit *f = w->findChild<QLineEdit *>(name);
        f->setText(value);
        QTest::keyClick(f, Qt::Key_Return);
    }
    void save(const QString &path) { QMetaObject::invokeMethod(w.get(), "SaveSpectrum", Q_ARG(QString, path)); }
    QList<QByteArray> lines(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> out = f.readAll().split('\n');
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    QString status() const { return w->statusBar()->currentMessage(); }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
};

void TestExport::initTestCase()
{
    initNorvexResources();
    QDir::setCurrent(dir.path());
}

void TestExport::init()
{
    w = std::make_unique<MainWindow>();
}

void TestExport::cleanup()
{
    SaveFile::writeInPlaceForTests(false);
    stopWatchingDialogs();
    w.reset();
}

void TestExport::headerAndData()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    enter("SetTgtDens", QStringLiteral("1"));
    const QString path = dir.filePath(QStringLiteral("fe.dat"));
    save(path);
    const QList<QByteArray> l = lines(path);
    QCOMPARE(l.size(), 31 + 2000);
    const QByteArray expected[] = {
        "#", "###########################", "#", "# Tablet Diameter      : 7", "# -",
        "# Target               : Fe2O3", "# Extended Target Cmp. : Fe2 O3 ",
        "# Target Weight        : 38.5 [mg]", "# Binder               : BN",
        "# Extended Binder Cmp. : B1 N1 ", "# Binder Weight        : 0 [mg]", "# -",
        "# Total Weight         : 38.5 [mg]", "# ---", "# Target Density       : 1 [g/cm3]",
        "# Binder Density       : 2.2 [g/cm3]", "# -", "# Tablet Thickness     : 1 [mm]", "# ---",
        "# Mol %                : 100", "# Weight %             : 100", "# ---------",
        "# ---------", "# Calculate Point      : 7.1120 [keV]", "# ---"};
    for (int i = 0; i < 25; ++i)
        QCOMPARE(l[i], expected[i]);
    // The results as the export's own scan left them.
    const double e = w->calculationPoint();
    QCOMPARE(l[25], "# dut                  : "
                        + QByteArray::number(w->sampleMuT(e + 0.0001) - w->sampleMuT(e - 0.0001), 'g', 3));
    QVERIFY(l[26].startsWith("# mu(+)t               : "));
    QVERIFY(l[27].startsWith("# Transmission         : "));
    QCOMPARE(l[30], QByteArray("#"));

    QCOMPARE(l[31], "5\t" + QByteArray::number(w->sampleMuT(5), 'g', 6) + "\t0");
    QVERIFY(l.last().startsWith("20\t"));
    const QList<QByteArray> second = l[32].split('\t');
    QCOMPARE(second[0], QByteArray::number(5 + 15.0 / 1999, 'g', 6));
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains('\r'));
    QCOMPARE(status(), QStringLiteral("Saved %1").arg(path));
}

void TestExport::throughTheDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("spectrum suffix") << "dialog.txt" << "dialog.txt";
    QTest::newRow("no suffix") << "dialog" << "dialog.txt";
    QTest::newRow("own suffix kept") << "dialog.dat" << "dialog.dat";
}

// "Save Spectrum" asks in a modal dialog that lists spectra, not the density
// table beside them, and gives a bare name the spectrum suffix.
void TestExport::throughTheDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    QFile densities(dir.filePath(QStringLiteral("Dens.dat"))); // in the folder the dialog opens in
    QVERIFY(densities.open(QIODevice::Append));
    QStringList filters;
    QString suffix;
    bool modal = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    whenShown([&](QFileDialog *d) {
        filters = d->nameFilters();
        suffix = d->defaultSuffix();
        mode = d->acceptMode();
        modal = QApplication::activeModalWidget() == d;
        typeFileName(d, dir.path(), typed);
        QMetaObject::invokeMethod(d, "accept");
    });
    QAction *action = w->findChild<QAction *>("actionSave_Spectrum");
    action->trigger();
    QCOMPARE(filters, QStringList{QStringLiteral("Spectra (*.txt)")});
    QCOMPARE(suffix, QStringLiteral("txt"));
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QVERIFY(modal);
    // The files the dialog lists are those its filters match.
    QStringList patterns;
    const QRegularExpression inBrackets(QStringLiteral("\\(([^)]*)\\)"));
    for (const QString &f : filters)
        patterns += inBrackets.match(f).captured(1).split(QLatin1Char(' '));
    QVERIFY(QDir::match(patterns, QStringLiteral("spectrum.txt")));
    QVERIFY(!QDir::match(patterns, QStringLiteral("Dens.dat")));
    const QString path = dir.filePath(saved);
    QCOMPARE(lines(path).size(), 2031);
    QCOMPARE(status(), QStringLiteral("Saved %1").arg(path));

    // Cancelling writes nothing.
    QFile::remove(path);
    whenShown([&](QFileDialog *d) {
        typeFileName(d, dir.path(), typed);
        QMetaObject::invokeMethod(d, "reject");
    });
    action->trigger();
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(dir.filePath(typed)));
}

void TestExport::thicknessUnitInHeader()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->findChild<QComboBox *>("ThickUnit")->setCurrentIndex(2);
    enter("SampleThickness", QStringLiteral("250"));
    const QString path = dir.filePath(QStringLiteral("um.dat"));
    save(path);
    QCOMPARE(lines(path).at(17), QByteArray("# Tablet Thickness     : 250 [um]"));
}

void TestExport::invalidTargetStillWrites()
{
    const QString path = dir.filePath(QStringLiteral("empty-target.dat"));
    save(path);
    const QList<QByteArray> l = lines(path);
    QCOMPARE(l.size(), 2031);
    QCOMPARE(l[31], QByteArray("5\t0\t0"));
    QCOMPARE(l[6], QByteArray("# Extended Target Cmp. : "));
}

void TestExport::unusableRangeKeepsEarlierFile()
{
    const QString path = dir.filePath(QStringLiteral("keep.dat"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier results\n");
    }
    // Typed, an empty range is refused; a file may still hold one.
    const QString sample = dir.filePath(QStringLiteral("empty-range.norvex"));
    {
        QFile f(sample);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"target\": \"Fe2O3\", \"start_kev\": 7, \"end_kev\": 7}");
    }
    w->openSample(sample);
    save(path);
    QCOMPARE(lines(path), QList<QByteArray>{"earlier results"});
    QCOMPARE(status(), QStringLiteral("Nothing saved: the energy range is empty"));
}

void TestExport::unwritablePathSaysSo()
{
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x.dat"));
    save(path);
    QVERIFY(!QFile::exists(path));
    QVERIFY2(status().startsWith(QStringLiteral("Cannot write %1: ").arg(path)), qPrintable(status()));
    QVERIFY(!status().contains('\n'));
}

void TestExport::failedWriteKeepsEarlierFile_data()
{
    QTest::addColumn<QString>("name");
    // Written over where it is, as in a folder the user cannot write to.
    QTest::addColumn<bool>("inPlace");
    const std::pair<const char *, const char *> saves[] = {{"Save Spectrum", "spectrum.dat"},
                                                           {"Save Sample", "sample.norvex"},
                                                           {"Export Data", "data.csv"},
                                                           {"Save Plot Image", "plot.png"}};
    for (const auto &[action, name] : saves) {
        QTest::newRow(action) << name << false;
        QTest::addRow("%s in place", action) << name << true;
    }
}

// Every save path: a write that fails midway, as on a full disk, keeps the
// earlier file and the message names the cause instead of "Unknown error".
void TestExport::failedWriteKeepsEarlierFile()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file size limit");
#else
    QFETCH(QString, name);
    QFETCH(bool, inPlace);
    SaveFile::writeInPlaceForTests(inPlace);
    const QString path = dir.filePath(name);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier results\n");
    }
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    {
        FileSizeLimit full(100);
        QVERIFY(full.ok);
        if (name.endsWith(QLatin1String(".png")))
            w->findChild<PlotMenu *>()->saveImage(path, QSize(1600, 1000));
        else
            QMetaObject::invokeMethod(w.get(),
                                      name.endsWith(QLatin1String(".dat"))     ? "SaveSpectrum"
                                      : name.endsWith(QLatin1String(".csv")) ? "exportData"
                                                                               : "saveSample",
                                      Q_ARG(QString, path));
    }
    QCOMPARE(lines(path), QList<QByteArray>{"earlier results"});
    const QString why = qt_error_string(EFBIG);
    QCOMPARE(status(), QStringLiteral("Cannot write %1: %2").arg(path, inPlace ? why + "; the earlier file was kept" : why));
    QCOMPARE(QDir(dir.path()).entryList({name + QStringLiteral("*")}, QDir::Files), QStringList{name});
#endif
}

void TestExport::inPlaceWriteReplacesAll_data()
{
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("shorter") << QByteArray(5000, 'x') << QByteArray("new\n");
    QTest::newRow("longer") << QByteArray("old\n") << QByteArray(70000, 'y');
    QTest::newRow("empty") << QByteArray("old\n") << QByteArray();
}

// Written over in place, the file holds the new content and nothing of the old.
void TestExport::inPlaceWriteReplacesAll()
{
#ifndef Q_OS_UNIX
    QSKIP("written in place on Unix only");
#else
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, content);
    const QString path = dir.filePath(QStringLiteral("in-place.dat"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    const auto inode = [&path] {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    SaveFile::writeInPlaceForTests(true);
    QString error;
    QVERIFY2(saveText(path, [&](QTextStream &out) { out << QString::fromLatin1(content); }, error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
    QCOMPARE(inode(), before); // the same file, not a new one
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("in-place*")}, QDir::Files), QStringList{"in-place.dat"});
#endif
}

// A writable file in a folder the user cannot write to is saved all the
// same, and kept whole when the disk fills up under the write.
void TestExport::readOnlyFolderWrittenInPlace()
{
#ifndef Q_OS_UNIX
    QSKIP("written in place on Unix only");
#else
    if (::geteuid() == 0)
        QSKIP("root writes into any folder");
    const QString folder = dir.filePath(QStringLiteral("read-only"));
    const QString path = folder + QStringLiteral("/old.dat");
    QVERIFY(QDir().mkpath(folder));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'o'));
    }
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const auto content = [&](QTextStream &out) { out << QString(40000, QLatin1Char('n')); };
    QString error;
    {
        FileSizeLimit full(32768);
        QVERIFY(full.ok);
        QVERIFY(!saveText(path, content, error));
    }
    QCOMPARE(error, qt_error_string(EFBIG) + QStringLiteral("; the earlier file was kept"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray(20000, 'o'));
    f.close();
    QVERIFY2(saveText(path, content, error), qPrintable(error));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray(40000, 'n'));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.dat"});
#endif
}

void TestExport::causesNamed_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");

    const QString full = QStringLiteral("the disk is full");
    const QString fullJa = QStringLiteral("ディスクがいっぱいです");
    const QString denied = QStringLiteral("permission denied");
    const QString deniedJa = QStringLiteral("アクセス権がありません");
    QTest::newRow("ENOSPC") << ENOSPC << full << fullJa;
#ifdef EDQUOT
    QTest::newRow("EDQUOT") << EDQUOT << "your disk quota is used up"
                            << QStringLiteral("ディスクの使用量が割り当ての上限に達しました");
#endif
    QTest::newRow("EACCES") << EACCES << denied << deniedJa;
    QTest::newRow("EPERM") << EPERM << denied << deniedJa;
    QTest::newRow("EROFS") << EROFS << "the file system is read-only"
                           << QStringLiteral("ファイルシステムが読み取り専用です");
    QTest::newRow("other") << EIO << "system text" << "system text";
}

// What a failed save tells the user, in both languages.
void TestExport::causesNamed()
{
    QFETCH(int, err);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    const QString other = QStringLiteral("system text");
    QCOMPARE(fileErrorText(err, other), english);
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    qApp->installTranslator(&ja);
    const QString translated = fileErrorText(err, other);
    qApp->removeTranslator(&ja);
    QCOMPARE(translated, japanese);
}

// The third column of a file, as numbers.
static QVector<double> column3(const QList<QByteArray> &lines)
{
    QVector<double> v;
    for (const QByteArray &l : lines)
        if (!l.startsWith('#'))
            v << l.split('\t').value(2).toDouble();
    return v;
}

void TestExport::fluorescenceColumnIsFresh()
{
    // Defaults: Table 2 shown, Table 1 not; the column is Table 1 all the same.
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    QVERIFY(!w->findChild<QAbstractButton *>("SelTable1")->isChecked());
    w->findChild<QWidget *>("GView1")->grab(); // a paint over 5 to 20 keV
    enter("StartE0", QStringLiteral("6"));
    enter("EndE0", QStringLiteral("7.5"));
    const QString path = dir.filePath(QStringLiteral("fresh.dat"));
    save(path);
    const QVector<double> saved = column3(lines(path));
    QCOMPARE(saved.size(), 2000);
    QVERIFY(*std::max_element(saved.begin(), saved.end()) > 0);

    // The same as a window that never showed another range.
    MainWindow other;
    auto set = [&other](const char *name, const QString &value) {
        QLineEdit *f = other.findChild<QLineEdit *>(name);
        f->setText(value);
        QTest::keyClick(f, Qt::Key_Return);
    };
    set("SetTgtCmp", QStringLiteral("Fe2O3"));
    set("StartE0", QStringLiteral("6"));
    set("EndE0", QStringLiteral("7.5"));
    const QString otherPath = dir.filePath(QStringLiteral("other.dat"));
    QMetaObject::invokeMethod(&other, "SaveSpectrum", Q_ARG(QString, otherPath));
    QCOMPARE(column3(lines(otherPath)), saved);
}

void TestExport::plotImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << "plot.png";
    QTest::newRow("SVG") << "plot.svg";
    QTest::newRow("PDF") << "plot.pdf";
}

void TestExport::plotImages()
{
    QFETCH(QString, name);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    const QString path = dir.filePath(name);
    PlotMenu *menu = w->findChild<PlotMenu *>();
    QVERIFY(menu);
    menu->saveImage(path, QSize(1600, 1000));
    QCOMPARE(status(), QStringLiteral("Saved %1").arg(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.size() > 1000);
    if (name.endsWith(QLatin1String(".png"))) {
        const QImage img = QImage::fromData(bytes, "PNG");
        QCOMPARE(img.size(), QSize(1600, 1000));
        int red = 0; // the curve, as on the screen
        for (int x = 0; x < img.width(); x += 2)
            for (int y = 0; y < img.height(); ++y)
                red += img.pixelColor(x, y) == QColor(255, 0, 0);
        QVERIFY(red > 500);
    } else if (name.endsWith(QLatin1String(".svg"))) {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(bytes.contains("<svg"));
        QVERIFY(bytes.contains("Energy [keV]"));
    } else {
        QVERIFY(bytes.startsWith("%PDF"));
    }

    // Edit > "Copy Plot": the same picture at the plot's size.
    QWidget *plot = w->findChild<QWidget *>("GView1");
    plot->resize(640, 400);
    w->findChild<QAction *>("actionCopy_Plot")->trigger();
    const QImage copied = QApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(640, 400));
    QCOMPARE(copied.pixelColor(0, 0), QColor(Qt::white));

    // An unknown type writes nothing and says so.
    const QString bad = dir.filePath(QStringLiteral("plot.bmpx"));
    menu->saveImage(bad);
    QVERIFY(!QFile::exists(bad));
    QVERIFY(status().startsWith(QStringLiteral("Cannot write %1: ").arg(bad)));
}

void TestExport::plotImageThroughTheDialog_data()
{
    QTest::addColumn<bool>("earlier"); // a file of that name is there
    QTest::addColumn<int>("replace");  // the answer to the question
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("new name") << false << int(QMessageBox::NoButton) << QStringList{"size"};
    QTest::newRow("replaced") << true << int(QMessageBox::Yes) << QStringList{"replace", "size"};
    QTest::newRow("kept") << true << int(QMessageBox::No) << QStringList{"replace"};
}

// A name without a suffix is saved as PNG; the image size is asked once the
// name is settled (the replace question answered), and the save works.
void TestExport::plotImageThroughTheDialog()
{
    QFETCH(bool, earlier);
    QFETCH(int, replace);
    QFETCH(QStringList, asked);
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    const QString png = dir.filePath(QStringLiteral("named.png"));
    QFile::remove(png);
    if (earlier) {
        QFile f(png);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier picture\n");
    }
    QStringList questions;
    bool sizeWhileNaming = false;
    // Any size question is answered, expected or not, so that none can hang the test.
    const QPointer<QTimer> sizeWatch = whenShown([&](QInputDialog *size) {
        questions << QStringLiteral("size");
        for (QWidget *top : QApplication::topLevelWidgets())
            sizeWhileNaming |= top->isVisible() && (qobject_cast<QFileDialog *>(top) || qobject_cast<QMessageBox *>(top));
        size->setTextValue(size->comboBoxItems().value(1)); // 1600 x 1000
        size->accept();
    });
    whenShown([&](QFileDialog *d) {
        typeFileName(d, dir.path(), QStringLiteral("named"));
        if (earlier)
            whenShown([&](QMessageBox *box) {
                questions << QStringLiteral("replace");
                box->button(QMessageBox::StandardButton(replace))->click();
            });
        QMetaObject::invokeMethod(d, "accept");
    });
    w->findChild<QAction *>("actionSave_Plot_Image")->trigger();
    delete sizeWatch;
    QCOMPARE(questions, asked);
    QVERIFY(!sizeWhileNaming);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("named"))));
    QFile f(png);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (asked.contains(QStringLiteral("size"))) {
        QCOMPARE(QImage::fromData(bytes, "PNG").size(), PlotMenu::kFigureSize);
        QCOMPARE(status(), QStringLiteral("Saved %1").arg(png));
    } else {
        QCOMPARE(bytes, QByteArray("earlier picture\n"));
    }
}

void TestExport::dataCsv()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    QMetaObject::invokeMethod(w.get(), "exportData", Q_ARG(QString, path));
    QCOMPARE(status(), QStringLiteral("Saved %1").arg(path));
    const QList<QByteArray> l = lines(path);
    int settings = 0;
    while (settings < l.size() && l[settings].startsWith('#'))
        ++settings;
    QVERIFY(l.mid(0, settings).contains("# Target               : Fe2O3"));
    QVERIFY(l.mid(0, settings).contains("# Excitation Energy    : 10 [keV]"));
    QCOMPARE(l.size(), settings + 1 + 2000);
    const QList<QByteArray> names = l[settings].split(',');
    QCOMPARE(names.mid(0, 4), (QList<QByteArray>{"Energy [keV]", "mu t", "Table 1 [counts/channel/s]",
                                                 "Table 2 total [counts/channel/s]"}));
    // One column per element of Table 2: Fe and O here; then scatter and escape.
    QVERIFY(names.contains("Table 2 Fe [counts/channel/s]"));
    QCOMPARE(names.mid(names.size() - 2), (QList<QByteArray>{"Table 2 scatter [counts/channel/s]",
                                                            "Table 2 escape [counts/channel/s]"}));
    QVERIFY(l.mid(0, settings).contains("# Detector             : Si, 0.45 [mm], Be window 12.5 [um]"));
    for (int i = settings + 1; i < l.size(); ++i)
        QCOMPARE(l[i].split(',').size(), names.size());
    QCOMPARE(l[settings + 1].split(',').value(0), QByteArray("5"));
    // Table 1 is there though only Table 2 is shown.
    double table1 = 0;
    for (int i = settings + 1; i < l.size(); ++i)
        table1 = std::max(table1, l[i].split(',').value(2).toDouble());
    QVERIFY(table1 > 0);

    // Zoomed in to a few eV, every row still has its own energy.
    enter("StartE0", QStringLiteral("7.1"));
    enter("EndE0", QStringLiteral("7.102"));
    QMetaObject::invokeMethod(w.get(), "exportData", Q_ARG(QString, path));
    const QList<QByteArray> narrow = lines(path);
    QSet<QByteArray> energies;
    for (int i = settings + 1; i < narrow.size(); ++i)
        energies.insert(narrow[i].split(',').value(0));
    QCOMPARE(energies.size(), 2000);
}

QTEST_MAIN(TestExport)
#include "test_export.moc"
