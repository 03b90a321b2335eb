#pragma once

#include <QString>
#include <QTemporaryDir>

// A home folder of the test's own: HOME, the XDG folders and TMPDIR point
// into one temporary folder for as long as the object lives. Construct it
// before anything reads them.
class TestHome
{
public:
    TestHome();

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};
