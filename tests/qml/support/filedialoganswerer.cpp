/*
 * Looks for an active modal file dialog every 20 ms once a path is set, answers the first one it
 * finds, counts it and stops until the next path.
 */
#include "filedialoganswerer.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

FileDialogAnswerer::FileDialogAnswerer(QObject *parent)
    : QObject(parent)
    , m_watch(new QTimer(this))
{
    m_watch->setInterval(20);
    connect(m_watch, &QTimer::timeout, this, &FileDialogAnswerer::answerOpenDialog);
}

void FileDialogAnswerer::answer(const QString &path)
{
    m_answer = path;
    m_pending = true;
    m_watch->start();
}

void FileDialogAnswerer::answerOpenDialog()
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog || !m_pending)
        return;
    m_pending = false;
    m_watch->stop();
    ++m_answered;
    if (m_answer.isEmpty()) {
        dialog->reject();
        return;
    }
    // The dialog leaves a name field that has the focus as typed.
    if (QWidget *focus = dialog->focusWidget())
        focus->clearFocus();
    dialog->selectFile(m_answer);
    // QFileDialog::accept() is protected, so it is called by name through the meta-object system.
    QMetaObject::invokeMethod(dialog, "accept");
}
