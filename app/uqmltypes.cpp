#include "uqmltypes.h"

#include "canvas.h"
#include "canvasgradient.h"
#include "canvasimage.h"
#include "context2d.h"
#include "ucheckurl.h"
#include "udownload.h"
#include "uhelvanecontroller.h"
#include "urepairorderchecker.h"
#include "uscreenshotcontroler.h"

#include <QtQml>

void registerQmlTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    // Each module's URI is the type's own name unless it shares one
    // ("Canvas", "Core"); keep this order.
    qmlRegisterType<Canvas>("Canvas", 1, 0, "Canvas");
    qmlRegisterType<Context2D>("Canvas", 1, 0, "Context2D");
    qmlRegisterType<URepairOrderChecker>("URepairOrderChecker", 1, 0, "URepairOrderChecker");
    qmlRegisterType<UHelvaneController>("UHelvaneController", 1, 0, "UHelvaneController");
    qmlRegisterType<UCheckUrl>("UCheckUrl", 1, 0, "UCheckUrl");
    qmlRegisterType<UDownload>("UDownload", 1, 0, "UDownload");
    qmlRegisterType<UScreenshotControler>("UScreenshotControler", 1, 0, "UScreenshotControler");
    qmlRegisterUncreatableType<CanvasImage>("Canvas", 1, 0, "CanvasImage", QString());
    qmlRegisterUncreatableType<CanvasGradient>("Canvas", 1, 0, "Gradient", QString());
}
