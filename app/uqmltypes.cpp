#include "uqmltypes.h"

#include "ucheckurl.h"
#include "udownload.h"
#include "uhelvanecontroller.h"
#include "uscreenshotcontroler.h"
#include "usysteminfocollector.h"

#include <QtQml>

void registerQmlTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    // Each module's URI is the type's own name unless it shares one
    // ("Canvas", "Core"); keep this order.
    qmlRegisterType<UHelvaneController>("UHelvaneController", 1, 0, "UHelvaneController");
    qmlRegisterType<USystemInfoCollector>("Core", 1, 0, "USystemInfoCollector");
    qmlRegisterType<UCheckUrl>("UCheckUrl", 1, 0, "UCheckUrl");
    qmlRegisterType<UDownload>("UDownload", 1, 0, "UDownload");
    qmlRegisterType<UScreenshotControler>("UScreenshotControler", 1, 0, "UScreenshotControler");
}
