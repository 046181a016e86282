#pragma once

#include <QColor>
#include <cstdint>

namespace platform
{

// Colours as the form stores them: 0x00BBGGRR, compared as whole values.
using BgrColour = std::uint32_t;

inline QColor toQColor(BgrColour c)
{
    return QColor(int(c & 0xFFu), int((c >> 8) & 0xFFu), int((c >> 16) & 0xFFu));
}

} // namespace platform
