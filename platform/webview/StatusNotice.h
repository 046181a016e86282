#pragma once

// A notice in the status page's place, drawn by the launcher's own widgets in
// the window's colours, for when no web page can show there at all: a title,
// a sentence saying what to do, what the game server itself says (its status
// line and player list, when known), and a "Réessayer" button where trying
// again can help.

#include <QWidget>

class QLabel;
class QPushButton;

namespace platform
{

class SealedTextView;

class StatusNotice : public QWidget
{
    Q_OBJECT

public:
    explicit StatusNotice(QWidget *parent = nullptr);

    // Shows title and message; with retry, the "Réessayer" button too.
    void tell(const QString &title, const QString &message, bool retry);

    // The game server's own facts: simple HTML (paragraphs, a table) of the
    // program's own, with every outside text escaped. Empty hides them.
    void setDetails(const QString &html);

    QString title() const;
    QString message() const;
    bool offersRetry() const;
    // Gives the keyboard to "Réessayer", when offered; false when not.
    bool takeFocus();
    // The details as the player reads them, else empty.
    QString detailsText() const;

signals:
    // The player pressed "Réessayer".
    void retryRequested();

private:
    QLabel *title_;
    QLabel *message_;
    SealedTextView *details_;
    QPushButton *retry_;
};

} // namespace platform
