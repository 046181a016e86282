#pragma once

// "Me prévenir": while the server line shows the game server full or
// unavailable, the player may ask to be told when a place frees or the
// server answers again. The news is one notification on the desktop, whose
// "Jouer" does what the window's "Jouer" does and whose click brings the
// window up; where no notification service takes it, the window comes up
// itself and asks for attention in the task bar. Then the waiting ends. It
// also ends when the player cancels it or closes the window: nothing of it
// outlives the window.

#include "ServerQueryExchange.h"

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace platform
{
class DesktopNotice;
}

class PlaceAlert : public QObject
{
    Q_OBJECT

public:
    enum class State {
        NotOffered, // the server has room
        Offered,    // full or unavailable: the player may ask
        Waiting,    // asked: the next answer with room is news
    };

    PlaceAlert(QWidget &window, QObject *parent = nullptr);
    ~PlaceAlert() override;

    State state() const { return m_state; }
    // What the notification's "Jouer" runs: the window's own "Jouer".
    void setPlay(std::function<void()> play) { m_play = std::move(play); }

    void ask();
    void cancel();
    // Each poll's outcome, as the line shows it.
    void consider(const serverquery::QueryOutcome &outcome);
    // A notification still connecting to a bus that went silent: ending
    // the process should not wait for it.
    bool stillConnecting() const;

signals:
    void stateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setState(State state);
    void tell(const QString &title);
    void bringUp();

    QWidget &m_window;
    std::function<void()> m_play;
    State m_state = State::NotOffered;
    // The last outcome was no answer.
    bool m_unavailable = false;
    // Waiting for the server to answer at all, not only for a place.
    bool m_waitingForAnswer = false;
    // The last notification, kept for its actions until the next one or
    // until the window closes, when the desktop is asked to take it back.
    std::unique_ptr<platform::DesktopNotice> m_notice;
};
