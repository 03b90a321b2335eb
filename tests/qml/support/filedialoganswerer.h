#pragma once

#include <QObject>
#include <QString>

class QTimer;

// Answers the program's next modal file dialog as a user would: picks a
// file and accepts, or cancels.
class FileDialogAnswerer : public QObject
{
    Q_OBJECT

public:
    explicit FileDialogAnswerer(QObject *parent = nullptr);

    // The next modal file dialog takes this file and is accepted; an empty
    // path cancels it.
    void answer(const QString &path);
    int answered() const { return m_answered; }

private:
    void answerOpenDialog();

    QString m_answer;
    bool m_pending = false;
    int m_answered = 0;
    QTimer *m_watch;
};
