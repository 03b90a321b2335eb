#include "uqmltypes.h"

#include "uhelvanecontroller.h"
#include "unetworkdiagnostic.h"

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
}
