/*
 * Shows a QML test file in a widget that takes the size of its root object, and looks up canvases
 * and pixels in it.
 */
#include "canvastestview.h"

#include "canvas.h"
#include "testpaths.h"

#include <QQmlError>
#include <QQuickItem>
#include <QTest>

bool CanvasTestView::load(const QString &fileName)
{
    setResizeMode(QQuickWidget::SizeViewToRootObject);
    setSource(QUrl::fromLocalFile(TestPaths::sourceDir() + QStringLiteral("/tests/canvas/data/") + fileName));
    if (status() != QQuickWidget::Ready) {
        for (const QQmlError &error : errors())
            qWarning() << error;
        return false;
    }
    show();
    return QTest::qWaitForWindowExposed(this);
}

Canvas *CanvasTestView::canvas(const char *objectName) const
{
    return rootObject()->findChild<Canvas *>(QLatin1String(objectName));
}

QColor CanvasTestView::pixel(int x, int y) const
{
    // Each call grabs a whole frame; to compare many points, grab once and read them from that
    // image.
    return grabFramebuffer().pixelColor(x, y);
}
