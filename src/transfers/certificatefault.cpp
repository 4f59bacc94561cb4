/*
 * Builds the reasons shown for refused certificates and HTTPS-to-HTTP redirects from texts in
 * transfer.h, and recognizes them again later.
 */
#include "certificatefault.h"

#include "transfer.h"

using namespace Qt::Literals::StringLiterals;

QString CertificateReason(CertificateFault fault)
{
    QString why;
    switch (fault) {
    case CertificateFault::WrongHost: why = u"证书不属于此网站"_s; break;
    case CertificateFault::Expired: why = u"证书已过期或尚未生效"_s; break;
    case CertificateFault::UnknownAuthority: why = u"签发机构不受信任"_s; break;
    case CertificateFault::Revoked: why = u"证书已被吊销"_s; break;
    case CertificateFault::Other: why = u"无法验证网站的证书"_s; break;
    }
    return QString::fromUtf16(kReasonCertificatePrefix) + why;
}

bool IsCertificateReason(const QString& reason)
{
    // Matches by prefix alone, so the text of every fault counts.
    return reason.startsWith(QString::fromUtf16(kReasonCertificatePrefix));
}

QString DowngradeReason()
{
    return QString::fromUtf16(kReasonDowngrade);
}

bool IsDowngradeReason(const QString& reason)
{
    // Exact match: the downgrade reason has no variants.
    return reason == DowngradeReason();
}
