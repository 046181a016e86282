#pragma once

// Finds the controls of a Form1 by the names its description gives them.

#include "Form1.h"
#include "FormFrame.h"
#include "FormLabel.h"
#include "FormTextBox.h"
#include "FormTimer.h"

#include <QTest>

template <typename T> T *control(const Form1 &form, const char *name)
{
    auto *found = form.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("Form1 has no control %s of the expected kind", name);
    return found;
}

inline platform::FormLabel *label(const Form1 &form, const char *name)
{
    return control<platform::FormLabel>(form, name);
}

inline platform::FormFrame *frame(const Form1 &form, const char *name)
{
    return control<platform::FormFrame>(form, name);
}

inline platform::FormTimer *timer1(const Form1 &form)
{
    return control<platform::FormTimer>(form, "Timer1");
}

// A real mouse click in the middle of a label.
inline void clickLabel(const Form1 &form, const char *name)
{
    QTest::mouseClick(label(form, name), Qt::LeftButton);
}
