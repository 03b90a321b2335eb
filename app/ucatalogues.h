#ifndef UCATALOGUES_H
#define UCATALOGUES_H

#include <QTranslator>

// The program's Chinese catalogues and Qt's own, installed in the
// application for as long as this object lives.
class UCatalogues
{
public:
    UCatalogues();

private:
    QTranslator m_program;
    QTranslator m_qt;
};

#endif // UCATALOGUES_H
