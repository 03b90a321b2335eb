/*
 * Drives UDownload against a local HTTP server whose query strings dictate size, pace, status and
 * body of each answer. A test sets the expected digest, calls start() and reads the outcome from
 * signal spies, then looks at what lies in the home folder and in the folder for partial files.
 * The server and its request log are shared by the whole run, while home folder and limits are set
 * afresh before each data row. Errors known before any fetch must come out inside start() or
 * executeFile(), so those tests count them without waiting.
 */
#include "httpstandin.h"
#include "peakmemory.h"
#include "testfiles.h"
#include "udownload.h"
#include "ulocalzone.h"
#include "uscreenshotcontroler.h"
#include "zonevariable.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

using TestFiles::md5Of;
using TestFiles::readFile;
using TestFiles::writeFile;

// Writes its pid into "started" in its working directory, then keeps running.
const QByteArray longRunner = "#!/bin/sh\necho $$ > started.tmp && mv started.tmp started\nexec sleep 60\n";
// Neither a binary nor a script: the system refuses to start it.
const QByteArray notAProgram = "plain text, no interpreter line\n";
// What the stand-in server sends for size=200000.
const QByteArray payload(200000, 'x');

// The server answers with the body the query names, under any file name.
QString served(const QString &name, const QByteArray &content)
{
    // Encoding the content keeps bytes such as & or # in a script from ending the query value:
    // "<p>" travels as "%3Cp%3E". The name goes in unencoded, so a caller can pass "a%20b.sh" to
    // get an encoded blank into the path.
    return "/" + name + "?body=" + QString::fromLatin1(QUrl::toPercentEncoding(content));
}

}

class TestUDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When this fails, Qt Test runs none of the test functions, so they can count on a
        // listening server.
        QVERIFY(m_server.start());
    }

    void init()
    {
        // Runs before each data row, not just each function. The old folder goes with all its
        // files, so a payload.bin saved by one row cannot turn the next row's download into
        // FileAlreadyExist.
        m_home.reset(new QTemporaryDir);
        QVERIFY(m_home->isValid());
        qputenv("HOME", QFile::encodeName(m_home->path()));
        // The partial files go to the private folder below the home folder.
        qunsetenv("XDG_DATA_HOME");
        // Tests set these with qputenv() and do not restore them. Without clearing them here, the
        // 2 s deadline of limits() or the host of isRefused() would carry over into later rows.
        qunsetenv("HELVANE_REMOTE_SUPPORT_MAX_BYTES");
        qunsetenv("HELVANE_REMOTE_SUPPORT_DEADLINE_MS");
        qunsetenv("HELVANE_SERVICE_HOST");
    }

    // An empty expected name means that the address is refused. The name is the last part of the
    // decoded path, and the query has no say in it, even when it holds a slash.
    void fileNameOf_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "http://h/a/setup.bin" << "setup.bin";
        QTest::newRow("https, query ignored") << "https://h/a.sh?x=/y" << "a.sh";
        QTest::newRow("upper-case scheme") << "HTTP://h/A_b-1.exe" << "A_b-1.exe";
        QTest::newRow("folder") << "http://h/dir/" << "index.html";
        QTest::newRow("no path") << "http://h" << "index.html";
        QTest::newRow("ftp") << "ftp://h/a.bin" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("no scheme") << "/tmp/a.bin" << "";
        QTest::newRow("blank in name") << "http://h/a%20b.bin" << "";
        QTest::newRow("dot dot") << "http://h/a/.." << "";
        QTest::newRow("encoded dot dot") << "http://h/a/%2e%2e" << "";
        // The last raw segment is "x%2F..%2F.bashrc", which does not begin with a dot. Decoded, it
        // ends in the segment ".bashrc", so the check must not rest on the encoded text.
        QTest::newRow("encoded slash to a dot file") << "http://h/x%2F..%2F.bashrc" << "";
        QTest::newRow("dot file") << "http://h/.bash_profile" << "";
        QTest::newRow("dot file in a folder") << "http://h/a/.profile" << "";
        // A leading dash could make a command take the file name for an option. The next row shows
        // that a dash further in is accepted.
        QTest::newRow("option-like name") << "http://h/-rf" << "";
        QTest::newRow("dash inside") << "http://h/a-b.sh" << "a-b.sh";
        QTest::newRow("leading underscore") << "http://h/_setup.bin" << "_setup.bin";
        // The two encoded bytes are one accented letter in UTF-8; letters outside ASCII are
        // refused.
        QTest::newRow("non-ASCII") << "http://h/%C3%A9.bin" << "";
    }

    void fileNameOf()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(UDownload::fileNameOf(QUrl(url)), name);
    }

    // Whole seconds, rounded down, but at least 1: 400 ms would give 0 and is reported as 1, 2900
    // ms gives 2, and 61999 ms gives 61.
    void timeUsed_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("seconds");
        QTest::newRow("instant") << qint64(0) << 1;
        QTest::newRow("400 ms") << qint64(400) << 1;
        QTest::newRow("one second") << qint64(1000) << 1;
        QTest::newRow("2.9 s") << qint64(2900) << 2;
        QTest::newRow("a minute") << qint64(61999) << 61;
    }

    void timeUsed()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(int, seconds);
        QCOMPARE(UDownload::timeUsed(elapsedMs), seconds);
    }

    void downloadSavesCheckedFile()
    {
        UDownload download;
        download.setFileHash(md5Of(payload));
        QSignalSpy succeeded(&download, &UDownload::success);
        QSignalSpy failed(&download, &UDownload::error);
        QSignalSpy progress(&download, &UDownload::progress);
        const QString url = m_server.url("/payload.bin?size=200000");
        // Asked before and after the download: the same address must turn from absent to present
        // once the checked file is saved.
        QVERIFY(!download.isFileExist(url));

        download.start(url);
        QVERIFY(succeeded.wait(30000));
        QCOMPARE(failed.count(), 0);
        QVERIFY(succeeded.first().at(0).toInt() >= 1);
        QCOMPARE(readFile(home("payload.bin")), payload);
        QVERIFY(download.isFileExist(url));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toDouble(), 1.0);
        QCOMPARE(partialFiles(), QStringList());

        // A second download of the same address finds the file present.
        download.start(url);
        // No event loop runs between start() and this line, so the error has to be emitted within
        // start() itself.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toInt(), int(UDownload::FileAlreadyExist));
        QCOMPARE(failed.first().at(1).toString(), QStringLiteral("File already exist"));
    }

    // Without a length the server gives no fraction, not even at the end.
    void noProgressWithoutLength()
    {
        UDownload download;
        download.setFileHash(md5Of(payload));
        QSignalSpy succeeded(&download, &UDownload::success);
        QSignalSpy progress(&download, &UDownload::progress);
        download.start(m_server.url("/nolength.bin?size=200000&cl=0"));
        QVERIFY(succeeded.wait(30000));
        QCOMPARE(readFile(home("nolength.bin")), payload);
        QCOMPARE(progress.count(), 0);
    }

    void folderAddressSavesIndexHtml()
    {
        const QByteArray index = "<p>index</p>";
        UDownload download;
        download.setFileHash(md5Of(index));
        QSignalSpy succeeded(&download, &UDownload::success);
        download.start(m_server.url("/sub/?body=%3Cp%3Eindex%3C%2Fp%3E"));
        QVERIFY(succeeded.wait(30000));
        QCOMPARE(readFile(home("index.html")), index);
        // The query is left out here and the file is still found, since only the path gives the
        // name "index.html" and the digest set above does the rest.
        QVERIFY(download.isFileExist(m_server.url("/sub/")));
    }

    // The rows give the error code as a plain number and the message as literal text, so a changed
    // enumerator value or wording fails here.
    void downloadFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString right = md5Of(payload);
        QTest::newRow("digest mismatch") << "/payload.bin?size=200000" << md5Of("other") << 0 << "Download faild";
        // No content has an empty digest, so a download without a hash set beforehand cannot
        // succeed.
        QTest::newRow("empty fileHash") << "/payload.bin?size=200000" << "" << 0 << "Download faild";
        // The digest is compared as text, case included: the right digest in capitals counts as a
        // mismatch.
        QTest::newRow("upper-case digest") << "/payload.bin?size=200000" << right.toUpper() << 0 << "Download faild";
        // The error page carries the full payload with the right digest, so only the status can
        // make this row fail.
        QTest::newRow("not found") << "/payload.bin?status=404&size=200000" << right << 0 << "Download faild";
        QTest::newRow("refused file name") << "/a%20b.bin?size=200000" << right << 0 << "Download faild";
        QTest::newRow("dot file") << "/.bash_profile?size=200000" << right << 0 << "Download faild";
        QTest::newRow("option-like name") << "/-x.sh?size=200000" << right << 0 << "Download faild";
    }

    void downloadFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, hash);
        QFETCH(int, code);
        QFETCH(QString, message);
        UDownload download;
        download.setFileHash(hash);
        QSignalSpy succeeded(&download, &UDownload::success);
        QSignalSpy failed(&download, &UDownload::error);
        download.start(m_server.url(path));
        // Waits because the rows fail at different moments: a digest can be judged only once the
        // body is in, a bad file name before anything is fetched.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 30000);
        QCOMPARE(failed.first().at(0).toInt(), code);
        QCOMPARE(failed.first().at(1).toString(), message);
        QCOMPARE(succeeded.count(), 0);
        // Hidden files are listed too, so a leftover dot file would show. Folders are not listed,
        // so the one for partial files below the home folder does not disturb the comparison.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A download ends as failed past its size limit or its deadline, and
    // nothing of it is kept.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("saved");
        const QByteArray maxBytes = "HELVANE_REMOTE_SUPPORT_MAX_BYTES";
        const QByteArray deadline = "HELVANE_REMOTE_SUPPORT_DEADLINE_MS";
        // The limit is 1 MiB; the bodies hold 4 MiB, or exactly the limit.
        QTest::newRow("announced over the limit") << maxBytes << QByteArray("1048576") << "/big.bin?size=4194304" << false;
        // With cl=0 the server announces no length, so only counting the bytes as they arrive can
        // reveal that the body is too large.
        QTest::newRow("unannounced, over the limit")
            << maxBytes << QByteArray("1048576") << "/big.bin?size=4194304&cl=0" << false;
        // The limit is inclusive: a body of 1048576 bytes passes with a limit of 1048576.
        QTest::newRow("exactly the limit") << maxBytes << QByteArray("1048576") << "/big.bin?size=1048576&cl=0" << true;
        // The deadline is 2 s. A byte now and then keeps clear of the stall
        // time-out, but not of the deadline.
        QTest::newRow("a byte every half second")
            << deadline << QByteArray("2000") << "/big.bin?size=200000&piece=1&pace=500" << false;
        // 200000 bytes in pieces of 50000 make four pieces 200 ms apart, under a second in all. In
        // the row before, one byte every 500 ms brings only about four bytes before the deadline.
        QTest::newRow("steady, within the deadline")
            << deadline << QByteArray("2000") << "/big.bin?size=200000&piece=50000&pace=200" << true;
    }

    void limits()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QByteArray, value);
        QFETCH(QString, path);
        QFETCH(bool, saved);
        qputenv(setting.constData(), value);
        const QString url = m_server.url(path);
        UDownload download;
        // The server's body is as many x as the size in the query says, so the digest is computed
        // from that same number. It is right in the failing rows too, which leaves the limit as
        // the only cause of failure.
        download.setFileHash(md5Of(QByteArray(int(QUrlQuery(QUrl(url)).queryItemValue("size").toLongLong()), 'x')));
        QSignalSpy succeeded(&download, &UDownload::success);
        QSignalSpy failed(&download, &UDownload::error);
        download.start(url);
        // Waiting for the sum ends the wait on either outcome, so a wrong one fails at the next
        // comparison instead of after 30 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.count() + failed.count(), 1, 30000);
        QCOMPARE(succeeded.count(), saved ? 1 : 0);
        if (!saved) {
            QCOMPARE(failed.first().at(0).toInt(), int(UDownload::DownloadFaild));
            QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        QCOMPARE(partialFiles(), QStringList());
        // The 2500 ms wait passes the 2000 ms deadline, so a timer left running after the end
        // would show up as a second signal.
        if (setting.endsWith("DEADLINE_MS")) {
            // Nothing follows a download that ended, not even its deadline.
            QTest::qWait(2500);
            QCOMPARE(succeeded.count() + failed.count(), 1);
        }
    }

    void stalledDownloadIsGivenUp()
    {
        UDownload download;
        download.setFileHash(md5Of(payload));
        download.setStallTimeout(1);
        QSignalSpy succeeded(&download, &UDownload::success);
        QSignalSpy failed(&download, &UDownload::error);
        // Half the body, then the server keeps the connection open and silent.
        download.start(m_server.url("/payload.bin?size=200000&sent=100000&hold=120000"));
        // The server's hold outlasts this wait, so a failure within 30 seconds comes from the
        // client's own stall time-out and not from a closed connection.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 30000);
        QCOMPARE(failed.first().at(0).toInt(), int(UDownload::DownloadFaild));
        QCOMPARE(succeeded.count(), 0);
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(partialFiles(), QStringList());

        // The object is idle again and can download.
        download.start(m_server.url("/payload.bin?size=200000"));
        QVERIFY(succeeded.wait(30000));
    }

    // While the program is busy elsewhere, a fast sender waits on TCP: what
    // arrives meanwhile is not piled up in memory.
    void busyProgramHoldsTheSenderBack()
    {
        // 8 GiB lies well above the 2 GiB body, so the size limit cannot end this download. The
        // cast is needed because 8 << 30 does not fit an int.
        qputenv("HELVANE_REMOTE_SUPPORT_MAX_BYTES", QByteArray::number(qint64(8) << 30));
        UDownload download;
        // The digest is not meant to match: the download is cancelled long before its end.
        download.setFileHash(md5Of("never matches"));
        QSignalSpy failed(&download, &UDownload::error);
        QSignalSpy progress(&download, &UDownload::progress);
        download.start(m_server.url("/endless.bin?size=2147483648"));
        // Data must be flowing before memory is measured; otherwise a growth near zero would prove
        // nothing.
        QVERIFY(progress.wait(30000));

        // A higher peak from an earlier test would hide the growth measured here.
        QVERIFY(PeakMemory::reset());
        const qint64 before = PeakMemory::bytes();
        QVERIFY(before > 0);
        // What the network thread took in meanwhile; read before this thread
        // takes it over.
        QThread::msleep(2500);
        // The sleep above blocks this thread's event loop, where QTest::qWait() would keep it
        // running and let the object take the data. The figure is read before cancel() so that it
        // covers the blocked time alone.
        const qint64 growth = PeakMemory::bytes() - before;
        download.cancel();
        // 32 << 20 is 32 MiB, room for ordinary buffers but far below what an unchecked local
        // sender could deliver in 2.5 seconds. The shift by 20 turns bytes into MiB for the
        // message.
        QVERIFY2(growth < (32 << 20), qPrintable(QStringLiteral("grew %1 MiB").arg(growth >> 20)));
        // The partial file may go a little after cancel() returns, hence the retry.
        QTRY_COMPARE(partialFiles(), QStringList());
        QCOMPARE(failed.count(), 0);
    }

    // The service picks the address and the digest alike: a program that
    // anyone on the way could swap is not fetched.
    void isRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("refused");
        QTest::newRow("HTTPS from any host") << "https://cdn.example.net/rs-tool.sh" << false;
        QTest::newRow("plain HTTP from the service's host") << "http://tickets.example.com/rs-tool.sh" << false;
        // Only host names are compared: the service is set with port 8443, and an address on 8080
        // or on the default port still counts as its host.
        QTest::newRow("on another port") << "http://tickets.example.com:8080/rs-tool.sh" << false;
        QTest::newRow("in capitals") << "HTTP://TICKETS.Example.COM/rs-tool.sh" << false;
        QTest::newRow("plain HTTP from another host") << "http://files.example.net/rs-tool.sh" << true;
        // The whole host must match. A test for the ending alone would let this one through, and
        // the row below rules out names under the service's host.
        QTest::newRow("a host that ends like the service's") << "http://eviltickets.example.com/rs-tool.sh" << true;
        QTest::newRow("a name below the service's") << "http://cdn.tickets.example.com/rs-tool.sh" << true;
        QTest::newRow("an address") << "http://127.0.0.1/rs-tool.sh" << true;
        // HTTPS does not suffice by itself; the address must also yield a file name that
        // fileNameOf() accepts.
        QTest::newRow("no file that can be kept") << "https://cdn.example.net/.profile" << true;
        QTest::newRow("another scheme") << "ftp://tickets.example.com/rs-tool.sh" << true;
    }

    void isRefused()
    {
        QFETCH(QString, url);
        QFETCH(bool, refused);
        qputenv("HELVANE_SERVICE_HOST", "tickets.example.com:8443");
        QCOMPARE(UDownload::isRefused(QUrl(url)), refused);
    }

    void refusedAddressesFetchNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("another scheme") << QString(m_server.url("/payload.bin")).replace("http:", "ftp:");
        // The server's own address, by another name than the service's.
        QTest::newRow("plain HTTP from another host")
            << QString(m_server.url("/payload.bin?size=200000")).replace("127.0.0.1", "localhost");
    }

    void refusedAddressesFetchNothing()
    {
        QFETCH(QString, url);
        // The host matches the server's numeric address, so "localhost" is refused for its name
        // alone although it leads to the same machine.
        qputenv("HELVANE_SERVICE_HOST", "127.0.0.1:9");
        UDownload download;
        download.setFileHash(md5Of(payload));
        QSignalSpy failed(&download, &UDownload::error);
        // The log still holds the requests of earlier tests, which would break the comparison with
        // an empty list below.
        m_server.clearRequests();
        download.start(url);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toInt(), int(UDownload::DownloadFaild));
        QVERIFY(!download.isFileExist(url));
        // A request would be on its way now.
        QTest::qWait(300);
        QCOMPARE(m_server.requests(), QStringList());
    }

    void emptyAddressDoesNothing()
    {
        UDownload download;
        QSignalSpy failed(&download, &UDownload::error);
        download.start(QString());
        QTest::qWait(200);
        // An empty address is ignored without an error, unlike a refused one, which reports
        // DownloadFaild.
        QCOMPARE(failed.count(), 0);
    }

    // What the home folder holds decides: a copy of the right digest is
    // not fetched again; a file of another digest is never replaced, and
    // the download goes to a fresh name beside it.
    void presentFiles_data()
    {
        // A code of -1 marks rows where the download goes ahead and is saved under savedAs; the
        // others must end with that code and without a request.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("savedAs");
        const QString mine = QStringLiteral("mine");
        const QString right = QString::fromLatin1(payload);
        QTest::newRow("checked copy") << QStringList{"payload.bin"} << QStringList{right}
                                      << int(UDownload::FileAlreadyExist) << "";
        // The search does not stop at the first name: payload.bin has the wrong digest, yet the
        // copy in payload-1.bin is found and nothing is fetched.
        QTest::newRow("checked copy under a fresh name")
            << QStringList{"payload.bin", "payload-1.bin"} << QStringList{mine, right}
            << int(UDownload::FileAlreadyExist) << "";
        QTest::newRow("user's file of another digest") << QStringList{"payload.bin"} << QStringList{mine} << -1
                                                       << "payload-1.bin";
        QTest::newRow("fresh name taken too") << QStringList{"payload.bin", "payload-1.bin"}
                                              << QStringList{mine, mine} << -1 << "payload-2.bin";
        // Ten names in all: payload.bin and payload-1.bin to payload-9.bin. When another digest
        // holds every one, the download gives up with SaveFileError before it asks the server.
        QStringList everyName{"payload.bin"};
        QStringList allMine{mine};
        for (int i = 1; i < 10; ++i) {
            everyName << QStringLiteral("payload-%1.bin").arg(i);
            allMine << mine;
        }
        QTest::newRow("every name taken") << everyName << allMine << int(UDownload::SaveFileError) << "";
    }

    void presentFiles()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, contents);
        QFETCH(int, code);
        QFETCH(QString, savedAs);
        for (int i = 0; i < present.size(); ++i)
            QVERIFY(writeFile(home(present.at(i)), contents.at(i).toLatin1()));
        UDownload download;
        download.setFileHash(md5Of(payload));
        QSignalSpy failed(&download, &UDownload::error);
        QSignalSpy succeeded(&download, &UDownload::success);
        const QString url = m_server.url("/payload.bin?size=200000");
        // Presence means the right digest under one of the names. Where all ten names are taken by
        // other content, the file therefore still counts as absent.
        QCOMPARE(download.isFileExist(url), code == int(UDownload::FileAlreadyExist));
        m_server.clearRequests();

        download.start(url);
        if (code >= 0) {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first().at(0).toInt(), code);
            // Gives a request that should not have been sent time to reach the server's log.
            QTest::qWait(300);
            QCOMPARE(succeeded.count(), 0);
            QCOMPARE(m_server.requests(), QStringList());
        } else {
            QVERIFY(succeeded.wait(30000));
            QCOMPARE(failed.count(), 0);
            QCOMPARE(readFile(home(savedAs)), payload);
            QVERIFY(download.isFileExist(url));
        }
        // Whatever the outcome, the files that were there before must keep their content byte for
        // byte.
        for (int i = 0; i < present.size(); ++i)
            QCOMPARE(readFile(home(present.at(i))), contents.at(i).toLatin1());
    }

    // The copy fetched beside the user's file is the one that runs.
    void freshCopyRuns()
    {
        // Leaves a "stale-ran" file if it is ever run, which tells the user's script apart from
        // the downloaded one.
        QVERIFY(writeFile(home("runner.sh"), "#!/bin/sh\n: > stale-ran\n"));
        UDownload download;
        download.setFileHash(md5Of(longRunner));
        QSignalSpy succeeded(&download, &UDownload::success);
        QSignalSpy failed(&download, &UDownload::error);
        const QString url = m_server.url(served("runner.sh", longRunner));
        QVERIFY(!download.isFileExist(url));
        // The file exists but has another digest, so the error is ExecuteFaild and not a missing
        // file. The user's script must survive this refusal, as checked at the end.
        download.executeFile(url);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toInt(), int(UDownload::ExecuteFaild));

        download.start(url);
        QVERIFY(succeeded.wait(30000));
        download.executeFile(url);
        // The script renames "started.tmp" to "started", so once this name exists the pid in it is
        // complete. Its exec keeps the pid, so the kill that follows hits the sleep itself.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home("started")), 30000);
        ::kill(pid_t(readFile(home("started")).trimmed().toLongLong()), SIGKILL);
        // Still the one error from the attempt before the download; running the fresh copy adds
        // none.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(readFile(home("runner-1.sh")), longRunner);
        QVERIFY(QFile::exists(home("runner.sh")));
        QVERIFY(!QFile::exists(home("stale-ran")));
    }

    void fileAppearingDuringDownloadIsKept()
    {
        UDownload download;
        download.setFileHash(md5Of(payload));
        QSignalSpy failed(&download, &UDownload::error);
        QSignalSpy succeeded(&download, &UDownload::success);
        download.start(m_server.url("/payload.bin?size=200000"));
        // The name was free when start() was called, and this thread has not run its event loop
        // since. When the finished download finds the name taken, it must fail with SaveFileError:
        // it neither replaces the file nor moves on to payload-1.bin.
        QVERIFY(writeFile(home("payload.bin"), "mine"));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 30000);
        QCOMPARE(failed.first().at(0).toInt(), int(UDownload::SaveFileError));
        QCOMPARE(failed.first().at(1).toString(), QStringLiteral("Save file error"));
        QCOMPARE(succeeded.count(), 0);
        QCOMPARE(readFile(home("payload.bin")), QByteArray("mine"));
    }

    void cancelIsSilent()
    {
        UDownload download;
        download.setFileHash(md5Of(payload));
        QSignalSpy failed(&download, &UDownload::error);
        QSignalSpy succeeded(&download, &UDownload::success);
        // Cancelling with nothing under way must do no harm and emit nothing.
        download.cancel();
        // The server holds back its answer; the request is under way when cancelled.
        download.start(m_server.url("/payload.bin?size=200000&delay=3000"));
        // Filtered by the delay, since the log may hold requests of other tests. Without this
        // wait, cancel() could come before the request had reached the server.
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests().filter("delay=3000").isEmpty(), 30000);
        download.cancel();
        QTest::qWait(1000);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(succeeded.count(), 0);
        QVERIFY(!QFile::exists(home("payload.bin")));

        // The object is idle again and can download.
        download.start(m_server.url("/payload.bin?size=200000"));
        QVERIFY(succeeded.wait(30000));
    }

    void fileHashChangesOnlyOnNewValue()
    {
        UDownload download;
        QSignalSpy changed(&download, &UDownload::fileHashChanged);
        download.setFileHash("abc");
        download.setFileHash("abc");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toString(), QStringLiteral("abc"));
    }

    void startedProgramOutlivesObject()
    {
        // Held by pointer so that the object can be destroyed while the program it started is
        // still running.
        auto download = std::make_unique<UDownload>();
        download->setFileHash(md5Of(longRunner));
        QSignalSpy succeeded(download.get(), &UDownload::success);
        QSignalSpy failed(download.get(), &UDownload::error);
        const QString url = m_server.url(served("runner.sh", longRunner));
        download->start(url);
        QVERIFY(succeeded.wait(30000));

        download->executeFile(url);
        // The program writes into its working directory, which is the home folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home("started")), 30000);
        const qint64 pid = readFile(home("started")).trimmed().toLongLong();
        // Unreadable text gives 0, and kill() with pid 0 would signal the process group of this
        // test.
        QVERIFY(pid > 0);
        download.reset();
        QTest::qWait(500);
        // Signal 0 delivers nothing and only tells whether the process exists. The answer is kept
        // until after the kill, so that a failing check does not leave the program running.
        const bool alive = ::kill(pid_t(pid), 0) == 0;
        ::kill(pid_t(pid), SIGKILL);
        QVERIFY(alive);
        // The spy keeps its records after the object it watched is gone.
        QCOMPARE(failed.count(), 0);
    }

    // The program runs in the environment the user started this one with,
    // not with the zone this one pinned for itself.
    void programSeesTheUsersZone_data()
    {
        ZoneVariable::addRows();
    }

    void programSeesTheUsersZone()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, zone);
        // The user's value has to be in place before pin() runs, so that there is something to
        // give back to the started program.
        const ZoneVariable user(set, zone);
        ULocalZone::pin();

        // Without a colon, ${TZ-unset} yields "unset" only when TZ is missing; an empty TZ is
        // written as an empty file. That keeps the two cases apart in the comparison below.
        const QByteArray reporter = "#!/bin/sh\nprintf '%s' \"${TZ-unset}\" > zone.tmp && mv zone.tmp zone\n";
        UDownload download;
        download.setFileHash(md5Of(reporter));
        QSignalSpy succeeded(&download, &UDownload::success);
        const QString url = m_server.url(served("reporter.sh", reporter));
        download.start(url);
        QVERIFY(succeeded.wait(30000));
        download.executeFile(url);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home("zone")), 30000);
        QCOMPARE(readFile(home("zone")), set ? zone : QByteArray("unset"));
    }

    // Code 1 stands for a file that is missing or has a refused name, 4 for one that is there but
    // does not run. After a failure the object deletes a file it saved itself and leaves one the
    // user put there.
    void executeFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("savedByClient");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("hashMatches");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("fileKept");
        QTest::newRow("no file") << "runner.sh" << false << QByteArray() << true << 1 << false;
        QTest::newRow("refused name") << "a%20b.sh" << false << QByteArray() << true << 1 << false;
        // The user's own start-up file is never run, even with the right digest.
        QTest::newRow("user's dot file") << ".profile" << false << longRunner << true << 1 << true;
        QTest::newRow("own file, digest differs") << "runner.sh" << true << longRunner << false << 4 << false;
        QTest::newRow("user's file, digest differs") << "runner.sh" << false << longRunner << false << 4 << true;
        // The digest matches here, so the failure comes from the system refusing to start the
        // file, and the saved copy is still removed.
        QTest::newRow("own file, cannot start") << "broken.bin" << true << notAProgram << true << 4 << false;
        QTest::newRow("user's file, cannot start") << "broken.bin" << false << notAProgram << true << 4 << true;
    }

    void executeFailures()
    {
        QFETCH(QString, name);
        QFETCH(bool, savedByClient);
        QFETCH(QByteArray, content);
        QFETCH(bool, hashMatches);
        QFETCH(int, code);
        QFETCH(bool, fileKept);
        const QString url = m_server.url(served(name, content));
        const QString file = home(name);

        UDownload download;
        // The right digest comes first, because the download in the savedByClient rows would fail
        // without it. Rows with a mismatch change it only after the file is saved.
        download.setFileHash(md5Of(content));
        QSignalSpy failed(&download, &UDownload::error);
        if (savedByClient) {
            QSignalSpy succeeded(&download, &UDownload::success);
            download.start(url);
            QVERIFY(succeeded.wait(30000));
        } else if (!content.isEmpty()) {
            // Written past the object, so it has no record of having saved this file and must
            // treat it as the user's.
            QVERIFY(writeFile(file, content));
        }
        if (!hashMatches)
            download.setFileHash(md5Of("something else"));

        download.executeFile(url);
        // Even a program the system will not start must be reported before executeFile() returns.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toInt(), code);
        QCOMPARE(failed.first().at(1).toString(),
                 code == 1 ? QStringLiteral("File not exist") : QStringLiteral("Execute faild"));
        QCOMPARE(QFile::exists(file), fileKept);
    }

private:
    QString home(const QString &name) const { return m_home->filePath(name); }
    static QStringList partialFiles()
    {
        // The folder is asked for on each call because HOME changes with every data row; a stored
        // path would point into a deleted home.
        return QDir(UScreenshotControler::pictureFolder()).entryList(QDir::Files | QDir::Hidden);
    }

    HttpStandIn m_server;
    std::unique_ptr<QTemporaryDir> m_home;
};

// A core application is enough: network and timers need an event loop, but no display.
QTEST_GUILESS_MAIN(TestUDownload)
#include "tst_udownload.moc"
