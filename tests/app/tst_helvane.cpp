#include "testpaths.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace {

// Windows of the program come and go while the test looks at them; a call on
// a window that just went away must fail quietly instead of ending the test.
int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

// How long the program may take to show, answer or end. A sanitizer build
// on a busy machine takes tens of seconds to build its window; the limit only
// matters when the program hangs.
const int ProgramLimitMs = 180000;

} // namespace

// Starts the real program several times on an X server of its own and
// watches its windows from outside, as a user would see them. No other
// client and no window manager: stacking and focus are exactly what the
// program asked for.
class TestHelvane : public QObject
{
    Q_OBJECT

    QProcess m_xServer;
    QString m_displayName;
    Display *m_display = nullptr;
    std::unique_ptr<QTemporaryDir> m_home;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    Window m_cover = 0;

    QProcess *start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_home->path();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        // The instance segment lives here: a private folder keeps these
        // instances apart from a program the user runs meanwhile.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        environment.insert(QStringLiteral("HELVANE_SERVICE_HOST"), QStringLiteral("127.0.0.1:9"));
        environment.insert(QStringLiteral("DISPLAY"), m_displayName);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Whatever GL drivers the machine has stay out of the run: the
        // software renderer draws, and a driver that Qt's GL integration
        // loads and unloads again leaves a leak report behind.
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.remove(QStringLiteral("XAUTHORITY"));

        m_processes.push_back(std::make_unique<QProcess>());
        QProcess *process = m_processes.back().get();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(TestPaths::binaryDir() + QStringLiteral("/helvane"), QStringList());
        return process->waitForStarted(ProgramLimitMs) ? process : nullptr;
    }

    Atom atom(const char *name) { return XInternAtom(m_display, name, False); }

    // Mapped top-level windows, bottom to top.
    QList<Window> viewableWindows()
    {
        QList<Window> result;
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return result;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
                result.append(children[i]);
        }
        XFree(children);
        return result;
    }

    // The items of a window property, empty when it is missing.
    QByteArray windowProperty(Window window, const char *name, Atom type)
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long rest = 0;
        unsigned char *data = nullptr;
        QByteArray result;
        if (XGetWindowProperty(m_display, window, atom(name), 0, 1024, False, type, &actualType, &format,
                               &items, &rest, &data) == Success && data) {
            // Xlib hands 32-bit items over as longs.
            const int itemSize = format == 32 ? int(sizeof(long)) : format / 8;
            result = QByteArray(reinterpret_cast<const char *>(data), int(items) * itemSize);
            XFree(data);
        }
        return result;
    }

    qint64 windowPid(Window window)
    {
        const QByteArray pid = windowProperty(window, "_NET_WM_PID", XA_CARDINAL);
        return pid.size() == int(sizeof(long)) ? qint64(*reinterpret_cast<const long *>(pid.constData())) : -1;
    }

    QString windowTitle(Window window)
    {
        return QString::fromUtf8(windowProperty(window, "_NET_WM_NAME", atom("UTF8_STRING")));
    }

    Window viewableWindowOf(const QProcess *process)
    {
        for (Window window : viewableWindows()) {
            if (windowPid(window) == process->processId())
                return window;
        }
        return 0;
    }

    Window waitForWindowOf(const QProcess *process)
    {
        Window window = 0;
        return QTest::qWaitFor([&] { return (window = viewableWindowOf(process)) != 0; }, ProgramLimitMs) ? window : 0;
    }

    // A window of the test's own, put above everything and given the focus,
    // so that coming forward is visible.
    void coverTheScreen()
    {
        const int screen = DefaultScreen(m_display);
        if (!m_cover) {
            m_cover = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0,
                                          unsigned(DisplayWidth(m_display, screen)),
                                          unsigned(DisplayHeight(m_display, screen)), 0, 0,
                                          BlackPixel(m_display, screen));
            XMapWindow(m_display, m_cover);
        }
        XRaiseWindow(m_display, m_cover);
        XSync(m_display, False);
        QVERIFY(QTest::qWaitFor([&] { return viewableWindows().contains(m_cover); }, 10000));
        XSetInputFocus(m_display, m_cover, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    Window topWindow()
    {
        const QList<Window> windows = viewableWindows();
        return windows.isEmpty() ? 0 : windows.last();
    }

    Window focusedWindow()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }

    // Waits for a later instance to end on its own, making sure it never
    // shows a window meanwhile.
    bool endsUnseen(QProcess *process)
    {
        bool seen = false;
        const bool ended = QTest::qWaitFor([&] {
            seen = seen || viewableWindowOf(process) != 0;
            return process->state() == QProcess::NotRunning;
        }, ProgramLimitMs);
        return ended && !seen && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    }

    // Closes the program as the user would, through the window's close
    // button, so it ends normally.
    bool closeByUser(QProcess *process, Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
        return process->waitForFinished(ProgramLimitMs) && process->exitStatus() == QProcess::NormalExit
               && process->exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(TestPaths::binaryDir() + QStringLiteral("/helvane")));

        // Xvfb prints its display number once it accepts connections.
        m_xServer.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp")});
        QVERIFY2(m_xServer.waitForStarted(30000), "Xvfb did not start");
        QByteArray number;
        QVERIFY(QTest::qWaitFor([&] {
            number += m_xServer.readAllStandardOutput();
            return number.endsWith('\n');
        }, 30000));
        m_displayName = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

        XSetErrorHandler(ignoreXErrors);
        m_display = XOpenDisplay(m_displayName.toLatin1().constData());
        QVERIFY2(m_display, "no X display");
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        for (const char *folder : {"config", "data", "cache", "runtime", "tmp"})
            QVERIFY(QDir(m_home->path()).mkdir(QString::fromLatin1(folder)));
        QFile::setPermissions(m_home->path() + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void cleanup()
    {
        m_processes.clear();
        if (m_cover) {
            XDestroyWindow(m_display, m_cover);
            XSync(m_display, False);
            m_cover = 0;
        }
    }

    void cleanupTestCase()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_xServer.terminate();
        m_xServer.waitForFinished(30000);
    }

    void firstStartShowsTheTranslatedWindow()
    {
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral("zv_zh_CN"), QStringLiteral(":/translations/")));
        const QString name = catalogue.translate("UHelvane", "Helvane");
        QVERIFY(!name.isEmpty());

        QProcess *first = start();
        QVERIFY(first);
        const Window window = waitForWindowOf(first);
        QVERIFY(window);
        QCOMPARE(windowTitle(window), name + QStringLiteral(" - v1.6.4.3203"));
        XWindowAttributes attributes;
        QVERIFY(XGetWindowAttributes(m_display, window, &attributes));
        QCOMPARE(QSize(attributes.width, attributes.height), QSize(1024, 768));

        QVERIFY(closeByUser(first, window));
    }

    void secondStartBringsTheFirstForwardAndEnds()
    {
        QProcess *first = start();
        QVERIFY(first);
        const Window window = waitForWindowOf(first);
        QVERIFY(window);
        coverTheScreen();
        QCOMPARE(topWindow(), m_cover);
        QCOMPARE(focusedWindow(), m_cover);

        QProcess *second = start();
        QVERIFY(second);
        QVERIFY(endsUnseen(second));

        QCOMPARE(first->state(), QProcess::Running);
        QTRY_COMPARE_WITH_TIMEOUT(topWindow(), window, ProgramLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), window, ProgramLimitMs);
        QVERIFY(closeByUser(first, window));
    }

    void thirdStartWhileTheSecondIsEndingAlsoEnds()
    {
        QProcess *first = start();
        QVERIFY(first);
        const Window window = waitForWindowOf(first);
        QVERIFY(window);

        QProcess *second = start();
        QVERIFY(second);
        QTest::qWait(1500);
        QCOMPARE(second->state(), QProcess::Running);
        QProcess *third = start();
        QVERIFY(third);

        QVERIFY(endsUnseen(second));
        QVERIFY(endsUnseen(third));
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(closeByUser(first, window));
    }

    void startAfterTheFirstWasKilledBecomesTheFirst()
    {
        QProcess *first = start();
        QVERIFY(first);
        QVERIFY(waitForWindowOf(first));
        first->kill();
        QVERIFY(first->waitForFinished(ProgramLimitMs));

        QProcess *next = start();
        QVERIFY(next);
        const Window window = waitForWindowOf(next);
        QVERIFY2(window, "the start after the kill did not show its window");

        // And it answers later starts like any first instance.
        QProcess *later = start();
        QVERIFY(later);
        QVERIFY(endsUnseen(later));
        QVERIFY(closeByUser(next, window));
    }
};

QTEST_GUILESS_MAIN(TestHelvane)
#include "tst_helvane.moc"
