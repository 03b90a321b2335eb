#include "uqmltypes.h"

#include "ucheckurl.h"
#include "udownload.h"
#include "uhelvanecontroller.h"
#include "unetworkdiagnostic.h"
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
    qmlRegisterType<UHelvaneController>("UHelvaneController", 1, 0, "UHelvaneController");
    qmlRegisterType<UNetworkDiagnostic>("Core", 1, 0, "UNetworkDiagnostic");
    qmlRegisterType<UCheckUrl>("UCheckUrl", 1, 0, "UCheckUrl");
    qmlRegisterType<UDownload>("UDownload", 1, 0, "UDownload");
    qmlRegisterType<UScreenshotControler>("UScreenshotControler", 1, 0, "UScreenshotControler");
}
