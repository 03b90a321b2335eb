#include "testhome.h"

#include <QDir>
#include <QFile>

TestHome::TestHome()
{
    const QString home = m_folder.path();
    const auto point = [&home](const char *variable, const QString &folder) {
        QDir(home).mkpath(folder);
        qputenv(variable, QFile::encodeName(home + QLatin1Char('/') + folder));
    };
    qputenv("HOME", QFile::encodeName(home));
    point("XDG_CONFIG_HOME", QStringLiteral("config"));
    point("XDG_DATA_HOME", QStringLiteral("data"));
    point("XDG_CACHE_HOME", QStringLiteral("cache"));
    point("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The single-instance segment lives in the runtime folder, the companion
    // tool's copy in the temporary one.
    point("TMPDIR", QStringLiteral("tmp"));
}
