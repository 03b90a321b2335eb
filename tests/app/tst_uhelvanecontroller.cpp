#include "servicefixture.h"
#include "uhelvanecontroller.h"
#include "urepaircontroller.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QtTest>

class TestUHelvaneController : public QObject
{
    Q_OBJECT

    // The ticket list is restored from a store of the test's own.
    ServiceFixture m_fixture;

private slots:
    void initTestCase() { QVERIFY(m_fixture.isReady()); }

    void versionText()
    {
        QCOMPARE(UHelvaneController::version(), QStringLiteral("1.6.4.3203"));
        QCOMPARE(UHelvaneController::convertToVersionNumber(UHelvaneController::version()), 10604);
    }

    // The number is major * 10000 + minor * 100 + patch, so 2.10.15 gives 20000 + 1000 + 15 =
    // 21015. A fourth part is accepted but not counted, and -1 stands for text that cannot be
    // converted.
    void convertToVersionNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");

        QTest::newRow("three parts") << "1.6.4" << 10604;
        QTest::newRow("build part ignored") << "1.6.4.3203" << 10604;
        QTest::newRow("newer minor") << "1.7.0" << 10700;
        QTest::newRow("two-digit parts") << "2.10.15" << 21015;
        QTest::newRow("two parts") << "1.6" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("dashes match the pattern but do not split") << "1-6-4" << -1;
        QTest::newRow("part not a number") << "1.6.4x5" << -1;
        QTest::newRow("five parts") << "1.6.4.3.2" << -1;
        QTest::newRow("trailing dot") << "1.6.4." << -1;
        QTest::newRow("letters") << "a.b.c" << -1;
        QTest::newRow("blank around") << " 1.6.4" << -1;
        QTest::newRow("part too large for an int") << "1.6.99999999999" << -1;
        QTest::newRow("other separators") << "1x6x4" << -1;
        // 999999 * 10000 is 9999990000, more than an int holds, so the result is -1 and not a
        // wrapped number.
        QTest::newRow("number too large for an int") << "999999.0.0" << -1;
        // 2147480000 + 3600 + 47 is exactly the largest int; a patch of 48 would already be too
        // much.
        QTest::newRow("largest number that fits") << "214748.36.47" << 2147483647;
    }

    void convertToVersionNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(UHelvaneController::convertToVersionNumber(text), number);
    }

    void isOlderThan_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("older");

        // This program is 1.6.4.
        QTest::newRow("same") << "1.6.4" << false;
        QTest::newRow("same with a build") << "1.6.4.9999" << false;
        // The parts have to be compared one by one. As a single number 1.5.999 would be 10000 +
        // 500 + 999 = 11499, above the program's 10604, and would wrongly count as newer. The next
        // row does the same with 0.999.0, which would give 99900.
        QTest::newRow("older minor, large patch") << "1.5.999" << false;
        QTest::newRow("older major, large minor") << "0.999.0" << false;
        QTest::newRow("newer patch") << "1.6.5" << true;
        QTest::newRow("newer patch of two digits") << "1.6.10" << true;
        QTest::newRow("newer minor") << "1.7.0" << true;
        QTest::newRow("newer major") << "2.0.0" << true;
        // convertToVersionNumber() gives -1 for this text, yet the comparison must still see a
        // newer version.
        QTest::newRow("newer major beyond the number") << "999999.0.0" << true;
        // A minimum that cannot be read never makes the program count as outdated, here and in the
        // rows below.
        QTest::newRow("part not a number") << "1.7.0x5" << false;
        QTest::newRow("two parts") << "1.7" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("part too large for an int") << "99999999999.0.0" << false;
    }

    void isOlderThan()
    {
        QFETCH(QString, minimum);
        QFETCH(bool, older);
        QCOMPARE(UHelvaneController::isOlderThan(minimum), older);
    }

    // The frame calls these through the QML engine, static or not.
    void callableFromQml()
    {
        QQmlEngine engine;
        UHelvaneController controller;
        engine.rootContext()->setContextProperty(QStringLiteral("helvaneController"), &controller);

        QQmlExpression number(engine.rootContext(), nullptr,
                              QStringLiteral("helvaneController.convertToVersionNumber('1.7.0')"));
        // A failed call would evaluate to an invalid value, which toInt() turns into 0, so the
        // comparison also catches a method that QML cannot reach.
        QCOMPARE(number.evaluate().toInt(), 10700);
        QQmlExpression text(engine.rootContext(), nullptr, QStringLiteral("helvaneController.version()"));
        QCOMPARE(text.evaluate().toString(), QStringLiteral("1.6.4.3203"));
    }

    void allowCloseIsSetOnceAndAnnounced()
    {
        UHelvaneController controller;
        QSignalSpy closing(&controller, &UHelvaneController::sendCloseApplication);
        QVERIFY(!controller.allowClose());

        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("helvaneController"), &controller);
        QQmlExpression confirm(engine.rootContext(), nullptr,
                               QStringLiteral("helvaneController.handleAllowCloseApplication()"));
        confirm.evaluate();
        // If QML could not call the method, evaluate() would only record an error; this check
        // tells that apart from a handler without effect.
        QVERIFY(!confirm.hasError());

        QVERIFY(controller.allowClose());
        QCOMPARE(closing.count(), 1);
    }

    void hasUnresolvedRepair_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("unresolved");

        QTest::newRow("no ticket") << QList<int>() << false;
        // Statuses 6, 7 and 10 count as settled.
        QTest::newRow("closed only") << QList<int>{6, 7, 10} << false;
        // Codes just below and above the known range do not hold the window open either.
        QTest::newRow("codes outside the table") << QList<int>{0, 11} << false;
        // One open ticket is enough, even behind a settled one.
        QTest::newRow("one pending") << QList<int>{7, 1} << true;
        QTest::newRow("waiting for more information") << QList<int>{5} << true;
    }

    void hasUnresolvedRepair()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(bool, unresolved);

        // An empty store restores an empty list.
        URepairController *repairs = URepairController::instance();
        // Drops the tickets that the former row appended to the singleton; without this, an open
        // one would still be listed in the next row.
        repairs->getRepairs();
        QVERIFY(repairs->repairItemList().isEmpty());
        for (int status : statuses) {
            UTroubleshootingContainer::Troubleshooting record;
            record.id = QString::number(status);
            record.status = status;
            repairs->appendRepairItem(new URepairItem(record, repairs));
        }
        // A fresh controller gives the answer, so it must come from the shared list and not from
        // anything the controller saw earlier.
        QCOMPARE(UHelvaneController().hasUnresolvedRepair(), unresolved);
    }

    void inquireMinimumVersion()
    {
        StandInService &service = m_fixture.service();
        // Starts from a clean service, as the requests are counted below.
        service.reset();
        service.setMinimumVersion(QStringLiteral("1.7.2"));

        UHelvaneController controller;
        QSignalSpy succeed(&controller, &UHelvaneController::inquireMinimumVersionSupportSucceed);
        QSignalSpy failed(&controller, &UHelvaneController::inquireMinimumVersionSupportFailed);
        controller.inquireMinimumVersionSupport();
        // The second call is made before the first can be answered. Neither may be dropped or
        // merged: two results and two requests are expected.
        controller.inquireMinimumVersionSupport();
        QTRY_COMPARE_WITH_TIMEOUT(succeed.count(), 2, 60000);
        QCOMPARE(succeed.first().first().toString(), QStringLiteral("1.7.2"));
        QCOMPARE(service.requests().size(), 2);

        // Prepares a single failing answer for this path, used up by the next request.
        service.replyNext(500, "{}", QStringLiteral("/version/min"));
        controller.inquireMinimumVersionSupport();
        QVERIFY(failed.wait(60000));
        // The signal carries the code 299, not the HTTP status 500 that the service sent, followed
        // by a text that must not be empty.
        QCOMPARE(failed.first().first().toInt(), 299);
        QVERIFY(!failed.first().at(1).toString().isEmpty());
        // The failed request must not report success as well, so the count stays at the two from
        // before.
        QCOMPARE(succeed.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestUHelvaneController)
#include "tst_uhelvanecontroller.moc"
