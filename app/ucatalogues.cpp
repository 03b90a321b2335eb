#include "ucatalogues.h"

#include <QCoreApplication>

UCatalogues::UCatalogues()
{
    // Chinese whatever the system language; a catalogue that fails to load
    // leaves its texts in English. A translator removes itself when it goes.
    const QString folder = QStringLiteral(":/translations/");
    if (m_program.load(QStringLiteral("zv_zh_CN"), folder)) {
        QCoreApplication::installTranslator(&m_program);
        // Day names and other dates in the same language as the texts.
        QLocale::setDefault(QLocale(m_program.language()));
    }
    if (m_qt.load(QStringLiteral("qt_zh_CN"), folder))
        QCoreApplication::installTranslator(&m_qt);
}

UCatalogues::~UCatalogues()
{
    QLocale::setDefault(m_previousLocale);
}
