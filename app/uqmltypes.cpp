/*
 * Makes the program's C++ types known to QML under fixed module names at version 1.0. A QML file
 * that imports one of these modules can load only after its registration has run, so the call must
 * come before the engine loads such a file. The C++ name and the QML name can differ:
 * CanvasGradient is Gradient in QML.
 */
#include "uqmltypes.h"

#include "canvas.h"
#include "canvasgradient.h"
#include "canvasimage.h"
#include "context2d.h"
#include "ucheckurl.h"
#include "udownload.h"
#include "uerrorcode.h"
#include "uhelvanecontroller.h"
#include "umessageitem.h"
#include "unetworkdiagnostic.h"
#include "uraw.h"
#include "uremotesupportrun.h"
#include "urepaircontroller.h"
#include "urepairitem.h"
#include "urepairorderchecker.h"
#include "urepairstatus.h"
#include "ureplyanalyze.h"
#include "urequireanalyze.h"
#include "uscreenshotcontroler.h"
#include "usuggestanalyze.h"
#include "usysteminfocollector.h"

#include <QtQml>

void registerQmlTypes()
{
    // Qt would add a second entry for each type if the calls ran again. The plain flag has no
    // lock, so calls belong on one thread.
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    // Each module's URI is the type's own name unless it shares one
    // ("Canvas", "Core"); keep this order.
    qmlRegisterType<Canvas>("Canvas", 1, 0, "Canvas");
    qmlRegisterType<Context2D>("Canvas", 1, 0, "Context2D");
    qmlRegisterType<URepairItem>("URepairItem", 1, 0, "URepairItem");
    qmlRegisterType<URepairStatus>("URepairStatus", 1, 0, "URepairStatus");
    qmlRegisterType<URepairController>("URepairController", 1, 0, "URepairController");
    qmlRegisterType<URepairOrderChecker>("URepairOrderChecker", 1, 0, "URepairOrderChecker");
    qmlRegisterType<URaw>("URaw", 1, 0, "URaw");
    qmlRegisterType<UReplyAnalyze>("UReplyAnalyze", 1, 0, "UReplyAnalyze");
    qmlRegisterType<URequireAnalyze>("URequireAnalyze", 1, 0, "URequireAnalyze");
    qmlRegisterType<USuggestAnalyze>("USuggestAnalyze", 1, 0, "USuggestAnalyze");
    qmlRegisterType<UHelvaneController>("UHelvaneController", 1, 0, "UHelvaneController");
    // Core holds two types, so a single import of Core 1.0 brings in both.
    qmlRegisterType<UNetworkDiagnostic>("Core", 1, 0, "UNetworkDiagnostic");
    qmlRegisterType<USystemInfoCollector>("Core", 1, 0, "USystemInfoCollector");
    qmlRegisterType<UMessageItem>("UMessageItem", 1, 0, "UMessageItem");
    qmlRegisterType<UCheckUrl>("UCheckUrl", 1, 0, "UCheckUrl");
    qmlRegisterType<UDownload>("UDownload", 1, 0, "UDownload");
    qmlRegisterType<UScreenshotControler>("UScreenshotControler", 1, 0, "UScreenshotControler");
    qmlRegisterType<URemoteSupportRun>("URemoteSupportRun", 1, 0, "URemoteSupportRun");
    // Scripts cannot create these objects and get them from C++ calls; registering them still lets
    // QML handle their pointers as arguments and return values.
    qmlRegisterUncreatableType<CanvasImage>("Canvas", 1, 0, "CanvasImage", QString());
    qmlRegisterUncreatableType<CanvasGradient>("Canvas", 1, 0, "Gradient", QString());
    // Registers a meta-object instead of a class: QML can read its enumerators but cannot make an
    // object of it.
    qmlRegisterUncreatableMetaObject(UErrorCode::staticMetaObject, "UErrorCode", 1, 0, "UErrorCode",
                                     QStringLiteral("UErrorCode holds the error codes only"));
}
