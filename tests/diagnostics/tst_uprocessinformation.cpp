#include "standinwindow.h"
#include "uprocessinformation.h"

#include <QCoreApplication>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// A name no other process on the machine has.
QString uniqueName()
{
    return QStringLiteral("Remotestandin%1").arg(QCoreApplication::applicationPid());
}

// Plays the window manager's part: publishes a stacking list on the root.
class ClientList
{
public:
    ClientList()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const char name[] = "_NET_CLIENT_LIST_STACKING";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        m_atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    ~ClientList()
    {
        xcb_delete_property(m_connection, m_root, m_atom);
        xcb_disconnect(m_connection);
    }
    void publish(quint32 window)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_atom, XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_aux_sync();
    }
    quint32 root() const { return m_root; }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_atom;
};

}

class TestUProcessInformation : public QObject
{
    Q_OBJECT

private slots:
    void processByNameIgnoresCase()
    {
        StandInWindow standIn(uniqueName());
        QVERIFY(standIn.isRunning());
        UProcessInformation processes;
        QVERIFY(processes.processIds().contains(standIn.processId()));
        QCOMPARE(processes.processName(standIn.processId()), uniqueName());
        QCOMPARE(processes.processIdByName(uniqueName().toUpper()), standIn.processId());
        QCOMPARE(processes.processIdByName(uniqueName() + "x"), qint64(0));
        QCOMPARE(processes.processIdByName(QString()), qint64(0));
    }

    void mainWindow_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("windows");
        QTest::addColumn<bool>("found");
        QTest::newRow("shown and titled") << QStringList() << 1 << true;
        QTest::newRow("iconified") << QStringList{"--iconic"} << 1 << true;
        QTest::newRow("untitled") << QStringList{"--untitled"} << 1 << false;
        QTest::newRow("owned") << QStringList{"--owned"} << 2 << false;
        QTest::newRow("unmapped") << QStringList{"--unmapped"} << 1 << false;
    }

    void mainWindow()
    {
        QFETCH(QStringList, options);
        QFETCH(int, windows);
        QFETCH(bool, found);
        StandInWindow standIn(uniqueName(), options);
        QVERIFY(standIn.isRunning());
        UProcessInformation processes;
        QTRY_COMPARE_WITH_TIMEOUT(processes.windowsOfProcess(standIn.processId()).size(), windows, 30000);
        if (found) {
            QTRY_VERIFY_WITH_TIMEOUT(processes.mainWindowOfProcess(standIn.processId()) != 0, 30000);
            const WId window = processes.mainWindowOfProcess(standIn.processId());
            QCOMPARE(processes.windowTitle(window), QStringLiteral("Remote support"));
        } else {
            // Give the program time to finish setting up its windows.
            QTest::qWait(500);
            QCOMPARE(processes.mainWindowOfProcess(standIn.processId()), WId(0));
        }
    }

    void windowManagerListIsPreferred()
    {
        StandInWindow standIn(uniqueName());
        QVERIFY(standIn.isRunning());
        UProcessInformation processes;
        QTRY_VERIFY_WITH_TIMEOUT(processes.mainWindowOfProcess(standIn.processId()) != 0, 30000);
        const WId window = processes.mainWindowOfProcess(standIn.processId());

        ClientList list;
        list.publish(list.root());
        QCOMPARE(processes.mainWindowOfProcess(standIn.processId()), WId(0));
        list.publish(quint32(window));
        QCOMPARE(processes.mainWindowOfProcess(standIn.processId()), window);
    }
};

QTEST_MAIN(TestUProcessInformation)
#include "tst_uprocessinformation.moc"
