#pragma once

namespace platform
{

// Makes Qt's accessibility describe the form's acting labels by their role
// (page tab, button, link) rather than as plain text. Idempotent; the form's
// labels call it themselves.
void installFormLabelAccessibility();

} // namespace platform
