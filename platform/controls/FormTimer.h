#pragma once

#include <QTimer>

namespace platform
{

// The form's timer: ticks every interval while enabled. Enabling a timer
// that already runs keeps its schedule. Starting and stopping it are told.
class FormTimer : public QTimer
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)

public:
    using QTimer::QTimer;

    bool isEnabled() const { return isActive(); }
    void setEnabled(bool enabled)
    {
        if (enabled == isActive())
            return;
        if (enabled)
            start();
        else
            stop();
        emit enabledChanged(enabled);
    }

signals:
    void enabledChanged(bool enabled);
};

} // namespace platform
