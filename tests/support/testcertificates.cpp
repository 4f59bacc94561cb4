/*
 * Creates throwaway certificates for TLS tests by running the openssl command in a scratch folder.
 * The constructor writes the authority configuration, then makes two self-signed authorities and
 * signs four server certificates, one per Kind, in a chain that stops at the first failure and
 * leaves its reason in m_error. signServer() resets the authority's record files before each
 * signing and hands the subject names to openssl through the TEST_SAN variable that the
 * configuration expands. authority() and server() only build paths into that folder.
 */
#include "support/testcertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

using namespace Qt::Literals::StringLiterals;

namespace {

// A minimal authority: `openssl ca` is the one command of OpenSSL 3.0 that
// can date a certificate in the past. The names a certificate is for come
// from the environment, one signing at a time.
constexpr char kAuthorityConfig[] = R"([ca]
default_ca = test
[test]
database = index.txt
serial = serial
new_certs_dir = .
default_md = sha256
policy = any
copy_extensions = none
unique_subject = no
x509_extensions = server
[any]
commonName = supplied
[server]
basicConstraints = CA:FALSE
subjectAltName = ${ENV::TEST_SAN}
)";

QString kindFile(TestCertificates::Kind kind)
{
    return QString::fromLatin1(KindName(kind));
}

} // namespace

const char* KindName(TestCertificates::Kind kind)
{
    // The names double as file stems, such as "expired.pem" and "expired.key".
    switch (kind) {
    case TestCertificates::Kind::Good: return "good";
    case TestCertificates::Kind::Expired: return "expired";
    case TestCertificates::Kind::WrongHost: return "wrong_host";
    case TestCertificates::Kind::UnknownAuthority: return "unknown_authority";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

TestCertificates::TestCertificates()
{
    // With no scratch folder, nothing is created and m_error says why.
    if (!m_dir.isValid()) {
        m_error = u"no scratch folder"_s;
        return;
    }
    QFile config(file(u"ca.cnf"_s));
    if (!config.open(QIODevice::WriteOnly) || config.write(kAuthorityConfig) < 0) {
        m_error = u"cannot write the authority's configuration"_s;
        return;
    }
    config.close();
    const QStringList valid{u"-days"_s, u"2"_s};
    const QStringList past{u"-startdate"_s, u"20200101000000Z"_s, u"-enddate"_s, u"20200201000000Z"_s};
    const QString here = u"IP:127.0.0.1,DNS:localhost"_s;
    // The && chain stops at the first false, so later certificates are never made; the result is
    // dropped because m_error already records the failure. WrongHost is signed by the trusted
    // authority for another name, and UnknownAuthority by one that authority() does not return.
    static_cast<void>(makeAuthority(u"trusted"_s) && makeAuthority(u"stranger"_s)
                      && signServer(Kind::Good, u"trusted"_s, here, valid)
                      && signServer(Kind::Expired, u"trusted"_s, here, past)
                      && signServer(Kind::WrongHost, u"trusted"_s, u"DNS:papers.example.org"_s, valid)
                      && signServer(Kind::UnknownAuthority, u"stranger"_s, here, valid));
}

QString TestCertificates::authority() const
{
    return file(u"trusted.pem"_s);
}

TestCertificates::Pair TestCertificates::server(Kind kind) const
{
    // Paths only; the files exist only if signing that kind succeeded.
    return {file(kindFile(kind) + u".pem"_s), file(kindFile(kind) + u".key"_s)};
}

bool TestCertificates::makeAuthority(const QString& name)
{
    // Relative file names land in the scratch folder because run() sets it as the working folder;
    // -nodes leaves the key unencrypted.
    return run({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, name + u".key"_s,
                u"-out"_s, name + u".pem"_s, u"-subj"_s, u"/CN=Paperpull test authority "_s + name, u"-days"_s,
                u"2"_s});
}

bool TestCertificates::signServer(Kind kind, const QString& authority, const QString& san, const QStringList& dates)
{
    const QString name = kindFile(kind);
    // Removing and recreating the index empties it, so each signing starts from a blank record.
    QFile::remove(file(u"index.txt"_s));
    QFile index(file(u"index.txt"_s));
    QFile serial(file(u"serial"_s));
    if (!index.open(QIODevice::WriteOnly) || !serial.open(QIODevice::WriteOnly)) {
        m_error = u"cannot start the authority's records"_s;
        return false;
    }
    // The serial is the kind's value plus 16, in hex: a kind with value 1 gives "11".
    serial.write(QByteArray::number(static_cast<int>(kind) + 16, 16) + '\n');
    index.close();
    serial.close();
    // First a new key and signing request, then `openssl ca` signs it with the chosen authority,
    // with the validity options appended and the subject names passed through the environment.
    return run({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, name + u".key"_s, u"-out"_s,
                name + u".csr"_s, u"-subj"_s, u"/CN=Paperpull test server"_s})
        && run(QStringList{u"ca"_s, u"-batch"_s, u"-config"_s, u"ca.cnf"_s, u"-cert"_s, authority + u".pem"_s,
                           u"-keyfile"_s, authority + u".key"_s, u"-in"_s, name + u".csr"_s, u"-out"_s,
                           name + u".pem"_s, u"-notext"_s}
                   + dates,
               san.toLatin1());
}

bool TestCertificates::run(const QStringList& arguments, const QByteArray& environmentSan)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty name list becomes a placeholder, so the variable the configuration reads is never
    // empty.
    environment.insert(u"TEST_SAN"_s, QString::fromLatin1(environmentSan.isEmpty() ? "DNS:unused" : environmentSan));
    openssl.setProcessEnvironment(environment);
    openssl.start(u"openssl"_s, arguments);
    // A start failure, a timeout after 60 seconds, a crash or a non-zero exit all count as
    // failure, and the command line and stderr are kept in m_error.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = u"openssl "_s + arguments.join(u' ') + u": "_s + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return true;
}
