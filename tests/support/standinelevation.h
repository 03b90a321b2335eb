#pragma once

#include <QString>
#include <QTemporaryDir>

// The DNS change's elevation as on a machine where the client is installed,
// for the calling thread and the processes it starts from then on: a mount
// namespace of its own in which /usr/bin/pkexec is the stand-in
// (standin/standin.sh), the companion tool is installed by the build's own
// install step below a root-owned folder, and /var/lib keeps the tool's
// writes from the machine. Needs root; isValid() is false, with error()
// saying why, without it. The thread goes back to the machine's mount
// namespace when the object goes.
class StandinElevation
{
public:
    StandinElevation();
    ~StandinElevation();
    StandinElevation(const StandinElevation &) = delete;
    StandinElevation &operator=(const StandinElevation &) = delete;

    bool isValid() const;
    QString error() const;

    // The folder the install step wrote below, as DESTDIR.
    QString installRoot() const;
    // The installed tool, and the path an installed system has it at.
    QString toolPath() const;
    static QString installedToolPath();

private:
    QString setUp();

    QTemporaryDir m_root;
    int m_machineNamespace = -1;
    QString m_error;
};
