#include "ucatalogues.h"

#include <QCoreApplication>

UCatalogues::UCatalogues()
{
    // Chinese whatever the system language; a catalogue that fails to load
    // leaves its texts in English. A translator removes itself when it goes.
    const QString folder = QStringLiteral(":/translations/");
    if (m_program.load(QStringLiteral("zv_zh_CN"), folder))
        QCoreApplication::installTranslator(&m_program);
    if (m_qt.load(QStringLiteral("qt_zh_CN"), folder))
        QCoreApplication::installTranslator(&m_qt);
}
