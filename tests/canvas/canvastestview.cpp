#include "canvastestview.h"

#include "canvas.h"
#include "canvasgradient.h"
#include "canvasimage.h"
#include "context2d.h"
#include "testpaths.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

void registerCanvasTypes()
{
    qmlRegisterType<Canvas>("Canvas", 1, 0, "Canvas");
    qmlRegisterType<Context2D>("Canvas", 1, 0, "Context2D");
    qmlRegisterUncreatableType<CanvasImage>("Canvas", 1, 0, "CanvasImage", QString());
    qmlRegisterUncreatableType<CanvasGradient>("Canvas", 1, 0, "Gradient", QString());
}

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
    return grabFramebuffer().pixelColor(x, y);
}
