#ifndef UCATALOGUES_H
#define UCATALOGUES_H

#include <QLocale>
#include <QTranslator>

// The program's Chinese catalogues and Qt's own, installed in the
// application for as long as this object lives. Dates and numbers follow
// the catalogue's language meanwhile, not the system's.
class UCatalogues
{
public:
    UCatalogues();
    ~UCatalogues();

    UCatalogues(const UCatalogues &) = delete;
    UCatalogues &operator=(const UCatalogues &) = delete;

private:
    QLocale m_previousLocale;
    QTranslator m_program;
    QTranslator m_qt;
};

#endif // UCATALOGUES_H
