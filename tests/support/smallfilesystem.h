#pragma once

#include <QString>

// A small file system (tmpfs) of the test's own on a folder, which the test
// can fill up or make read-only. The mount lives in a private mount namespace
// of the test process, so the machine never sees it: call
// enterPrivateMounts() first in main(), before any thread starts. Needs root.
class SmallFileSystem
{
public:
    // False when the namespace could not be entered; error() says why.
    static bool enterPrivateMounts();
    static QString error();

    // Mounts an empty file system of that size, owner-only, on the folder
    // (made when missing); whatever the folder held is hidden until the
    // object goes.
    explicit SmallFileSystem(const QString &folder, int kibibytes = 256);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const;
    // Takes every free byte with a file of its own.
    bool fill();
    // Gives the space back.
    bool release();
    bool setReadOnly(bool readOnly);

private:
    QString fillerPath() const;

    QString m_folder;
    int m_kibibytes;
    bool m_mounted = false;
    static QString s_error;
};

// main() of a test that needs SmallFileSystem, with its application class.
#define SMALL_FILE_SYSTEM_TEST_MAIN(Test, Application)                                                   \
    int main(int argc, char *argv[])                                                                      \
    {                                                                                                     \
        SmallFileSystem::enterPrivateMounts();                                                            \
        Application application(argc, argv);                                                              \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                                 \
        Test test;                                                                                        \
        return QTest::qExec(&test, argc, argv);                                                           \
    }
