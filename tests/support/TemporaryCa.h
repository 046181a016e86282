#pragma once

// A certificate authority made for one test run, and a server certificate
// it signs for 127.0.0.1 and localhost, written as PEM files to a temporary
// folder that disappears with the object. No key ever reaches the source tree.

#include <QString>
#include <QTemporaryDir>

namespace testsupport
{

class TemporaryCa
{
public:
    TemporaryCa();

    bool isValid() const { return valid_; }
    // The authority's certificate: the file to trust.
    QString caFile() const { return folder_.filePath(QStringLiteral("ca.pem")); }
    // The server's certificate and private key, signed by the authority.
    QString certificateFile() const { return folder_.filePath(QStringLiteral("server.pem")); }
    QString keyFile() const { return folder_.filePath(QStringLiteral("server-key.pem")); }

private:
    QTemporaryDir folder_;
    bool valid_ = false;
};

} // namespace testsupport
