#include "ucatalogues.h"
#include "uhelvane.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);

    const UCatalogues catalogues;

    UHelvane window;
    if (!window.isSecondaryInstance())
        window.show();
    return application.exec();
}
