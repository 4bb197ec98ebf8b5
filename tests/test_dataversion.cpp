// The xraylib release recorded beside the reference data is the one the
// generator was built against: regenerating gives the committed file.
#include "tools/versiongen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestDataVersion : public QObject {
    Q_OBJECT
private slots:
    void generatorReproducesCommittedFile();
};

void TestDataVersion::generatorReproducesCommittedFile()
{
    QTemporaryDir dir;
    QVERIFY(refgen::writeDataVersion(dir.path().toStdString()));
    QFile fresh(dir.filePath(QStringLiteral("DataVersion.txt")));
    QFile committed(QStringLiteral(NORVEX_RESOURCES "/DataVersion.txt"));
    QVERIFY(fresh.open(QIODevice::ReadOnly));
    QVERIFY(committed.open(QIODevice::ReadOnly));
    QVERIFY2(fresh.readAll() == committed.readAll(),
             "DataVersion.txt differs from the generator's output; rebuild the data with norvex_gen_refdata");
}

QTEST_MAIN(TestDataVersion)
#include "test_dataversion.moc"
