#include "qmltestsetup.h"

#include <QApplication>
#include <QtQuickTest>

// Qt Quick Test's main, run with a QApplication: the program's controllers
// open Qt's file dialogs, which are widgets. Each run takes one file or
// folder of tests through -input.
int main(int argc, char **argv)
{
    QmlTestSetup setup;
    QApplication application(argc, argv);
    return quick_test_main_with_setup(argc, argv, "helvane_qml", QUICK_TEST_SOURCE_DIR, &setup);
}
