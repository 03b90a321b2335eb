#include "uhelvane.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);

    // Chinese whatever the system language; a catalogue that fails to load
    // leaves its texts in English.
    QTranslator programCatalogue;
    programCatalogue.load(QStringLiteral("zv_zh_CN"), QStringLiteral(":/translations/"));
    application.installTranslator(&programCatalogue);
    QTranslator qtCatalogue;
    qtCatalogue.load(QStringLiteral("qt_zh_CN"), QStringLiteral(":/translations/"));
    application.installTranslator(&qtCatalogue);

    UHelvane window;
    if (!window.isSecondaryInstance())
        window.show();
    return application.exec();
}
