// The window's title names the sample file and marks changes not yet saved;
// closing the window or opening another sample with changes asks first.
#include "document/samplefile.h"
#include "app/mainwindow.h"
#include "app/sampletitle.h"
#include "document/samplemodel.h"
#include "refdata/resources.h"

#include "modaldialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestSampleTitle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void untitledAtStart();
    void changesKnownUntitled();
    void openAndSaveNameTheFile();
    void badFileKeepsTheTitle();
    void closingAsks_data();
    void closingAsks();
    void openingAnotherAsks_data();
    void openingAnotherAsks();

private:
    void enter(const char *name, const QString &value)
    {
        QLineEdit *f = w->findChild<QLineEdit *>(name);
        QVERIFY2(f, name);
        f->setText(value);
        QTest::keyClick(f, Qt::Key_Return);
    }
    QString target() const { return w->sample().inputs().target; }
    bool modified() const { return w->findChild<SampleTitle *>()->isModified(); }
    QString write(const QString &name, const QByteArray &json)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(json) == json.size() ? f.fileName() : QString();
    }
    // The window shown and painted: nothing a first paint does is a change.
    void showAndPaint()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->grab();
        QTest::qWait(20);
    }

    const QString programTitle = QStringLiteral("X-ray absorption / Fluorescence simulation");
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
};

void TestSampleTitle::initTestCase()
{
    initNorvexResources();
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
}

void TestSampleTitle::init()
{
    w = std::make_unique<MainWindow>();
}

void TestSampleTitle::cleanup()
{
    stopWatchingDialogs();
    w.reset();
}

void TestSampleTitle::untitledAtStart()
{
    showAndPaint();
    QCOMPARE(w->windowTitle(), programTitle);
    QVERIFY(!modified());
    QVERIFY(!w->isWindowModified());
}

// Without a file the title stays the program's; the change is still known.
void TestSampleTitle::changesKnownUntitled()
{
    enter("SetCylDiam", QStringLiteral("7")); // the value it has: no change
    QVERIFY(!modified());
    enter("SetCylDiam", QStringLiteral("8"));
    QVERIFY(modified());
    QCOMPARE(w->windowTitle(), programTitle);
    QVERIFY(!w->isWindowModified());
    enter("SetCylDiam", QStringLiteral("7")); // undone
    QVERIFY(!modified());
}

void TestSampleTitle::openAndSaveNameTheFile()
{
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->saveSample(dir.filePath(QStringLiteral("first.norvex")));
    QCOMPARE(w->windowTitle(), QStringLiteral("first.norvex[*] - ") + programTitle);
    QVERIFY(!modified() && !w->isWindowModified());
    enter("SetTgtCmp", QStringLiteral("CuO"));
    QVERIFY(modified() && w->isWindowModified());
    w->saveSample(dir.filePath(QStringLiteral("first.norvex")));
    QVERIFY(!w->isWindowModified());

    // Opening is no change, nor is what the form and a first paint do after it.
    const QString other = write(QStringLiteral("other [*].norvex"),
                                "{\"target\": \"PbO\", \"edge\": \"LIII\", \"start_kev\": 12, \"end_kev\": 16,"
                                " \"target_density\": 9.5, \"mol_percent\": 20}");
    w->openSample(other);
    showAndPaint();
    QCOMPARE(w->windowTitle(), QStringLiteral("other [*][*].norvex[*] - ") + programTitle);
    QVERIFY(!modified() && !w->isWindowModified());
    enter("SetTgtWeight", QStringLiteral("20"));
    QVERIFY(w->isWindowModified());
}

void TestSampleTitle::badFileKeepsTheTitle()
{
    w->saveSample(dir.filePath(QStringLiteral("good.norvex")));
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    w->openSample(write(QStringLiteral("bad.norvex"), "{\"diameter_mm\": 0}"));
    QCOMPARE(w->windowTitle(), QStringLiteral("good.norvex[*] - ") + programTitle);
    QVERIFY(w->isWindowModified());
}

void TestSampleTitle::closingAsks_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("quit"); // File > Quit rather than the window's close
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("named"); // a name given in Save Sample
    QTest::addColumn<bool>("closes");
    QTest::newRow("no change") << false << false << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("Cancel") << true << false << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("Cancel on Quit") << true << true << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("Discard") << true << false << int(QMessageBox::Discard) << false << true;
    QTest::newRow("Save") << true << false << int(QMessageBox::Save) << true << true;
    QTest::newRow("Save, no name given") << true << false << int(QMessageBox::Save) << false << false;
}

void TestSampleTitle::closingAsks()
{
    QFETCH(bool, change);
    QFETCH(bool, quit);
    QFETCH(int, answer);
    QFETCH(bool, named);
    QFETCH(bool, closes);
    const QString saved = dir.filePath(QStringLiteral("closing.norvex"));
    QFile::remove(saved);
    QSettings settings(QStringLiteral("Norvex"), QStringLiteral("Norvex"));
    settings.remove(QStringLiteral("window"));
    showAndPaint();
    if (change)
        enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    bool asked = false;
    const QPointer<QTimer> watch = whenShown([&](QMessageBox *box) {
        asked = box->objectName() == QLatin1String("UnsavedChangesQuestion");
        if (answer == QMessageBox::Save)
            whenShown([&](QFileDialog *d) {
                typeFileName(d, dir.path(), QStringLiteral("closing"));
                QMetaObject::invokeMethod(d, named ? "accept" : "reject");
            });
        box->button(answer == QMessageBox::NoButton ? QMessageBox::Cancel : QMessageBox::StandardButton(answer))
            ->click();
    });
    if (quit)
        w->findChild<QAction *>("action_Quit")->trigger();
    else
        QCOMPARE(w->close(), closes);
    delete watch;
    QCOMPARE(asked, change);
    QCOMPARE(w->isVisible(), !closes);
    // The question comes first: a refused close keeps no geometry either.
    QCOMPARE(settings.contains(QStringLiteral("window/geometry")), closes);
    QCOMPARE(QFile::exists(saved), named);
    if (named) {
        SampleInputs in;
        QString error;
        QVERIFY(readSampleFile(saved, in, error));
        QCOMPARE(in.target, QStringLiteral("Fe2O3"));
    }
}

void TestSampleTitle::openingAnotherAsks_data()
{
    QTest::addColumn<bool>("recent"); // from Recent Samples rather than Open Sample
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Open Sample, Cancel") << false << int(QMessageBox::Cancel) << false;
    QTest::newRow("Open Sample, Discard") << false << int(QMessageBox::Discard) << true;
    QTest::newRow("recent, Cancel") << true << int(QMessageBox::Cancel) << false;
    QTest::newRow("recent, Discard") << true << int(QMessageBox::Discard) << true;
    QTest::newRow("recent, Save") << true << int(QMessageBox::Save) << true;
}

void TestSampleTitle::openingAnotherAsks()
{
    QFETCH(bool, recent);
    QFETCH(int, answer);
    QFETCH(bool, opens);
    const QString other = write(QStringLiteral("another.norvex"), "{\"target\": \"CuO\"}");
    w->openSample(other); // now first of the recent samples
    enter("SetTgtCmp", QStringLiteral("Fe2O3"));
    const QString kept = dir.filePath(QStringLiteral("kept.norvex"));
    QFile::remove(kept);

    bool asked = false, named = false;
    whenShown([&](QMessageBox *box) {
        asked = true;
        // Save Sample's dialog; Open Sample's comes after the question
        // (a recent sample opens without one).
        if (answer == QMessageBox::Save || (answer != QMessageBox::Cancel && !recent))
            whenShown([&](QFileDialog *d) {
                named = d->acceptMode() == QFileDialog::AcceptSave;
                typeFileName(d, dir.path(), named ? QStringLiteral("kept") : other);
                QMetaObject::invokeMethod(d, "accept");
            });
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    QAction *open = recent ? w->findChild<QMenu *>("menuRecent_Samples")->actions().value(0)
                           : w->findChild<QAction *>("actionOpen_Sample");
    QVERIFY(open);
    open->trigger();
    QVERIFY(asked);
    QCOMPARE(target(), opens ? QStringLiteral("CuO") : QStringLiteral("Fe2O3"));
    QCOMPARE(named, answer == QMessageBox::Save);
    QCOMPARE(QFile::exists(kept), answer == QMessageBox::Save);
    QCOMPARE(w->windowTitle(), QStringLiteral("another.norvex[*] - ") + programTitle);
    QCOMPARE(w->isWindowModified(), !opens);
}

QTEST_MAIN(TestSampleTitle)
#include "test_sampletitle.moc"
