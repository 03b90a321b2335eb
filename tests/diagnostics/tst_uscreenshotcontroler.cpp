#include "standinwindow.h"
#include "uscreenshotcontroler.h"
#include "uteamviewerchecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A name no other process on the machine has; the capture looks for it.
QString processName()
{
    return QStringLiteral("Remotestandin%1").arg(QCoreApplication::applicationPid());
}

constexpr QFileDevice::Permissions ownerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Owner, group and others; Qt adds the "user" flags of the current user.
QFileDevice::Permissions modeOf(const QString &path)
{
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

}

class TestUScreenshotControler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The stand-in paints true colours; an 8-bit screen would change them.
        QVERIFY(QGuiApplication::primaryScreen());
        if (QGuiApplication::primaryScreen()->depth() < 24)
            QSKIP("needs an X screen of 24 bits or more");
        qputenv("HELVANE_REMOTE_SUPPORT_PROCESS", processName().toUtf8());
    }

    void init()
    {
        m_home.reset(new QTemporaryDir);
        QVERIFY(m_home->isValid());
        qputenv("HOME", QFile::encodeName(m_home->path()));
        qunsetenv("XDG_DATA_HOME");
    }

    void capture_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("searchLimit");
        QTest::addColumn<int>("captureLimit");
        QTest::addColumn<bool>("saved");
        // The executable's name differs from the one looked for in letter case.
        QTest::newRow("ready") << QStringList() << 30 << 60 << true;
        QTest::newRow("5701 red") << QStringList{"--red", "5701"} << 30 << 60 << true;
        QTest::newRow("5700 red: capture limit") << QStringList{"--red", "5700"} << 30 << 3 << false;
        QTest::newRow("untitled: search limit") << QStringList{"--untitled"} << 2 << 60 << false;
        QTest::newRow("owned: search limit") << QStringList{"--owned"} << 2 << 60 << false;
        QTest::newRow("unmapped: search limit") << QStringList{"--unmapped"} << 2 << 60 << false;
    }

    void capture()
    {
        QFETCH(QStringList, options);
        QFETCH(int, searchLimit);
        QFETCH(int, captureLimit);
        QFETCH(bool, saved);

        UScreenshotControler controler;
        controler.setTimeLimits(searchLimit, captureLimit);
        QSignalSpy finished(&controler, &UScreenshotControler::teamviewerScreenShotFinished);
        QElapsedTimer clock;
        clock.start();
        controler.start();
        // The program comes up after the search has begun.
        QTest::qWait(600);
        StandInWindow standIn(processName().toUpper(), options);
        QVERIFY(standIn.isRunning());

        QVERIFY(finished.wait(40000));
        const QString path = finished.first().at(0).toString();
        const QString expected = m_home->filePath(".local/share/HELVANE/remote-support/Teamviewer.png");
        if (saved) {
            QCOMPARE(path, expected);
            QVERIFY(UTeamviewerChecker().isReadyWindow(QImage(path)));
            QCOMPARE(modeOf(QFileInfo(path).path()), ownerOnly);
        } else {
            QCOMPARE(path, QString());
            QVERIFY(!QFile::exists(expected));
            // Neither limit is reported before it has passed.
            QVERIFY(clock.elapsed() >= qMin(searchLimit, captureLimit) * 1000);
        }
        // One report per run: a second would come with the next capture try.
        QTest::qWait(1500);
        QCOMPARE(finished.count(), 1);
    }

    void noProgram()
    {
        UScreenshotControler controler;
        controler.setTimeLimits(1, 3);
        QSignalSpy finished(&controler, &UScreenshotControler::teamviewerScreenShotFinished);
        QElapsedTimer clock;
        clock.start();
        controler.start();
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().at(0).toString(), QString());
        // The capture limit passing later reports nothing more.
        QTest::qWait(qMax(0, 3500 - int(clock.elapsed())));
        QCOMPARE(finished.count(), 1);
    }

    void earlierPictureAndOpenFolderAreFixed()
    {
        const QString folder = UScreenshotControler::pictureFolder();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, ownerOnly | QFileDevice::ReadOther | QFileDevice::ExeOther));
        QFile earlier(folder + "/Teamviewer.png");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("old");
        earlier.close();

        StandInWindow standIn(processName());
        QVERIFY(standIn.isRunning());
        UScreenshotControler controler;
        QSignalSpy finished(&controler, &UScreenshotControler::teamviewerScreenShotFinished);
        // Starting again while a run is going replaces that run.
        controler.start();
        controler.start();
        QVERIFY(finished.wait(40000));
        QCOMPARE(finished.first().at(0).toString(), earlier.fileName());
        QVERIFY(UTeamviewerChecker().isReadyWindow(QImage(earlier.fileName())));
        QCOMPARE(modeOf(folder), ownerOnly);
        // The replaced run reports nothing.
        QTest::qWait(1500);
        QCOMPARE(finished.count(), 1);
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(TestUScreenshotControler)
#include "tst_uscreenshotcontroler.moc"
