/*
 * Checks the text that UErrorMessage gives for an error code, first in English and then with the
 * Chinese catalogue installed. Each row names the origin of the code, the code and both texts;
 * message() uses the origin to pick the lookup for codes reported by the service or for codes
 * raised by the client. The test depends on the translator being installed only during the second
 * lookup.
 */
#include "uerrorcode.h"
#include "uerrormessage.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

// The error table, in English and through the program's catalogue: every
// code, and 4004 with its two meanings.
class TestUErrorMessage : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
};

namespace {

// The origin is part of the key: the same number can mean one thing from the service and another
// from the client, as 4004 does.
enum Origin { Reported, Client };

// Takes a plain int so that rows can pass numbers without an enumerator, such as 299; only the
// client lookup needs the cast to UErrorCode::Code.
QString message(Origin origin, int code)
{
    return origin == Reported ? UErrorMessage::errorMessage(code)
                              : UErrorMessage::clientMessage(UErrorCode::Code(code));
}

} // namespace

void TestUErrorMessage::messages_data()
{
    // Stored as int because a Qt Test column needs a type known to the meta-type system, which
    // this local enum is not; messages() casts it back.
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    const QString failed = "Operation failed, please try again later";
    const QString failedZh = "操作失败，请稍候再试";
    const QString notFound = "Content not found, please recheck";
    const QString notFoundZh = "找不到资料";
    QTest::newRow("ConnectionRefused") << int(Reported) << int(UErrorCode::ConnectionRefused) << "Connection Refused"
                                       << "连接错误";
    QTest::newRow("HostNotFound") << int(Reported) << int(UErrorCode::HostNotFound) << "Unable to connect to server."
                                  << "无法连接到服务器";
    QTest::newRow("Timeout") << int(Reported) << int(UErrorCode::Timeout)
                             << "Connection timeout, please try again later" << "连接逾时";
    QTest::newRow("ContentNotFound") << int(Reported) << int(UErrorCode::ContentNotFound) << notFound << notFoundZh;
    QTest::newRow("TicketNotFound") << int(Reported) << int(UErrorCode::TicketNotFound) << notFound << notFoundZh;
    QTest::newRow("InvalidParameter") << int(Reported) << int(UErrorCode::InvalidParameter)
                                      << "Invalid parameter, please recheck" << "资料错误，请再次确认";
    QTest::newRow("ServiceMaintenance") << int(Reported) << int(UErrorCode::ServiceMaintenance)
                                        << "Troubleshooting system on repair, please wait" << "系统维护中，请稍候再试";
    QTest::newRow("SendingTooOften") << int(Reported) << int(UErrorCode::SendingTooOften)
                                     << "The frequency of send that is over limit, please try again later"
                                     << "传送报修单资料次数已超过规定上限,请稍候再尝试";
    QTest::newRow("FiledWithinHour: the service's 4004")
        << int(Reported) << int(UErrorCode::FiledWithinHour)
        << "You already add a troubleshooting within an hour and it's not finished yet, please add again later"
        << "您已经在一小时内新增过报修单且他尚未被解决,请稍候再尝试新增";
    QTest::newRow("NotAnImage") << int(Reported) << int(UErrorCode::NotAnImage) << "Upload file is not image format"
                                << "您上传的档案非图片格式";
    // The two blanks after the comma are part of the expected text, since QCOMPARE matches it
    // exactly.
    QTest::newRow("ImageUploadFailed") << int(Reported) << int(UErrorCode::ImageUploadFailed)
                                       << "Upload image fail,  please try again later" << "上传图片失败,请稍候再试";
    QTest::newRow("UnreadableReply") << int(Reported) << int(UErrorCode::UnreadableReply) << failed << failedZh;
    QTest::newRow("LostReply") << int(Reported) << int(UErrorCode::LostReply) << failed << failedZh;
    // The %1 stays in both expected texts: the lookup returns the template, and the number is put
    // in afterwards by whoever shows it.
    QTest::newRow("ImageTooLarge: the client's 4004")
        << int(Client) << int(UErrorCode::ImageTooLarge) << "Image size exceed %1MB limit" << "图片大小超过 %1MB 限制";
    QTest::newRow("ImageSaveFailed") << int(Client) << int(UErrorCode::ImageSaveFailed)
                                     << "The picture could not be saved as %1" << "无法将图片保存为 %1";
    QTest::newRow("StoreWriteFailed")
        << int(Client) << int(UErrorCode::StoreWriteFailed)
        << "The ticket could not be saved: the disk is full or the data folder cannot be written. Free some disk "
           "space."
        << "报修单无法保存在本机：磁盘已满或数据文件夹无法写入。请释放磁盘空间。";

    // Codes without a text of their own, and the client's codes arriving
    // from the service, where they mean nothing.
    QTest::newRow("unknown service code") << int(Reported) << 299 << failed << failedZh;
    QTest::newRow("TLS failure") << int(Reported) << 6 << failed << failedZh;
    QTest::newRow("the client's code from the service") << int(Reported) << int(UErrorCode::StoreWriteFailed)
                                                        << failed << failedZh;
}

void TestUErrorMessage::messages()
{
    QFETCH(int, origin);
    QFETCH(int, code);
    QFETCH(QString, english);
    QFETCH(QString, chinese);

    // Has to run while no translator is installed, as the English text is the untranslated source.
    QCOMPARE(message(Origin(origin), code), english);

    QTranslator catalogue;
    // A missing or unreadable catalogue ends the row here, before anything is installed.
    QVERIFY(catalogue.load(":/translations/zv_zh_CN.qm"));
    QCoreApplication::installTranslator(&catalogue);
    const QString translated = message(Origin(origin), code);
    // Removed before the comparison because a failing QCOMPARE returns at once, and the next row
    // needs the English text again.
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(translated, chinese);
}

// The guiless main creates a QCoreApplication, which installing a translator requires. The moc
// include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestUErrorMessage)
#include "tst_uerrormessage.moc"
