#include "uerrormessage.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

// The error table, in English and through the program's catalogue.
class TestUErrorMessage : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
};

void TestUErrorMessage::messages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    const QString failed = "Operation failed, please try again later";
    const QString failedZh = "操作失败，请稍候再试";
    QTest::newRow("1") << 1 << "Connection Refused" << "连接错误";
    QTest::newRow("3") << 3 << "Unable to connect to server." << "无法连接到服务器";
    QTest::newRow("4") << 4 << "Connection timeout, please try again later" << "连接逾时";
    QTest::newRow("203") << 203 << "Content not found, please recheck" << "找不到资料";
    QTest::newRow("3003") << 3003 << "Content not found, please recheck" << "找不到资料";
    QTest::newRow("3002") << 3002 << "Invalid parameter, please recheck" << "资料错误，请再次确认";
    QTest::newRow("503") << 503 << "Troubleshooting system on repair, please wait"
                         << "系统维护中，请稍候再试";
    QTest::newRow("4001") << 4001
                          << "The frequency of send that is over limit, please try again later"
                          << "传送报修单资料次数已超过规定上限,请稍候再尝试";
    QTest::newRow("4004") << 4004
                          << "You already add a troubleshooting within an hour and it's not "
                             "finished yet, please add again later"
                          << "您已经在一小时内新增过报修单且他尚未被解决,请稍候再尝试新增";
    QTest::newRow("4005") << 4005 << "Upload file is not image format" << "您上传的档案非图片格式";
    QTest::newRow("4006") << 4006 << "Upload image fail,  please try again later"
                          << "上传图片失败,请稍候再试";
    QTest::newRow("0") << 0 << failed << failedZh;
    QTest::newRow("400") << 400 << failed << failedZh;
    QTest::newRow("299") << 299 << failed << failedZh;
    QTest::newRow("TLS failure") << 6 << failed << failedZh;
}

void TestUErrorMessage::messages()
{
    QFETCH(int, code);
    QFETCH(QString, english);
    QFETCH(QString, chinese);

    QCOMPARE(UErrorMessage::errorMessage(code), english);

    QTranslator catalogue;
    QVERIFY(catalogue.load(":/translations/zv_zh_CN.qm"));
    QCoreApplication::installTranslator(&catalogue);
    const QString translated = UErrorMessage::errorMessage(code);
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(translated, chinese);
}

QTEST_GUILESS_MAIN(TestUErrorMessage)
#include "tst_uerrormessage.moc"
