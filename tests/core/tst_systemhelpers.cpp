/*
 * Checks the system facts in two ways: against small file trees with a known answer, and against
 * the running machine, where the C library gives the figures to compare with. ULinuxSystemFacts
 * takes the root folder as an argument, so the same reading code runs on a fixture, a temporary
 * tree or a folder that does not exist. Qt Test calls the slot ending in _data first and then the
 * slot it is named after once per row. The slots share no state and can run alone.
 */
#include "systemhelpers.h"
#include "testpaths.h"
#include "ulinuxsystemfacts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

class TestSystemHelpers : public QObject
{
    Q_OBJECT

private:
    static QString fixture(const QString &name)
    {
        return TestPaths::sourceDir() + QStringLiteral("/tests/core/data/") + name;
    }

    // A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
    // goes on. The file is closed on return, so the content can be read at once.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        // QFile does not make missing folders, and a fresh temporary root has neither etc nor
        // proc/sys/kernel.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void windowsBrandName_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("name");
        QTest::newRow("Windows 10") << 100 << 19045 << "Windows 10 Build 19045";
        QTest::newRow("later than 10") << 110 << 22631 << "Windows 10(later) Build 22631";
        QTest::newRow("just above 10") << 101 << 1 << "Windows 10(later) Build 1";
        QTest::newRow("Windows 7") << 61 << 7601 << "Windows 7 Build 7601";
        QTest::newRow("Windows 98") << 41 << 2222 << "Windows 98 Build 2222";
        // 64 has no entry of its own and must not take the name of a neighbour such as 61; the
        // build is still printed.
        QTest::newRow("gap in the table") << 64 << 9 << "Unknown. Build 9";
        QTest::newRow("version unknown") << 0 << 0 << "Unknown. Build 0";
    }

    void windowsBrandName()
    {
        QFETCH(int, number);
        QFETCH(int, build);
        QFETCH(QString, name);
        // The slot hides the free function of the same name, so the call needs the leading colons.
        QCOMPARE(::windowsBrandName(number, build), name);
    }

    void linuxBrandFromFixture_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("brand");
        QTest::newRow("os-release and kernel")
            << fixture(QStringLiteral("system-debian")) << "Debian GNU/Linux 12 (bookworm) Build 6.1.0-13-amd64";
        // A kernel 6.1 must never be read through the Windows table.
        QTest::newRow("vendor os-release, no kernel release")
            << fixture(QStringLiteral("system-usrlib")) << "Example OS 1.0 Build 0";
        QTest::newRow("nothing readable") << QStringLiteral("/nonexistent-root") << "Unknown. Build 0";
    }

    void linuxBrandFromFixture()
    {
        QFETCH(QString, root);
        QFETCH(QString, brand);
        QCOMPARE(ULinuxSystemFacts(root).systemBrandName(), brand);
    }

    void osReleaseQuoting_data()
    {
        QTest::addColumn<QByteArray>("osRelease");
        QTest::addColumn<QString>("name");
        // A bare literal would be streamed as a QString and not match the QByteArray column.
        QTest::newRow("unquoted") << QByteArray("PRETTY_NAME=Plain\n") << "Plain";
        QTest::newRow("escaped quote") << QByteArray("PRETTY_NAME=\"Acme \\\"Rocket\\\" 2\"\n") << "Acme \"Rocket\" 2";
        QTest::newRow("single quotes keep backslashes") << QByteArray("PRETTY_NAME='a\\b'\n") << "a\\b";
        QTest::newRow("similar key is not taken") << QByteArray("XPRETTY_NAME=x\nNAME=y\n") << "Unknown.";
        QTest::newRow("empty value") << QByteArray("PRETTY_NAME=\"\"\n") << "Unknown.";
    }

    void osReleaseQuoting()
    {
        QFETCH(QByteArray, osRelease);
        QFETCH(QString, name);
        QTemporaryDir root;
        writeFile(root.filePath(QStringLiteral("etc/os-release")), osRelease);
        writeFile(root.filePath(QStringLiteral("proc/sys/kernel/osrelease")), "5.10.0\n");
        QCOMPARE(ULinuxSystemFacts(root.path()).systemBrandName(), name + QStringLiteral(" Build 5.10.0"));
    }

    void memoryFromFixture()
    {
        // The product, 16710586368, does not fit into 32 bits, so the factor is widened before
        // multiplying.
        QCOMPARE(ULinuxSystemFacts(fixture(QStringLiteral("system-debian"))).totalPhysicalMemory(),
                 quint64(16318932) * 1024);
        QCOMPARE(ULinuxSystemFacts(fixture(QStringLiteral("system-usrlib"))).totalPhysicalMemory(), quint64(0));
    }

    void cpuinfoModelName()
    {
        QCOMPARE(ULinuxSystemFacts(fixture(QStringLiteral("system-debian"))).cpuinfoModelName(),
                 QStringLiteral("Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz"));
        QCOMPARE(ULinuxSystemFacts(fixture(QStringLiteral("system-usrlib"))).cpuinfoModelName(), QString());
    }

    void cpuBrandFromRegisters_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("brand");
        QTest::newRow("padded with blanks")
            << QByteArray("       Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz") << "Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz";
        // The length keeps the text behind the zero: 11 characters, the zero, 7 of garbage and the
        // literal's own end make 20.
        QTest::newRow("ends at the first zero") << QByteArray("AMD Ryzen 5\0garbage", 20) << "AMD Ryzen 5";
        // Twelve registers of 4 bytes are filled completely, so no zero marks the end and reading
        // must stop by length.
        QTest::newRow("all 48 bytes used") << QByteArray(48, 'x') << QString(48, QLatin1Char('x'));
        QTest::newRow("no brand leaves") << QByteArray() << QString();
    }

    void cpuBrandFromRegisters()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, brand);
        // Zeroed first, so that a shorter text is followed by zeros and an empty one gives an
        // empty brand.
        quint32 registers[12] = {};
        std::memcpy(registers, text.constData(), size_t(qMin(text.size(), 48)));
        QCOMPARE(ULinuxSystemFacts::cpuBrandFromRegisters(registers), brand);
    }

    void liveFacts()
    {
        QCOMPARE(systemDirectory(), QStringLiteral("/"));

        // No valid size is negative, so a value left unset fails the checks below.
        qint64 total = -1;
        qint64 free = -1;
        systemDiskSpace(total, free);
        struct statvfs info;
        QCOMPARE(::statvfs("/", &info), 0);
        // f_blocks counts in units of f_frsize, not of f_bsize.
        QCOMPARE(total, qint64(info.f_blocks) * qint64(info.f_frsize));
        QVERIFY(free > 0 && free <= total);

        struct sysinfo memory;
        QCOMPARE(::sysinfo(&memory), 0);
        // sysinfo leaves out memory the kernel keeps for itself at boot;
        // both must agree to within a few percent.
        const double sysinfoBytes = double(memory.totalram) * memory.mem_unit;
        QVERIFY(qAbs(double(totalPhysicalMemory()) - sysinfoBytes) < sysinfoBytes * 0.05);

        QCOMPARE(processorCount(), int(::sysconf(_SC_NPROCESSORS_ONLN)));
        QVERIFY(!cpuBrandName().isEmpty());
        QCOMPARE(cpuBrandName(), cpuBrandName().trimmed());
        QVERIFY(systemBrandName().contains(QStringLiteral(" Build ")));
    }

    void diskSpaceOfUnknownFolder()
    {
        qint64 total = -1;
        qint64 free = -1;
        // Both values must be overwritten with 0, not left at -1, when the folder cannot be
        // queried.
        ULinuxSystemFacts(QStringLiteral("/nonexistent-root")).diskSpace(total, free);
        QCOMPARE(total, qint64(0));
        QCOMPARE(free, qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestSystemHelpers)
#include "tst_systemhelpers.moc"
