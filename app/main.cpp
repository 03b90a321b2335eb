/*
 * Pins the local zone before Qt starts, installs the catalogues before the window exists, then
 * runs the event loop.
 */
#include "ucatalogues.h"
#include "uhelvane.h"
#include "ulocalzone.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    ULocalZone::pin();
    QApplication application(argc, argv);

    const UCatalogues catalogues;

    UHelvane window;
    if (!window.isSecondaryInstance())
        window.show();
    return application.exec();
}
