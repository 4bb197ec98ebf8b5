// Writes a program's man page from its own --help and --version, so that the
// page cannot say other than the program:
//   norvex_manpage PROGRAM OUTPUT.1 [SEE-ALSO-PAGE...]
// The help follows one layout: "Usage: ..." then a one-line summary; a line
// ending in ":" after a blank line heads a section; a line indented by two
// spaces is an item, its tag ending at the first run of two spaces, and more
// deeply indented lines continue its text; any other line is running text.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

// `text` as roff input: backslashes and hyphens escaped (options stay
// copyable), no line read as a request.
QString escaped(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    s.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (s.startsWith(QLatin1Char('.')) || s.startsWith(QLatin1Char('\'')))
        s.prepend(QStringLiteral("\\&"));
    return s;
}

// An item's tag: options and the program in bold, placeholders in italics.
QString tag(const QString &text, const QString &program)
{
    static const QRegularExpression placeholder(QStringLiteral("^[A-Z][A-Z0-9.:]*$"));
    QStringList words;
    for (const QString &word : text.split(QLatin1Char(' '))) {
        QString core = word, tail;
        if (core.endsWith(QLatin1Char(','))) {
            core.chop(1);
            tail = QStringLiteral(",");
        }
        if (core.startsWith(QLatin1Char('-')) || core == program)
            words << QStringLiteral("\\fB%1\\fR%2").arg(escaped(core), tail);
        else if (placeholder.match(core).hasMatch())
            words << QStringLiteral("\\fI%1\\fR%2").arg(escaped(core), tail);
        else
            words << escaped(word);
    }
    return words.join(QLatin1Char(' '));
}

int indentOf(const QString &line)
{
    int i = 0;
    while (i < line.size() && line[i] == QLatin1Char(' '))
        ++i;
    return i;
}

QString manPage(const QString &program, const QString &version, const QStringList &help,
                const QStringList &seeAlso)
{
    QString out;
    QTextStream roff(&out);
    const QString usage = help.value(0);
    const QString summary = help.value(1);
    roff << ".TH " << program.toUpper() << " 1 \"\" \"Norvex " << version << "\" \"User Commands\"\n";
    roff << ".nh\n"; // options and file names are not to be hyphenated
    const QString what = summary.endsWith(QLatin1Char('.')) ? summary.chopped(1) : summary;
    roff << ".SH NAME\n" << escaped(program) << " \\- " << escaped(what) << '\n';
    roff << ".SH SYNOPSIS\n" << tag(usage.mid(usage.indexOf(QLatin1Char(' ')) + 1), program) << '\n';
    roff << ".SH DESCRIPTION\n" << escaped(summary) << '\n';

    bool afterBlank = false;
    bool inText = true; // the summary's paragraph is open
    for (int i = 2; i < help.size(); ++i) {
        const QString &line = help[i];
        const int indent = indentOf(line);
        if (line.trimmed().isEmpty()) {
            afterBlank = true;
            inText = false;
            continue;
        }
        if (indent == 0 && afterBlank && line.endsWith(QLatin1Char(':'))) {
            roff << ".SH " << escaped(line.chopped(1).toUpper()) << '\n';
            inText = false;
        } else if (indent == 2) {
            const QString body = line.mid(2);
            const int gap = body.indexOf(QStringLiteral("  "));
            roff << ".TP\n" << tag(gap < 0 ? body : body.left(gap), program) << '\n';
            if (gap >= 0)
                roff << escaped(body.mid(gap).trimmed()) << '\n';
            while (i + 1 < help.size() && indentOf(help[i + 1]) > 2 && !help[i + 1].trimmed().isEmpty())
                roff << escaped(help[++i].trimmed()) << '\n';
            inText = false;
        } else {
            if (!inText)
                roff << ".PP\n";
            roff << escaped(line.trimmed()) << '\n';
            inText = true;
        }
        afterBlank = false;
    }
    if (!seeAlso.isEmpty()) {
        QStringList pages;
        for (const QString &page : seeAlso)
            pages << QStringLiteral("\\fB%1\\fR(1)").arg(escaped(page));
        roff << ".SH SEE ALSO\n" << pages.join(QStringLiteral(", ")) << '\n';
    }
    roff.flush();
    return out;
}

bool run(const QString &program, const QString &option, QString &output)
{
    QProcess p;
    p.start(program, {option});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "norvex_manpage: %s %s failed\n", qPrintable(program), qPrintable(option));
        return false;
    }
    output = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: norvex_manpage PROGRAM OUTPUT.1 [SEE-ALSO-PAGE...]\n");
        return 2;
    }
    QString help, version;
    if (!run(args[0], QStringLiteral("--help"), help) || !run(args[0], QStringLiteral("--version"), version))
        return 1;
    const QString program = QFileInfo(args[0]).fileName();
    const QStringList lines = help.split(QLatin1Char('\n'));
    // "norvex-calc 0.9.0" on the first line of --version.
    const QStringList first = version.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
    if (!lines.value(0).startsWith(QStringLiteral("Usage: ")) || first.size() != 2 || first[0] != program) {
        std::fprintf(stderr, "norvex_manpage: %s does not give its usage and version as expected\n",
                     qPrintable(program));
        return 1;
    }
    QFile out(args[1]);
    const QByteArray page = manPage(program, first[1], lines, args.mid(2)).toUtf8();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page) != page.size() || !out.flush()) {
        std::fprintf(stderr, "norvex_manpage: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
