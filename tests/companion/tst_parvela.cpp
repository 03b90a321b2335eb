#include "fixtureadaptersource.h"
#include "netnamespace.h"
#include "standinelevation.h"
#include "standinstate.h"
#include "testpaths.h"
#include "udnsrecord.h"
#include "udnstool.h"
#include "unetworkadapters.h"
#include "unmclidnsbackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <net/if_arp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The companion tool as a real process inside a network namespace of the
// test's own, with stand-in DNS services first on PATH and the machine's
// /var/lib, where the tool keeps what it replaced, kept apart. d0 and d1
// have IPv4 addresses, d2 has none, d3 has one but no DNS service manages
// it; br0 is a bridge and tun0 a VPN's tunnel, each set up by another
// program unless a case has NetworkManager run them. Traffic to the
// internet leaves through d0 unless a case routes it elsewhere. Link kinds
// this kernel cannot make are run through the tool's own code over a
// fixture of the adapters.
class TestParvela : public QObject
{
    Q_OBJECT

private:
    // Made before the namespace and released after it. When it is not valid, initTestCase() skips
    // the whole run, so the cases can use it without asking again.
    std::unique_ptr<StandinElevation> m_elevation;
    std::unique_ptr<NetNamespace> m_namespace;
    // Link name to interface index, read once after initTestCase() has made its links. Links added
    // later, as in oddAdapterNames(), are not in here, and value() gives 0 for a name it does not
    // know.
    QHash<QString, int> m_indexes;

    static QString tool() { return TestPaths::binaryDir() + QStringLiteral("/parvela"); }
    // Fixed when the test is built. The test process opens this path directly, without going
    // through the tool or the namespace command.
    static QString recordPath() { return QStringLiteral(HELVANE_DNS_RECORD); }

    // The adapters the record holds entries for.
    static QStringList recordedAdapters()
    {
        // A missing file and a record without entries both give an empty list, so a case that
        // expects nothing kept holds either way. QJsonObject::keys() returns the names sorted, not
        // in the order they were inserted.
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("adapters")).toObject().keys();
    }

    // Puts a record in place as if an earlier run had left it. The folder is made first because
    // init() removes the file alone and no run may have created the folder yet. The file is closed
    // when the function returns, so the content is there before the caller starts the tool.
    static bool writeRecord(const QJsonObject &adapters)
    {
        const QString folder = QFileInfo(recordPath()).path();
        QFile file(recordPath());
        return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly)
               && file.write(QJsonDocument(QJsonObject{{QStringLiteral("adapters"), adapters}}).toJson()) > 0;
    }

    // The whole entry of one adapter, with its service and settings. No file, no such adapter and
    // unreadable JSON all give an empty object, so comparing with an earlier non-empty entry also
    // catches a lost record.
    static QJsonObject recorded(const QString &adapter)
    {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll())
            .object()
            .value(QStringLiteral("adapters"))
            .toObject()
            .value(adapter)
            .toObject();
    }

    // "d0", "d1", "br0", "tun0": the default route's device; "rule": the main
    // table's default goes through d1, a policy rule sends all to table 100
    // whose default goes through d0; "none": nothing is routed.
    bool route(const QString &how) const
    {
        // Every call starts from an empty routing setup, so cases may switch routes freely. The
        // results of these three are ignored, because there is often nothing to delete, as on the
        // first call.
        m_namespace->ip({"route", "del", "default"});
        m_namespace->ip({"rule", "del", "pref", "100"});
        m_namespace->ip({"route", "flush", "table", "100"});
        // Has to come after the deletions: they are all that this setting consists of.
        if (how == QLatin1String("none"))
            return true;
        // The two tables disagree on purpose: the main one names d1, table 100 names d0.
        // Preference 100 is looked at before the main table, so traffic leaves through d0, and
        // reading the main table alone would give the wrong adapter.
        if (how == QLatin1String("rule"))
            return m_namespace->ip({"route", "add", "default", "dev", "d1"})
                   && m_namespace->ip({"route", "add", "default", "dev", "d0", "table", "100"})
                   && m_namespace->ip({"rule", "add", "pref", "100", "lookup", "100"});
        // Any other value is taken as a device name, which also lets oddAdapterNames() pass the
        // links it has made itself.
        return m_namespace->ip({"route", "add", "default", "dev", how});
    }

    // NetworkManager manages d0 (servers A and B from DHCP), d1 (one server)
    // and d2; br0 (DHCP would give it a server) and tun0 (the VPN's server V
    // set in its profile) are connected by other programs. Changes:
    // "unmanaged" devices, "ownLinks" (br0 or tun0 connected by
    // NetworkManager itself), "static" connections (server S set by hand),
    // "noDhcp" connections (DHCP gives none), and the stand-in's "fail",
    // "drop_servers" and "apply_delay_reads".
    static void networkManager(const StandinState &state, const QVariantMap &changes)
    {
        state.setRunning("nmcli", true);
        const QStringList unmanaged = changes.value("unmanaged").toStringList();
        // The position gives the connection's name: d0 has uuid-0, d1 has uuid-1, d2 has uuid-2.
        // The lists are what DHCP hands out; d2 is connected but gets no server, d1 has no second
        // one to fall back on.
        const QList<QPair<QString, QStringList>> devices{
            {"d0", {"10.0.0.1", "10.0.0.2"}}, {"d1", {"10.0.0.1"}}, {"d2", {}}};
        for (int i = 0; i < devices.size(); ++i) {
            const QString name = devices.at(i).first;
            const QString uuid = QStringLiteral("uuid-%1").arg(i);
            // "static" and "noDhcp" name connections such as uuid-0, while "unmanaged" and
            // "ownLinks" name devices such as d0. A value of the wrong sort matches nothing and
            // leaves the setup as it was.
            const bool manual = changes.value("static").toStringList().contains(uuid);
            const QStringList automatic =
                changes.value("noDhcp").toStringList().contains(uuid) ? QStringList() : devices.at(i).second;
            // Only the device loses its connection here. The profile is still added below, so an
            // unmanaged d0 leaves uuid-0 in place, and a tool that changed it anyway would show up
            // in the log.
            if (unmanaged.contains(name))
                state.addNmDevice(name, "unmanaged", QString(), {});
            else
                state.addNmDevice(name, "connected", uuid, manual ? QStringList{"10.9.9.9"} : automatic);
            state.addNmConnection(uuid, "auto", manual ? QStringList{"10.9.9.9"} : QStringList(), automatic);
        }
        state.addNmDevice("d3", "unmanaged", QString(), {});
        const QStringList own = changes.value("ownLinks").toStringList();
        // The state text is the only difference between a link NetworkManager runs and one it
        // merely sees. Cases with "ownLinks" take that hint away, so the refusal must come from
        // the kind of link.
        const auto connectedBy = [&own](const QString &device) {
            return own.contains(device) ? QStringLiteral("connected") : QStringLiteral("connected (externally)");
        };
        state.addNmDevice("br0", connectedBy("br0"), "uuid-br", {"10.6.0.1"});
        state.addNmConnection("uuid-br", "auto", {}, {"10.6.0.1"});
        state.addNmDevice("tun0", connectedBy("tun0"), "uuid-vpn", {"10.8.0.1"});
        state.addNmConnection("uuid-vpn", "manual", {"10.8.0.1"}, {});
        // Written even when the case names neither, since a missing key reads as an empty list.
        // The delay below is 0 in the same way.
        for (const QString &key : {QStringLiteral("fail"), QStringLiteral("drop_servers")})
            state.write("nmcli/" + key, changes.value(key).toStringList());
        state.write("nmcli/apply_delay_reads", {QString::number(changes.value("apply_delay_reads").toInt())});
    }

    // Lets data rows name a link where the tool wants a number: "%d1" becomes the index of d1.
    // Arguments without the percent sign pass unchanged, which is how "999" and "two" reach the
    // tool. A misspelt name would become 0.
    QStringList withIndexes(QStringList arguments) const
    {
        for (QString &argument : arguments) {
            if (argument.startsWith(QLatin1Char('%')))
                argument = QString::number(m_indexes.value(argument.mid(1)));
        }
        return arguments;
    }

    // The stand-ins first on PATH, with their state, for a process of the tool.
    static QProcessEnvironment standinEnvironment(const StandinState &state)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", state.standinDirectory() + QStringLiteral(":/usr/sbin:/usr/bin:/sbin:/bin"));
        environment.insert("HELVANE_STANDIN_STATE", state.path());
        return environment;
    }

    // Returns without waiting, so that twoRunsAtOnce() can overlap two processes. The process
    // object belongs to the caller and must live until exitCode() has been called. Another program
    // can be given, as waitForAnotherRunIsBounded() does.
    void startTool(QProcess &process, const StandinState &state, const QStringList &arguments,
                   const QString &program = tool()) const
    {
        process.setProcessEnvironment(standinEnvironment(state));
        // The command enters the namespace and then runs the program, so its first element is what
        // QProcess starts and the tool's own path is among the arguments.
        const QStringList command = m_namespace->execCommand(program, arguments);
        process.start(command.first(), command.mid(1));
    }

    // The exit code of a tool started in the namespace, or -1 when it did
    // not end normally. Its lines go to output; without output, the tool
    // must print nothing.
    static int exitCode(QProcess &process, QStringList *output = nullptr)
    {
        // A crash or more than two minutes gives -1, which no case expects, so it cannot pass for
        // the tool's own failure code 1.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        // Both streams are joined, standard output first. Lines keep their order within one
        // stream, but nothing here tells how the two were interleaved.
        const QByteArray printed = process.readAllStandardOutput() + process.readAllStandardError();
        // Empty parts are dropped, so the closing newline adds no entry: "a\nb\n" gives two lines.
        // Text is taken as it was printed, and callers compare it word for word.
        if (output) {
            *output = QString::fromLocal8Bit(printed).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        } else if (!printed.isEmpty()) {
            // Turns unexpected output into a failed comparison for callers that pass no list. This
            // covers runs expected to fail too: exit code 1 with a message on either stream ends
            // up as -1.
            qWarning() << "the tool printed" << printed;
            return -1;
        }
        return process.exitCode();
    }

    // One run from start to end, for cases with no need to overlap. Its output rule is that of
    // exitCode(): leave the list out and the tool has to stay silent.
    int runTool(const StandinState &state, const QStringList &arguments, QStringList *output = nullptr) const
    {
        QProcess process;
        startTool(process, state, arguments);
        return exitCode(process, output);
    }

    // "uuid servers yes|no" for every profile change, in order.
    static QStringList nmChanges(const StandinState &state)
    {
        // Of "connection modify" the connection, the servers and the yes or no are kept; the
        // property names between them at positions 3 and 5 are left out. An empty server list
        // leaves two spaces, so going automatic on d0 reads "uuid-0  no". Questions and "reapply"
        // are not listed, and refused changes are, because the log holds what was asked.
        QStringList changes;
        for (const QStringList &run : state.runs("nmcli")) {
            if (run.value(0) == QLatin1String("connection") && run.value(1) == QLatin1String("modify"))
                changes.append(run.value(2) + QLatin1Char(' ') + run.value(4) + QLatin1Char(' ') + run.value(6));
        }
        return changes;
    }

    // Every resolvectl run that changes a link, in order.
    static QList<QStringList> resolvedChanges(const StandinState &state)
    {
        QList<QStringList> changes;
        for (const QStringList &run : state.runs("resolvectl")) {
            if (run.size() > 1)
                changes.append(run);
        }
        return changes;
    }

    // Compares the name with its prefix, as it is written in the policy. A message without the
    // attribute gives an empty string, which installStep() expects of the first one.
    static QString languageOf(const QXmlStreamAttributes &attributes)
    {
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.qualifiedName() == QLatin1String("xml:lang"))
                return attribute.value().toString();
        }
        return QString();
    }

    // The arguments that set the uplink. Without an alternate, the option is still passed with an
    // empty value, which is a different command line from leaving it out; the rows of
    // networkManager_data() cover both.
    static QStringList manually(const QString &preferred, const QString &alternate = QString())
    {
        return {"SetAllDnsManually", "--preferred-dns-server", preferred, "--alternate-dns-server", alternate};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(tool()));
        m_elevation = std::make_unique<StandinElevation>();
        // Missing rights or tools skip the whole test program here rather than fail it; what
        // follows relies on both helpers being valid.
        if (!m_elevation->isValid())
            QSKIP(qPrintable(m_elevation->error()));
        m_namespace = std::make_unique<NetNamespace>(QStringLiteral("hvpv"));
        if (!m_namespace->isValid())
            QSKIP(qPrintable(QStringLiteral("needs the right to create network namespaces (root): ")
                             + m_namespace->error()));
        QVERIFY(m_namespace->addLink("d0", "10.1.0.2/24"));
        QVERIFY(m_namespace->addLink("d1", "10.2.0.2/24"));
        QVERIFY(m_namespace->addLink("d2", QString()));
        QVERIFY(m_namespace->addLink("d3", "10.3.0.2/24"));
        // The bridge and the tunnel need kinds of their own, so they are made step by step. Each
        // command builds on the one before: a link must exist before it takes an address or is
        // brought up.
        for (const QStringList &command : QList<QStringList>{{"link", "add", "br0", "type", "bridge"},
                                                             {"addr", "add", "10.6.0.2/24", "dev", "br0"},
                                                             {"link", "set", "br0", "up"},
                                                             {"tuntap", "add", "dev", "tun0", "mode", "tun"},
                                                             {"addr", "add", "10.8.0.2/24", "dev", "tun0"},
                                                             {"link", "set", "tun0", "up"}})
            QVERIFY2(m_namespace->ip(command), qPrintable(command.join(' ')));
        // Read after the last link is there, so that br0 and tun0 are included.
        m_indexes = m_namespace->linkIndexes();
        // Ascending indexes give the route its weight: a tool that took the lowest index would
        // pick d0, and the row that routes through d1 and expects uuid-1 would fail.
        QVERIFY(m_indexes.value("d0") < m_indexes.value("d1"));
        QVERIFY(m_indexes.value("d1") < m_indexes.value("d2"));
        // The starting content for the namespace. init() does not restore it, so a case that
        // depends on the file sets its own first, as resolvConf() does.
        QVERIFY(m_namespace->setResolvConf("search lan\nnameserver 10.0.0.1\n"));
    }

    void init()
    {
        // A record left by one case would change what going back does in the next. The result is
        // ignored because often there is no file. The route is set again for the same reason,
        // since a case may end on tun0 or with none.
        QFile::remove(recordPath());
        QVERIFY(route(QStringLiteral("d0")));
    }

    void cleanupTestCase()
    {
        // In reverse order of creation, so the namespace goes while the elevation helper still
        // stands. Resetting an empty pointer does nothing, so this also works when initTestCase()
        // stopped halfway.
        m_namespace.reset();
        m_elevation.reset();
    }

    // Root-owned, writable by root alone, with the polkit action that names
    // it and tells the user, in both languages, what is asked.
    void installStep()
    {
        // Asks the file system directly, because owner and mode bits are compared as numbers.
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(m_elevation->toolPath()).constData(), &status), 0);
        QCOMPARE(status.st_uid, uid_t(0));
        // The mask includes the set-user-ID, set-group-ID and sticky bits: 04755 would fail here
        // just as 0775 would.
        QCOMPARE(status.st_mode & 07777, mode_t(0755));
        // Ties the installed file to the tool that the other cases run.
        QCOMPARE(QFile(m_elevation->toolPath()).size(), QFile(tool()).size());

        // The policy is read below the installation root, but the path inside it is compared
        // further down with the final location of the tool, without that root. pkexec picks the
        // action by this annotation, so the two must agree exactly.
        QFile policy(m_elevation->installRoot()
                     + QStringLiteral("/usr/share/polkit-1/actions/com.zarvo.helvane.set-dns.policy"));
        QVERIFY(policy.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&policy);
        QString path;
        QStringList messages;
        while (!xml.atEnd()) {
            // End tags, text and comments are passed over; readNext() still moves on, so the loop
            // ends at the end of the document or at the first error.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("annotate")
                && xml.attributes().value("key") == QLatin1String("org.freedesktop.policykit.exec.path"))
                path = xml.readElementText();
            else if (xml.name() == QLatin1String("message")) {
                // The language must be taken before readElementText(), which moves the reader to
                // the end tag, where the attributes are gone.
                const QString language = languageOf(xml.attributes());
                messages << language + QLatin1Char('=') + xml.readElementText();
            }
        }
        // atEnd() is also true after a parse error, so a broken policy would otherwise look like
        // one that merely lacks elements.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(path, StandinElevation::installedToolPath());
        QCOMPARE(messages.size(), 2);
        // The message without a language has to come first, then the zh_CN one. The leading "="
        // comes from an empty language joined with the separator.
        QVERIFY(messages.at(0).startsWith("=") && messages.at(0).contains("DNS"));
        QVERIFY(messages.at(1).startsWith("zh_CN=") && messages.at(1).contains("DNS"));
    }

    void networkManager_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QVariantMap>("setting");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("changes");
        // True demands that no nmcli command ran at all, so the arguments were turned down before
        // any service was asked. False demands nothing: a refusal may then come after questions,
        // and the "changes" column says whether anything was altered.
        QTest::addColumn<bool>("nothingRun");

        // The part of a change that follows the connection's name: the two servers, then "yes" for
        // ignoring those from DHCP. "uuid-0 " in front makes the full entry as nmChanges() gives
        // it.
        const QString Manual = QStringLiteral("1.1.1.1,8.8.8.8 yes");
        const QStringList both = manually("1.1.1.1", "8.8.8.8");
        // Mistakes in the command line are answered by the exit code alone; the test passes no
        // output list, so the tool must print nothing.
        QTest::newRow("no verb") << QStringList() << QVariantMap() << "d0" << 1 << QStringList() << true;
        QTest::newRow("unknown verb") << QStringList{"SetDns", "--preferred-dns-server", "1.1.1.1"} << QVariantMap()
                                      << "d0" << 1 << QStringList() << true;
        // d1 is connected as well and must keep its profile: one entry in the list means one
        // connection changed.
        QTest::newRow("all manually: the uplink alone")
            << both << QVariantMap() << "d0" << 0 << QStringList{"uuid-0 " + Manual} << false;
        QTest::newRow("verb and options in any case")
            << QStringList{"setalldnsmanually", "--PREFERRED-DNS-SERVER", "1.1.1.1", "--Alternate-Dns-Server",
                           "8.8.8.8"}
            << QVariantMap() << "d0" << 0 << QStringList{"uuid-0 " + Manual} << false;
        QTest::newRow("stray word skipped")
            << QStringList{"SetAllDnsManually", "stray", "--preferred-dns-server", "1.1.1.1",
                           "--alternate-dns-server", "8.8.8.8"}
            << QVariantMap() << "d0" << 0 << QStringList{"uuid-0 " + Manual} << false;
        QTest::newRow("repeated option keeps the last value")
            << QStringList{"SetAllDnsManually", "--preferred-dns-server", "2.2.2.2", "--alternate-dns-server",
                           "8.8.8.8", "--preferred-dns-server", "1.1.1.1"}
            << QVariantMap() << "d0" << 0 << QStringList{"uuid-0 " + Manual} << false;
        QTest::newRow("empty alternate: the uplink's own second server")
            << manually("1.1.1.1") << QVariantMap() << "d0" << 0 << QStringList{"uuid-0 1.1.1.1,10.0.0.2 yes"}
            << false;
        QTest::newRow("alternate option last, without value")
            << QStringList{"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server"}
            << QVariantMap() << "d0" << 0 << QStringList{"uuid-0 1.1.1.1,10.0.0.2 yes"} << false;
        QTest::newRow("no second server anywhere: the preferred alone")
            << manually("1.1.1.1") << QVariantMap() << "d1" << 0 << QStringList{"uuid-1 1.1.1.1 yes"} << false;
        // A main table that points to d1 must not win: uuid-0 is expected, not uuid-1.
        QTest::newRow("a policy rule picks the uplink")
            << both << QVariantMap() << "rule" << 0 << QStringList{"uuid-0 " + Manual} << false;
        // Refused after the services were asked, hence false at the end. The traffic leaves
        // through br0, and the tool must not turn to d0 instead.
        QTest::newRow("the uplink is a bridge") << both << QVariantMap() << "br0" << 1 << QStringList() << false;
        QTest::newRow("the uplink is a VPN's tunnel") << both << QVariantMap() << "tun0" << 1 << QStringList() << false;
        // Connected by NetworkManager itself, so that only the link's kind
        // tells them from the machine's own adapter.
        QTest::newRow("the uplink is a bridge NetworkManager runs")
            << both << QVariantMap{{"ownLinks", QStringList{"br0"}}} << "br0" << 1 << QStringList() << false;
        QTest::newRow("the uplink is a tunnel NetworkManager runs")
            << both << QVariantMap{{"ownLinks", QStringList{"tun0"}}} << "tun0" << 1 << QStringList() << false;
        QTest::newRow("nothing is routed to the internet")
            << both << QVariantMap() << "none" << 1 << QStringList() << false;
        // The adapter itself would do; what stops the change is that the running service has no
        // hold over it.
        QTest::newRow("the service does not manage the uplink")
            << both << QVariantMap{{"unmanaged", QStringList{"d0"}}} << "d0" << 1 << QStringList() << false;
        // The new servers do not show on the first look. The tool has to look again before it
        // judges: one entry and exit code 0 mean that it did not undo a change that was merely
        // slow.
        QTest::newRow("change applied late")
            << both << QVariantMap{{"apply_delay_reads", 2}} << "d0" << 0 << QStringList{"uuid-0 " + Manual} << false;
        // The refused command is logged too, so it comes first. The second entry is the undo,
        // which writes back the empty manual list and lets DHCP's servers through again.
        QTest::newRow("a change the service refuses is undone")
            << both << QVariantMap{{"fail", QStringList{"modify uuid-0 1.1.1.1,8.8.8.8"}}} << "d0" << 1
            << QStringList{"uuid-0 " + Manual, "uuid-0  no"} << false;
        QTest::newRow("a change that does not show is undone")
            << both << QVariantMap{{"drop_servers", QStringList{"8.8.8.8"}}} << "d0" << 1
            << QStringList{"uuid-0 " + Manual, "uuid-0  no"} << false;
        QTest::newRow("no preferred server")
            << QStringList{"SetAllDnsManually", "--alternate-dns-server", "8.8.8.8"} << QVariantMap() << "d0" << 1
            << QStringList() << true;
        // Both connections have servers set by hand, and uuid-1 keeps its own. There is no record
        // here, so the uplink is simply switched to DHCP.
        QTest::newRow("all automatically: the uplink alone")
            << QStringList{"SetAllDnsAutomatically"} << QVariantMap{{"static", QStringList{"uuid-0", "uuid-1"}}}
            << "d0" << 0 << QStringList{"uuid-0  no"} << false;
        QTest::newRow("all automatically, DHCP gives no server: put back")
            << QStringList{"SetAllDnsAutomatically"}
            << QVariantMap{{"static", QStringList{"uuid-0"}}, {"noDhcp", QStringList{"uuid-0"}}} << "d0" << 1
            << QStringList{"uuid-0  no", "uuid-0 10.9.9.9 yes"} << false;
        QTest::newRow("all automatically on a VPN's tunnel")
            << QStringList{"SetAllDnsAutomatically"} << QVariantMap() << "tun0" << 1 << QStringList() << false;
        // The index picks d1 although the traffic leaves through d0; with an index given, the
        // route does not matter.
        QTest::newRow("one adapter manually")
            << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                           "8.8.8.8", "--adapter-index", "%d1"}
            << QVariantMap() << "d0" << 0 << QStringList{"uuid-1 " + Manual} << false;
        // For a single adapter both servers are required. The fallback to the present second
        // server, as in the uplink rows above, does not apply, and the refusal comes before any
        // command.
        QTest::newRow("one adapter manually without alternate")
            << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1", "--adapter-index", "%d1"}
            << QVariantMap() << "d0" << 1 << QStringList() << true;
        QTest::newRow("one adapter that is a bridge")
            << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                           "8.8.8.8", "--adapter-index", "%br0"}
            << QVariantMap() << "d0" << 1 << QStringList() << false;
        QTest::newRow("one adapter the service does not manage")
            << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                           "8.8.8.8", "--adapter-index", "%d3"}
            << QVariantMap() << "d0" << 1 << QStringList() << false;
        QTest::newRow("one adapter automatically")
            << QStringList{"SetDnsAutomatically", "--adapter-index", "%d0"}
            << QVariantMap{{"static", QStringList{"uuid-0"}}} << "d0" << 0 << QStringList{"uuid-0  no"} << false;
        // A number that belongs to no link, and below it a word that is no number, both fail
        // without a change. Neither may fall back to the uplink.
        QTest::newRow("unknown index") << QStringList{"SetDnsAutomatically", "--adapter-index", "999"}
                                       << QVariantMap() << "d0" << 1 << QStringList() << false;
        QTest::newRow("index not a number") << QStringList{"SetDnsAutomatically", "--adapter-index", "two"}
                                            << QVariantMap() << "d0" << 1 << QStringList() << false;

        // Values that are not server addresses never reach a command.
        const QStringList noServers{"0.0.0.0", "255.255.255.255", "224.0.0.251"};
        // These reach the tool as single arguments, including the one with a space inside and the
        // one with a trailing space. Two begin with a dash and could be read as options by a
        // command they were passed on to. The loop for a single adapter's alternate leaves out the
        // last entry, so its place at the end matters.
        const QStringList refused = QStringList{"1.1.1.1 ", "1.1.1.1 8.8.8.8", "--help", "-1", "dns.example.com",
                                                "1.1.1.256"}
                                    + noServers + QStringList{""};
        for (const QString &value : refused) {
            // The value goes into the row's name in quotes, which makes a trailing space visible
            // in the results.
            QTest::addRow("preferred \"%s\" refused", qPrintable(value))
                << manually(value, "8.8.8.8") << QVariantMap() << "d0" << 1 << QStringList() << true;
        }
        // For the uplink the alternate is tried with the addresses that are well formed but cannot
        // be a server, such as the multicast 224.0.0.251. Parsing as IPv4 is thus not enough.
        for (const QString &value : noServers) {
            QTest::addRow("alternate \"%s\" refused for the uplink", qPrintable(value))
                << manually("1.1.1.1", value) << QVariantMap() << "d0" << 1 << QStringList() << true;
        }
        for (const QString &value : refused.mid(0, refused.size() - 1)) {
            QTest::addRow("alternate \"%s\" refused", qPrintable(value))
                << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                               value, "--adapter-index", "%d0"}
                << QVariantMap() << "d0" << 1 << QStringList() << true;
        }
    }

    // Runs one row. It shares its name with the static helper that takes a state and changes; the
    // arguments tell them apart.
    void networkManager()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QVariantMap, setting);
        QFETCH(QString, route);
        QFETCH(int, exitCode);
        QFETCH(QStringList, changes);
        QFETCH(bool, nothingRun);
        StandinState state;
        networkManager(state, setting);
        // The fetched column hides the member function of the same name, so this-> is needed to
        // call it.
        QVERIFY(this->route(route));
        QCOMPARE(runTool(state, withIndexes(arguments)), exitCode);
        // Compares the full list in order, so an extra change, a missing undo or a change to
        // another connection fails alike.
        QCOMPARE(nmChanges(state), changes);
        if (nothingRun)
            QCOMPARE(state.runs("nmcli").size(), 0);
        // What a change replaced stays recorded only when the change stays.
        const bool manual = arguments.value(0).endsWith(QLatin1String("Manually"), Qt::CaseInsensitive);
        // The verb is compared in any case because one row spells it "setalldnsmanually". A manual
        // run that succeeds must leave a record; one that fails and is undone must not, and an
        // automatic run here leaves none either.
        QCOMPARE(QFile::exists(recordPath()), manual && exitCode == 0);
        // The VPN keeps its own servers whatever happens.
        QCOMPARE(state.read("nmcli/connection/uuid-vpn/dns"), QStringList{"10.8.0.1"});
        QCOMPARE(state.read("nmcli/device/tun0/dns"), QStringList{"10.8.0.1"});
    }

    // A wired adapter on DHCP and a VPN: suggestions one after the other,
    // one that fails, then back to automatic servers.
    void suggestionsAndGoingBack()
    {
        StandinState state;
        networkManager(state, QVariantMap());
        const auto profile = [&state]() -> QString {
            return state.read("nmcli/connection/uuid-0/dns").join(',') + QLatin1Char(' ')
                   + state.read("nmcli/connection/uuid-0/ignore").join(QString());
        };

        QCOMPARE(runTool(state, manually("1.1.1.1", "8.8.8.8")), 0);
        // Kept as the reference for the rest of the case: the later runs must leave this entry
        // exactly as it is.
        const QJsonObject first = recorded("d0");
        QCOMPARE(first.value("settings").toObject(),
                 QJsonObject({{"connection", "uuid-0"}, {"dns", QJsonArray()}, {"ignoreAutoDns", false}}));
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(recordPath()).constData(), &status), 0);
        // No permission at all for group and others, first on the file and then on its folder. The
        // owner's bits are left open.
        QCOMPARE(status.st_mode & 077, mode_t(0));
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(recordPath()).path()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 077, mode_t(0));

        // A second suggestion does not overwrite the first one's record.
        QCOMPARE(runTool(state, manually("9.9.9.9", "9.9.9.10")), 0);
        QCOMPARE(recorded("d0"), first);
        QCOMPARE(profile(), QStringLiteral("9.9.9.9,9.9.9.10 yes"));

        // A third that fails leaves the second's servers, and the record.
        state.write("nmcli/fail", {"reapply d0"});
        QCOMPARE(runTool(state, manually("4.4.4.4", "4.4.4.5")), 1);
        // The refusal has to be lifted before going back, which must apply the profile to the
        // device again.
        state.write("nmcli/fail", {});
        QCOMPARE(profile(), QStringLiteral("9.9.9.9,9.9.9.10 yes"));
        QCOMPARE(recorded("d0"), first);

        // Back to automatic: exactly what was there before the first.
        state.clearLog();
        // The log was cleared just before, so the list of changes below holds those of going back
        // alone: one step to the start, not one for each suggestion.
        QStringList printed;
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}, &printed), 0);
        QCOMPARE(printed, QStringList{"d0: the settings it had before the first change are back (NetworkManager)."});
        QCOMPARE(nmChanges(state), QStringList{"uuid-0  no"});
        QCOMPARE(profile(), QStringLiteral(" no"));
        QCOMPARE(state.read("nmcli/device/d0/dns"), (QStringList{"10.0.0.1", "10.0.0.2"}));
        // Once everything in it has been put back, the record goes as a file. The next change then
        // records afresh.
        QVERIFY(!QFile::exists(recordPath()));
        QCOMPARE(state.read("nmcli/device/tun0/dns"), QStringList{"10.8.0.1"});
    }

    // What "automatic" brings back under systemd-resolved: the recorded
    // list, and never a link without servers.
    void resolved()
    {
        StandinState state;
        state.setRunning("resolvectl", true);
        // d0's servers came from its own network service; tun0's were set by
        // the VPN, which resolved forgets on "revert".
        state.addResolvedLink(m_indexes.value("d0"), "d0", {"10.0.0.1", "10.0.0.2"}, {"10.0.0.1", "10.0.0.2"});
        // d1 has no servers, and neither d1 nor tun0 is given a list of its own service's servers,
        // so a revert would leave them with nothing.
        state.addResolvedLink(m_indexes.value("d1"), "d1", {});
        state.addResolvedLink(m_indexes.value("tun0"), "tun0", {"10.8.0.1"});
        const QString d0 = QString::number(m_indexes.value("d0"));
        const QString tun0 = QString::number(m_indexes.value("tun0"));

        QCOMPARE(runTool(state, manually("1.1.1.1")), 0);
        QCOMPARE(resolvedChanges(state), QList<QStringList>({{"dns", d0, "1.1.1.1", "10.0.0.2"}}));
        const QStringList back{"d0: the settings it had before the first change are back (systemd-resolved)."};
        QStringList printed;
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}, &printed), 0);
        QCOMPARE(printed, back);
        QCOMPARE(state.read(QStringLiteral("resolvectl/link/%1/dns").arg(d0)), (QStringList{"10.0.0.1", "10.0.0.2"}));
        QVERIFY(!QFile::exists(recordPath()));

        // The VPN's tunnel carries the traffic: nothing is changed there.
        QVERIFY(route(QStringLiteral("tun0")));
        // From here the log must stay free of changes, so what the earlier runs did is removed
        // first.
        state.clearLog();
        QCOMPARE(runTool(state, manually("1.1.1.1")), 1);
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}), 1);
        QVERIFY(resolvedChanges(state).isEmpty());
        QCOMPARE(state.read(QStringLiteral("resolvectl/link/%1/dns").arg(tun0)), QStringList{"10.8.0.1"});

        // A link whose servers nothing gives back: the recorded ones return;
        // without a record, automatic would leave it bare, so it fails and
        // the servers stay.
        QVERIFY(route(QStringLiteral("d1")));
        const QString d1 = QString::number(m_indexes.value("d1"));
        state.write(QStringLiteral("resolvectl/link/%1/dns").arg(d1), {"10.2.0.53"});
        QCOMPARE(runTool(state, manually("1.1.1.1")), 0);
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}, &printed), 0);
        // mid(2) cuts off "d0", and the rest of the line is the same for d1.
        QCOMPARE(printed, QStringList{"d1" + back.first().mid(2)});
        QCOMPARE(state.read(QStringLiteral("resolvectl/link/%1/dns").arg(d1)), QStringList{"10.2.0.53"});
        // The run before used up the record. Exit code 1 and the unchanged server show that the
        // tool prefers failing to leaving the link without DNS.
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}), 1);
        QCOMPARE(state.read(QStringLiteral("resolvectl/link/%1/dns").arg(d1)), QStringList{"10.2.0.53"});
    }

    // Going back to automatic servers with a record: only an adapter that is
    // still there by its exact name and kind, and one the tool may change,
    // gets its settings back; the others keep their entries. With nothing
    // of its own to put back, the uplink takes DHCP's servers.
    void goingBack_data()
    {
        // "nm" or "resolved", the service that runs. An empty record means that the tool makes its
        // own by a manual run first; otherwise the given one is written. "kept" lists the adapters
        // whose entries must still be there afterwards.
        QTest::addColumn<QString>("service");
        QTest::addColumn<QVariantMap>("setting");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("output");

        // Builds an entry as the record holds it. The index is the same for all, whatever link has
        // it, because name and kind are what should decide. An empty kind leaves the key out
        // altogether.
        const auto entry = [](const QString &kind, const QString &service, const QJsonObject &settings) {
            QJsonObject made{{"index", 4}, {"service", service}, {"settings", settings}};
            if (!kind.isEmpty())
                made.insert("kind", kind);
            return made;
        };
        const QString Nm = QStringLiteral("NetworkManager");
        const QJsonObject d1Manual{{"connection", "uuid-1"}, {"dns", QJsonArray{"10.7.7.7"}}, {"ignoreAutoDns", true}};
        const QString back = QStringLiteral(": the settings it had before the first change are back (%1).");
        const QString notHere = QStringLiteral(": not here as it was recorded; its entry stays in the record.");

        // Made by a change: servers set by hand before it come back, which
        // setting automatic servers would not give.
        QTest::newRow("servers set by hand come back")
            << "nm" << QVariantMap{{"static", QStringList{"uuid-0"}}} << QJsonObject()
            << QStringList{"uuid-0 10.9.9.9 yes"} << QStringList() << QStringList{"d0" + back.arg(Nm)};
        // After a restart the recorded adapter is gone and its index is the
        // VPN's tunnel now; d0, recorded too, comes back all the same.
        QTest::newRow("gone, its index now a tunnel's")
            << "resolved" << QVariantMap()
            << QJsonObject{{"wlan0", QJsonObject{{"index", m_indexes.value("tun0")},
                                                 {"kind", "ETHERNET"},
                                                 {"service", "systemd-resolved"},
                                                 {"settings", QJsonObject{{"servers", QJsonArray{"192.168.1.1"}}}}}},
                           {"d0", entry("veth", "systemd-resolved",
                                        QJsonObject{{"servers", QJsonArray{"10.0.0.1", "10.0.0.2"}}})}}
            << QStringList{"revert " + QString::number(m_indexes.value("d0"))} << QStringList{"wlan0"}
            << QStringList{"wlan0" + notHere, "d0" + back.arg("systemd-resolved")};
        // "D1" does not match d1, so nothing of the record can be put back. The uplink d0 then
        // goes to DHCP, which shows as "uuid-0  no" and gets no printed line of its own.
        QTest::newRow("a name in another case")
            << "nm" << QVariantMap() << QJsonObject{{"D1", entry("veth", Nm, d1Manual)}} << QStringList{"uuid-0  no"}
            << QStringList{"D1"} << QStringList{"D1" + notHere};
        // The name fits but the kind does not: the link here is a veth, the recorded one was a
        // vlan. It counts as another adapter, and the entry waits for the right one.
        QTest::newRow("another kind under the name")
            << "nm" << QVariantMap() << QJsonObject{{"d1", entry("vlan", Nm, d1Manual)}} << QStringList{"uuid-0  no"}
            << QStringList{"d1"} << QStringList{"d1" + notHere};
        QTest::newRow("a VPN's tunnel is never changed")
            << "nm" << QVariantMap()
            << QJsonObject{{"tun0", entry("tun", Nm,
                                          QJsonObject{{"connection", "uuid-vpn"},
                                                      {"dns", QJsonArray()},
                                                      {"ignoreAutoDns", false}})}}
            << QStringList{"uuid-0  no"} << QStringList{"tun0"}
            << QStringList{"tun0: not one this tool may change; its entry stays in the record."};
        // Without a kind there is nothing to compare, so the name alone decides and the entry is
        // used.
        QTest::newRow("an entry kept before kinds were")
            << "nm" << QVariantMap() << QJsonObject{{"d1", entry(QString(), Nm, d1Manual)}}
            << QStringList{"uuid-1 10.7.7.7 yes"} << QStringList() << QStringList{"d1" + back.arg(Nm)};
        // The one gone is no failure of the other.
        QTest::newRow("one gone, one back")
            << "nm" << QVariantMap()
            << QJsonObject{{"wlan0", entry("ETHERNET", Nm,
                                           QJsonObject{{"connection", "uuid-wlan"},
                                                       {"dns", QJsonArray()},
                                                       {"ignoreAutoDns", false}})},
                           {"d1", entry("veth", Nm, d1Manual)}}
            << QStringList{"uuid-1 10.7.7.7 yes"} << QStringList{"wlan0"}
            << QStringList{"wlan0" + notHere, "d1" + back.arg(Nm)};
    }

    void goingBack()
    {
        QFETCH(QString, service);
        QFETCH(QVariantMap, setting);
        QFETCH(QJsonObject, record);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, output);
        StandinState state;
        const QString tun0 = QString::number(m_indexes.value("tun0"));
        if (service == QLatin1String("nm")) {
            networkManager(state, setting);
        } else {
            state.setRunning("resolvectl", true);
            // d0 has a changed server in use and DHCP's two behind it. The recorded list is the
            // same two, so a revert alone is enough and no "dns" command is expected after it.
            state.addResolvedLink(m_indexes.value("d0"), "d0", {"1.1.1.1"}, {"10.0.0.1", "10.0.0.2"});
            state.addResolvedLink(m_indexes.value("d1"), "d1", {"10.0.0.1"}, {"10.0.0.1"});
            state.addResolvedLink(m_indexes.value("tun0"), "tun0", {"10.8.0.1"});
        }
        // Making the record this way needs the state set up above and must come before the log is
        // cleared, or its change would be counted with those of going back.
        if (record.isEmpty())
            QCOMPARE(runTool(state, manually("1.1.1.1", "8.8.8.8")), 0);
        else
            QVERIFY(writeRecord(record));
        state.clearLog();

        QStringList printed;
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}, &printed), 0);
        // Commands of both services go into one list, so a change through the wrong one would be
        // noticed in either sort of row.
        QStringList made = nmChanges(state);
        for (const QStringList &run : resolvedChanges(state))
            made.append(run.join(QLatin1Char(' ')));
        QCOMPARE(made, changes);
        // Checked beside the exit code, because going back succeeds even when entries remain for
        // adapters that are not here.
        QCOMPARE(recordedAdapters(), kept);
        QCOMPARE(printed, output);
        // Without NetworkManager the helper was not called and the profile does not exist in this
        // state, so it reads as an empty list. The tunnel's servers are then checked on the
        // resolved link instead.
        QCOMPARE(state.read("nmcli/connection/uuid-vpn/dns"), service == QLatin1String("nm") ? QStringList{"10.8.0.1"}
                                                                                             : QStringList());
        if (service != QLatin1String("nm"))
            QCOMPARE(state.read(QStringLiteral("resolvectl/link/%1/dns").arg(tun0)), QStringList{"10.8.0.1"});
    }

    // A record made under one DNS service, when another runs: settings go
    // back through the service that gave them while it runs, beside the one
    // in charge or as it; otherwise the adapter is set to automatic servers
    // with the service in charge, and the record waits.
    void recordOfAnotherService()
    {
        StandinState state;
        const int d0 = m_indexes.value("d0");
        state.setRunning("resolvectl", true);
        state.addResolvedLink(d0, "d0", {"10.0.0.1", "10.0.0.2"}, {"10.0.0.1", "10.0.0.2"});
        state.addResolvedLink(m_indexes.value("tun0"), "tun0", {"10.8.0.1"});
        // Writes the record under systemd-resolved, the one service running at this point.
        QCOMPARE(runTool(state, manually("1.1.1.1")), 0);
        const QJsonObject first = recorded("d0");
        QCOMPARE(first.value("service").toString(), QStringLiteral("systemd-resolved"));

        // systemd-resolved gone, NetworkManager in charge; the profile has
        // the engineer's server.
        state.setRunning("resolvectl", false);
        networkManager(state, QVariantMap{{"static", QStringList{"uuid-0"}}});
        state.clearLog();
        QStringList printed;
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}, &printed), 0);
        QCOMPARE(nmChanges(state), QStringList{"uuid-0  no"});
        QCOMPARE(state.read("nmcli/device/d0/dns"), (QStringList{"10.0.0.1", "10.0.0.2"}));
        // The entry must survive untouched although the run succeeded, because its settings mean
        // nothing to NetworkManager.
        QCOMPARE(recorded("d0"), first);
        QCOMPARE(printed, QStringList{"d0: set to automatic servers through NetworkManager; the settings kept under "
                                      "systemd-resolved, which is not running, stay in the record."});

        // systemd-resolved back beside NetworkManager: the recorded list
        // returns through it, and the record goes.
        state.setRunning("resolvectl", true);
        state.write(QStringLiteral("resolvectl/link/%1/dns").arg(d0), {"1.1.1.1"});
        state.clearLog();
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}, &printed), 0);
        // NetworkManager runs too and could take the change, but settings recorded under the other
        // service must not go through it.
        QVERIFY(nmChanges(state).isEmpty());
        QCOMPARE(resolvedChanges(state), QList<QStringList>({{"revert", QString::number(d0)}}));
        QCOMPARE(state.read(QStringLiteral("resolvectl/link/%1/dns").arg(d0)), (QStringList{"10.0.0.1", "10.0.0.2"}));
        QVERIFY(!QFile::exists(recordPath()));
        QCOMPARE(printed, QStringList{"d0: the settings it had before the first change are back (systemd-resolved)."});
    }

    // Two runs at once, the second started while the first is at work: one
    // after the other, so that the record keeps what was there before both
    // and an undo of the first never touches the second's servers.
    void twoRunsAtOnce_data()
    {
        QTest::addColumn<QStringList>("drop");
        QTest::addColumn<int>("firstExit");
        QTest::newRow("both stand") << QStringList() << 0;
        QTest::newRow("the first fails and is undone") << QStringList{"4.4.4.5"} << 1;
    }

    void twoRunsAtOnce()
    {
        QFETCH(QStringList, drop);
        QFETCH(int, firstExit);
        StandinState state;
        networkManager(state, QVariantMap{{"drop_servers", drop}});
        state.write("nmcli/sleep", {"0.1"});
        QProcess first;
        QProcess second;
        startTool(first, state, manually("4.4.4.4", "4.4.4.5"));
        // At work: past the question which service runs, reading the devices.
        const auto readsDevices = [&state] {
            // Reads the log while the first process is still adding to it. A run with "device"
            // among its arguments comes after the question which service runs.
            const QList<QStringList> runs = state.runs("nmcli");
            return std::any_of(runs.cbegin(), runs.cend(), [](const QStringList &run) { return run.contains("device"); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(readsDevices(), 60000);
        startTool(second, state, manually("9.9.9.9", "9.9.9.10"));
        QCOMPARE(exitCode(first), firstExit);
        QCOMPARE(exitCode(second), 0);
        // The same for both rows. If the runs mixed, the undo of the first could put back the
        // empty list over the second's servers.
        QCOMPARE(state.read("nmcli/connection/uuid-0/dns"), (QStringList{"9.9.9.9", "9.9.9.10"}));
        QCOMPARE(recorded("d0").value("settings").toObject(),
                 QJsonObject({{"connection", "uuid-0"}, {"dns", QJsonArray()}, {"ignoreAutoDns", false}}));
    }

    // A run that finds another holding the record waits a bounded time,
    // then fails without changing anything.
    void waitForAnotherRunIsBounded()
    {
        StandinState state;
        networkManager(state, QVariantMap());
        // The lock is taken on the record's folder, not on the file, which need not exist yet. The
        // folder is made here because no run may have done so.
        const QString folder = QFileInfo(recordPath()).path();
        QVERIFY(QDir().mkpath(folder));
        // Close-on-exec matters: a flock() lock belongs to the open file, so a child that
        // inherited the descriptor would keep it locked even after the test closes its own.
        const int held = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(held >= 0);
        // Closing the descriptor also gives up the lock. The guard does so when a check below
        // returns early, which would otherwise leave later runs of the tool waiting.
        auto release = qScopeGuard([held] { ::close(held); });
        QCOMPARE(::flock(held, LOCK_EX), 0);

        QProcess process;
        // A separate program is started here in place of the usual tool, through the last
        // parameter of startTool().
        startTool(process, state, manually("1.1.1.1", "8.8.8.8"), QStringLiteral(HELVANE_SHORT_WAIT_TOOL));
        QStringList printed;
        QCOMPARE(exitCode(process, &printed), 1);
        QCOMPARE(printed, QStringList{"Another run of the tool is still changing DNS settings; nothing was changed."});
        // Only the question which service runs, asked before the wait.
        QCOMPARE(state.runs("nmcli"), QList<QStringList>({{"-t", "-f", "RUNNING", "general"}}));
        // Giving up must not leave a trace: no record is written for a change that was never made.
        QVERIFY(!QFile::exists(recordPath()));

        // The guard is switched off before the descriptor is closed by hand, or it would close the
        // same number a second time at the end.
        release.dismiss();
        ::close(held);
        // With the lock gone the same arguments work, so it was the lock alone that stopped the
        // run before.
        QCOMPARE(runTool(state, manually("1.1.1.1", "8.8.8.8")), 0);
    }

    // An undo that fails leaves the adapter with the new servers, perhaps:
    // the record keeps what it had, and going back later brings it.
    void failedUndoKeepsTheRecord_data()
    {
        QTest::addColumn<QVariantMap>("setting");
        QTest::newRow("the undo refused") << QVariantMap{{"drop_servers", QStringList{"8.8.8.8"}},
                                                         {"fail", QStringList{"modify uuid-0 "}}};
        QTest::newRow("the device takes neither") << QVariantMap{{"fail", QStringList{"reapply d0"}}};
    }

    void failedUndoKeepsTheRecord()
    {
        QFETCH(QVariantMap, setting);
        StandinState state;
        networkManager(state, setting);
        QCOMPARE(runTool(state, manually("1.1.1.1", "8.8.8.8")), 1);
        // Exit code 1 with a record, unlike a failed run whose undo worked. The entry is the only
        // place left that knows the profile had no servers by hand and did not ignore DHCP's.
        QCOMPARE(recorded("d0").value("settings").toObject(),
                 QJsonObject({{"connection", "uuid-0"}, {"dns", QJsonArray()}, {"ignoreAutoDns", false}}));

        // Both obstacles are removed, so going back is tried under normal conditions and depends
        // on the kept record alone.
        state.write("nmcli/fail", {});
        state.write("nmcli/drop_servers", {});
        QStringList printed;
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}, &printed), 0);
        QCOMPARE(state.read("nmcli/connection/uuid-0/dns"), QStringList());
        QCOMPARE(state.read("nmcli/device/d0/dns"), (QStringList{"10.0.0.1", "10.0.0.2"}));
        QVERIFY(!QFile::exists(recordPath()));
    }

    // Links this kernel cannot make, as NetworkManager would run them
    // itself: the tool's own code over a fixture of the adapters, where only
    // what made the link tells a tunnel or a bridge from the machine's own
    // adapter.
    void linkKinds_data()
    {
        // An empty kind means that the link has none, as with hardware. The link type and the sign
        // in sysfs are the other two hints, and the last rows leave just one of the three to give
        // a tunnel or a bridge away.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<uint>("linkType");
        QTest::addColumn<QString>("sysfsSign");
        QTest::addColumn<bool>("changed");
        QTest::newRow("hardware") << "" << uint(ARPHRD_ETHER) << "" << true;
        QTest::newRow("a container's veth") << "veth" << uint(ARPHRD_ETHER) << "" << true;
        QTest::newRow("a vlan") << "vlan" << uint(ARPHRD_ETHER) << "" << true;
        QTest::newRow("a bond") << "bond" << uint(ARPHRD_ETHER) << "" << true;
        QTest::newRow("a bridge") << "bridge" << uint(ARPHRD_ETHER) << "" << false;
        // A kind that is a tunnel and a link type other than Ethernet agree here. The rows without
        // a kind further down check that the type is enough by itself.
        QTest::newRow("wireguard") << "wireguard" << uint(ARPHRD_NONE) << "" << false;
        QTest::newRow("gre") << "gre" << uint(ARPHRD_IPGRE) << "" << false;
        QTest::newRow("tun") << "tun" << uint(ARPHRD_NONE) << "" << false;
        QTest::newRow("a tunnel without a kind") << "" << uint(ARPHRD_NONE) << "" << false;
        QTest::newRow("an IP tunnel without a kind") << "" << uint(ARPHRD_TUNNEL) << "" << false;
        QTest::newRow("PPP") << "" << uint(ARPHRD_PPP) << "" << false;
        // Kind and type look like plain hardware in these last two rows, so ignoring the sysfs
        // entry would let the change through.
        QTest::newRow("tun flags in sysfs only") << "" << uint(ARPHRD_ETHER) << "tun_flags" << false;
        QTest::newRow("a bridge folder in sysfs only") << "" << uint(ARPHRD_ETHER) << "bridge" << false;
    }

    void linkKinds()
    {
        QFETCH(QString, kind);
        QFETCH(uint, linkType);
        QFETCH(QString, sysfsSign);
        QFETCH(bool, changed);
        QTemporaryDir root;
        // Writes one file of the fixture and makes the folders above it. It counts as written only
        // when every byte went in.
        const auto write = [&root](const QString &path, const QByteArray &content) {
            QFile file(root.filePath(path));
            return QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly)
                   && file.write(content) == content.size();
        };
        // The index has to match the number in "public-route" below; together they make x0 the
        // adapter that carries the traffic.
        QVERIFY(write("sys/class/net/x0/ifindex", "2\n"));
        QVERIFY(write("sys/class/net/x0/type", QByteArray::number(linkType) + '\n'));
        QVERIFY(QDir().mkpath(root.filePath("proc/sys/net/ipv4/conf/x0")));
        QVERIFY(write("addresses", "x0 10.1.0.2 255.255.255.0\n"));
        QVERIFY(write("public-route", "2\n"));
        // Without a kind no "kinds" file is made at all, rather than one with an empty field.
        if (!kind.isEmpty())
            QVERIFY(write("kinds", "x0 " + kind.toUtf8() + '\n'));
        if (sysfsSign == QLatin1String("tun_flags"))
            QVERIFY(write("sys/class/net/x0/tun_flags", "0x1002\n"));
        else if (sysfsSign == QLatin1String("bridge"))
            QVERIFY(QDir().mkpath(root.filePath("sys/class/net/x0/bridge")));

        StandinState state;
        state.setRunning("nmcli", true);
        // "connected", not "connected (externally)", so the service gives no reason for a refusal
        // and the link itself has to.
        state.addNmDevice("x0", "connected", "uuid-x", {"10.0.0.1"});
        state.addNmConnection("uuid-x", "auto", {}, {"10.0.0.1"});
        const FixtureAdapterSource source(root.path());
        const UNmcliDnsBackend backend;
        // Built over the source and the backend, which are declared before it and so outlive it.
        const UNetworkAdapters adapters(source, backend);
        // A record inside the temporary folder, apart from recordPath(), so the rows leave nothing
        // behind for other cases.
        UDnsRecord record(root.filePath("record/dns-record.json"));
        UDnsTool dnsTool;
        // The list begins with the tool's own path, as a program's arguments do, and the verb
        // follows it.
        QVERIFY(dnsTool.parse(QStringList{tool()} + manually("1.1.1.1", "8.8.8.8")));
        QCOMPARE(dnsTool.run(adapters, record), changed);
        // The result of run() alone would not show a change that was made and then reported as a
        // failure, so the log is checked as well.
        QCOMPARE(nmChanges(state), changed ? QStringList{"uuid-x 1.1.1.1,8.8.8.8 yes"} : QStringList());
    }

    // Interface names may begin with a dash or hold brackets.
    void oddAdapterNames()
    {
        // These links are not in m_indexes, so the case reads the indexes again after adding them.
        QVERIFY(m_namespace->addLink("-h", "10.4.0.2/24"));
        QVERIFY(m_namespace->addLink("e)x", "10.5.0.2/24"));
        const QHash<QString, int> indexes = m_namespace->linkIndexes();
        // Runs on each way out, failed checks included. The namespace is shared, and links left
        // behind would be seen by every later case.
        const auto removeLinks = qScopeGuard([this] {
            m_namespace->ip({"link", "delete", "-h"});
            m_namespace->ip({"link", "delete", "e)x"});
        });

        // NetworkManager: the dashed name never reaches nmcli, where it would
        // read as an option; the device is left alone.
        {
            StandinState state;
            networkManager(state, QVariantMap());
            state.addNmDevice("-h", "connected", "uuid-h", {"10.0.0.1"});
            state.addNmConnection("uuid-h", "auto", {}, {"10.0.0.1"});
            // The dashed name is made the uplink, so the tool cannot pass it over as an adapter
            // that does not concern it.
            QVERIFY(route(QStringLiteral("-h")));
            QCOMPARE(runTool(state, manually("1.1.1.1", "8.8.8.8")), 1);
            QVERIFY(nmChanges(state).isEmpty());
            for (const QStringList &run : state.runs("nmcli"))
                QVERIFY2(!run.contains("-h"), qPrintable(run.join(' ')));
        }

        // systemd-resolved: a bracket in the name hides no link.
        StandinState state;
        state.setRunning("resolvectl", true);
        state.addResolvedLink(m_indexes.value("d0"), "d0", {"10.0.0.1", "10.0.0.2"});
        // In use are two servers, but the link's own service gives just 10.0.5.1. Unlike d0
        // elsewhere, a revert alone does not bring back what was there.
        state.addResolvedLink(indexes.value("e)x"), "e)x", {"10.0.5.1", "10.0.5.2"}, {"10.0.5.1"});
        const QString ex = QString::number(indexes.value("e)x"));
        QVERIFY(route(QStringLiteral("e)x")));
        QCOMPARE(runTool(state, manually("1.1.1.1")), 0);
        QCOMPARE(resolvedChanges(state), QList<QStringList>({{"dns", ex, "1.1.1.1", "10.0.5.2"}}));
        state.clearLog();
        QStringList printed;
        // Asks for the adapter by index instead of the uplink. A record is used in the same way
        // for both verbs.
        QCOMPARE(runTool(state, {"SetDnsAutomatically", "--adapter-index", ex}, &printed), 0);
        QCOMPARE(printed, QStringList{"e)x: the settings it had before the first change are back (systemd-resolved)."});
        QCOMPARE(resolvedChanges(state), (QList<QStringList>{{"revert", ex}, {"dns", ex, "10.0.5.1", "10.0.5.2"}}));
    }

    void resolvConf()
    {
        // No service is set running, so the tool is left with the file itself.
        StandinState state;
        QVERIFY(m_namespace->setResolvConf("search lan\nnameserver 10.0.0.1\noptions rotate\n"));
        QCOMPARE(runTool(state, manually("1.1.1.1")), 0);
        QFile file(m_namespace->resolvConfPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the nameserver line changes. The search line before it and the option after it must
        // keep their content and place, and no second server is invented.
        QCOMPARE(file.readAll(), QByteArray("search lan\nnameserver 1.1.1.1\noptions rotate\n"));
        file.close();

        // A plain file has no automatic source, but what was there comes back.
        QStringList printed;
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}, &printed), 0);
        QCOMPARE(printed, QStringList{"d0: the settings it had before the first change are back (resolv.conf)."});
        // The same QFile is opened again, which needs the close() before it, and reads what the
        // tool has written since.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("search lan\nnameserver 10.0.0.1\noptions rotate\n"));
        file.close();
        // The record is used up and a file has no DHCP to turn to, so a second attempt fails, and
        // does so without a message.
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}), 1);
    }

    void withoutAdministratorRights()
    {
        StandinState state;
        networkManager(state, QVariantMap());
        // Let an unprivileged run log its commands, if it made any.
        QFile::setPermissions(state.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                | QFile::WriteOther | QFile::ExeOther);
        QProcess process;
        process.setProcessEnvironment(standinEnvironment(state));
        // User, group and additional groups are all given up, so no right of the test's own
        // account remains. The verb is valid, which leaves the missing rights as the cause of the
        // failure.
        process.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", tool(), "SetAllDnsAutomatically"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        // The question which service runs counts too: the tool has to refuse before it starts any
        // command.
        QCOMPARE(state.runs("nmcli").size(), 0);
    }
};

// An application object without a display is enough, as the test has no windows. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestParvela)
#include "tst_parvela.moc"
