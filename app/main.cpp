#include <QApplication>
#include <QQuickWidget>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QQuickWidget view(QUrl(QStringLiteral("qrc:/main.qml")));
    view.show();
    return application.exec();
}
