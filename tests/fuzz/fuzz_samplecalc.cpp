// A sample file and norvex-calc's options, as a user may give them: the
// command ends with status 0 or 2, complains exactly when it fails, and
// writes JSON without a number that is not one; a file the reader accepts
// saves and reads back to the same bytes.
// Input: FILE [NUL WORD]... ; FILE is the sample file's content, each WORD
// one argument after it.
#include "absorption/formula.h"
#include "document/samplefile.h"
#include "calc/calccommand.h"
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"

#include "fuzzinput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// Each typed option computes the sample again, secondary fluorescence
// included, whose cost grows with the square of the number of lines: under
// the sanitizers one sample takes up to 2 s with 24 elements each in target
// and binder, 9 s with every element in both. Bounded so that an input stays
// well within the timeout; long formulas are fuzz_formula's.
constexpr int kMaxWords = 8;
constexpr size_t kMaxElements = 12; // in each formula

const XrayDatabase &shippedDatabase()
{
    static XrayDatabase db;
    static const bool loaded = [] {
        db.load(); // exits the program when the compiled-in table is missing
        return true;
    }();
    FUZZ_CHECK(loaded && db.elementsBySymbol.count(QStringLiteral("Fe")) == 1);
    return db;
}


// Qt's writer already turns inf and nan into null; this holds whatever
// writes the JSON to that.
void checkFinite(const QJsonValue &v)
{
    if (v.isDouble()) {
        FUZZ_CHECK(std::isfinite(v.toDouble()));
    } else if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            checkFinite(e);
    } else if (v.isObject()) {
        for (const QJsonValue &e : v.toObject())
            checkFinite(e);
    }
}

// What the reader accepts is a sample the writer saves, and the saved file
// is a fixed point: read and saved again, it is the same bytes. `in` is
// what the file holds, or the defaults.
void checkFile(const QByteArray &content, SampleInputs &in)
{
    QString error;
    if (!parseSample(content, in, error)) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    FUZZ_CHECK(sampleSaveProblem(in).isEmpty());
    const QByteArray json1 = sampleToJson(in);
    SampleInputs again;
    FUZZ_CHECK(parseSample(json1, again, error));
    FUZZ_CHECK(sampleToJson(again) == json1);
}

bool fewElements(const QString &formula)
{
    return parseFormula(formula, shippedDatabase()).terms.size() <= kMaxElements;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initNorvexResources();
    silenceQtMessages();
    shippedDatabase();
    fuzzWorkDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayList parts =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)).split('\0');
    const QByteArray content = parts[0];
    SampleInputs fromFile;
    checkFile(content, fromFile);

    // Files are never written (--scan, --data and their names go) nor the
    // usage or version shown instead of the samples (--help, -h, --version).
    QStringList words;
    for (int i = 1; i < parts.size() && words.size() < kMaxWords; ++i) {
        const QString word = QString::fromUtf8(parts[i]);
        if (word == QLatin1String("--scan") || word == QLatin1String("--data")) {
            ++i;
            continue;
        }
        if (word == QLatin1String("--help") || word == QLatin1String("-h") || word == QLatin1String("--version"))
            continue;
        words << word;
    }
    QStringList formulas{fromFile.target, fromFile.binder};
    for (int i = 0; i + 1 < words.size(); ++i)
        if (words[i] == QLatin1String("--target") || words[i] == QLatin1String("--binder"))
            formulas << words[i + 1];
    if (!std::all_of(formulas.cbegin(), formulas.cend(), fewElements))
        return 0;

    QStringList args{writeInputFile(data, size_t(content.size()))};
    args << words;
    // --json twice: a last option without its value takes the first as one.
    args << QStringLiteral("--json") << QStringLiteral("--json") << QStringLiteral("--lines");

    QString outText, errText;
    int status = 0;
    {
        QTextStream out(&outText);
        QTextStream err(&errText);
        const QString caller = QDir::currentPath();
        FUZZ_CHECK(QDir::setCurrent(fuzzWorkDir().path()));
        status = runCalcCommand(args, shippedDatabase(), out, err);
        FUZZ_CHECK(QDir::setCurrent(caller));
    }
    FUZZ_CHECK(status == 0 || status == 2);
    FUZZ_CHECK(errText.isEmpty() == (status == 0));

    // A usage fault (an unknown option, a refused value, options that undo
    // each other) stops the run before any result: nothing on stdout.
    if (outText.isEmpty()) {
        FUZZ_CHECK(status == 2);
        return 0;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(outText.toUtf8(), &parseError);
    FUZZ_CHECK(parseError.error == QJsonParseError::NoError && doc.isArray());
    const QJsonArray samples = doc.array();
    FUZZ_CHECK(!samples.isEmpty()); // at least the file's sample
    checkFinite(samples);
    // A sample that names a fault makes the whole command fail.
    if (status == 0)
        for (const QJsonValue &s : samples)
            FUZZ_CHECK(s.toObject().value(QLatin1String("errors")).toArray().isEmpty());
    return 0;
}
