// Any density table file: the load completes and keeps only rows of three or
// more fields, none repeating an earlier row's first three.
#include "refdata/denstable.h"

#include "fuzzinput.h"

#include <QSet>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built once: the constructor also reads the working directory's table.
    static DensTable table;
    const QString path = writeInputFile(data, size);
    table.rows.clear();
    table.load(path);

    QSet<QStringList> firstThree;
    for (const QStringList &row : table.rows) {
        FUZZ_CHECK(row.size() >= 3);
        const QStringList key = row.mid(0, 3);
        FUZZ_CHECK(!firstThree.contains(key));
        firstThree.insert(key);
    }
    return 0;
}
