#pragma once

#include <QString>

// An HTTPS answer whose certificate does not prove the host: the program
// never takes anything from such a host, in any method, and says why in
// words a reader understands ("证书无效：证书已过期").
enum class CertificateFault {
    WrongHost,        // issued for another name
    Expired,          // past its end, or not yet valid
    UnknownAuthority, // not from an authority the program trusts (self-signed among them)
    Revoked,
    Other,            // any other reason the check failed
};

// "证书无效：" and the fault in words.
QString CertificateReason(CertificateFault fault);
// True for every reason CertificateReason gives.
bool IsCertificateReason(const QString& reason);

// A redirect from an HTTPS address to a plain HTTP one: what the certificate
// proved would not hold for the file.
QString DowngradeReason();
bool IsDowngradeReason(const QString& reason);
