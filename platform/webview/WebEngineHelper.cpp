#include "WebEngineHelper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

namespace platform
{
namespace
{

#ifdef _WIN32
constexpr char HelperName[] = "QtWebEngineProcess.exe";
#else
constexpr char HelperName[] = "QtWebEngineProcess";
#endif

// The places Qt WebEngine searches, in its order: only the one that
// QTWEBENGINEPROCESS_PATH names when it is set; else Qt's helper programs'
// folder, its programs' folder and the application's own folder.
QStringList helperCandidates()
{
    const QString named = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!named.isEmpty())
        return {named};
    const QString name = QString::fromLatin1(HelperName);
    return {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QLatin1Char('/') + name,
            QLibraryInfo::path(QLibraryInfo::BinariesPath) + QLatin1Char('/') + name,
            QCoreApplication::applicationDirPath() + QLatin1Char('/') + name};
}

} // namespace

bool webEngineHelperStartable()
{
    // Qt WebEngine takes the first candidate that exists, whatever it is.
    for (const QString &candidate : helperCandidates()) {
        const QFileInfo helper(candidate);
        if (helper.exists())
            return helper.isFile() && helper.isExecutable();
    }
    return false;
}

} // namespace platform
