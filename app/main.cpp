#include "app/display.h"
#include "app/language.h"
#include "app/mainwindow.h"
#include "app/programinfo.h"
#include "refdata/resources.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    initNorvexResources();
    // Answered before anything needs a display.
    if (const std::optional<int> status = answerWindowInfoOption(argc, argv))
        return *status;
    if (!displayAvailable(argc, argv)) {
        std::fputs(kNoDisplayMessage, stderr);
        return 2;
    }
    // Before the application object, so that every widget gets this style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    const bool japanese = japaneseWanted(argc, argv);

    QApplication app(argc, argv);
    // The per-user density table lives under these names, shared with norvex-calc.
    QCoreApplication::setOrganizationName(QStringLiteral("Norvex"));
    QCoreApplication::setApplicationName(QStringLiteral("Norvex"));
    QTranslator translator;
    if (japanese) {
        // A missing catalogue is not an error: the interface stays English.
        translator.load(QStringLiteral(":Norvex_ja_JP"), QCoreApplication::applicationDirPath());
        app.installTranslator(&translator);
    }

    // Lives until the process ends; closing the last window ends the loop.
    auto *window = new MainWindow;
    window->show();
    return app.exec();
}
