#pragma once

// A notice in the status page's place, drawn by the launcher's own widgets in
// the window's colours, for when no web page can show there at all: a title,
// a sentence saying what to do, and a "Réessayer" button where trying again
// can help.

#include <QWidget>

class QLabel;
class QPushButton;

namespace platform
{

class StatusNotice : public QWidget
{
    Q_OBJECT

public:
    explicit StatusNotice(QWidget *parent = nullptr);

    // Shows title and message; with retry, the "Réessayer" button too.
    void tell(const QString &title, const QString &message, bool retry);

    QString title() const;
    QString message() const;
    bool offersRetry() const;

signals:
    // The player pressed "Réessayer".
    void retryRequested();

private:
    QLabel *title_;
    QLabel *message_;
    QPushButton *retry_;
};

} // namespace platform
