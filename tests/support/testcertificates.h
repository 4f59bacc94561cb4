#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates a test makes for itself at run time with the openssl command:
// an authority of its own (given to the transfers, never installed anywhere)
// and server certificates for 127.0.0.1 that it signed (good, expired, for
// another host) or that a second authority nobody trusts signed.
class TestCertificates final {
public:
    enum class Kind { Good, Expired, WrongHost, UnknownAuthority };

    struct Pair {
        QString Certificate; // PEM file
        QString Key;         // PEM file
    };

    TestCertificates();

    // False (with the reason in error()) when openssl could not make them.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The PEM file of the authority the transfers are told to trust.
    QString authority() const;
    Pair server(Kind kind) const;

private:
    bool makeAuthority(const QString& name);
    bool signServer(Kind kind, const QString& authority, const QString& san, const QStringList& dates);
    bool run(const QStringList& arguments, const QByteArray& environmentSan = {});
    QString file(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_error;
};

// The name a kind's row carries in a table of cases.
const char* KindName(TestCertificates::Kind kind);
