#pragma once

// Windows junctions for the tests: the folder links any user may make
// without a privilege, which std::filesystem and QFileInfo do not all
// report as links.

#ifdef _WIN32

#include <QString>

// Makes link a junction to the folder target (both absolute); false, with
// a warning, when the system refused.
bool MakeJunction(const QString &target, const QString &link);

#endif
