#pragma once

// Turns a whole response body into text, once, at the end of the download, so
// that no character is split between two reads.

#include "BodyBytes.h"

#include <QString>

namespace web
{

// UTF-8 when the whole body is valid UTF-8, otherwise byte for byte as
// Windows-1252. Nothing is dropped or trimmed: line ends, zero bytes and a
// byte-order mark stay. The blocks are released as they are decoded.
QString takeBodyText(BodyBytes &body);

} // namespace web
