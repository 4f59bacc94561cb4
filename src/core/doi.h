#pragma once

#include <QString>
#include <QStringList>

// DOIs as a reader copies them: bare ("10.1021/jacs.3c01234"), after "doi:" or
// "DOI: ", inside a resolver's address (doi.org, dx.doi.org) or inside the
// site's own article addresses ("/doi/", "/doi/abs/", "/doi/full/",
// "/doi/epdf/", "/doi/pdf/"). What a copied reference puts after one (".",
// ",", ";", ")", "]", ">") is no part of it.
namespace doi {

// The site's own registrant: DOIs of any other are not fetched from it.
inline constexpr char16_t kSitePrefix[] = u"10.1021/";
// Where the site is reached unless the options say otherwise.
inline constexpr char16_t kDefaultSiteAddress[] = u"https://pubs.acs.org";

// Every DOI in text, in order, percent-decoded, each once (compared without
// regard to case), as written otherwise.
QStringList FindAll(const QString& text);

// The DOI an address names: a resolver's address, or an article address of
// the site whose origin is siteAddress; empty for any other address.
QString OfAddress(const QString& address, const QString& siteAddress);

// The one form two DOIs are compared in: DOIs ignore case.
QString Key(const QString& doi);

// "10.1021" of "10.1021/jacs.3c01234".
QString Prefix(const QString& doi);
bool IsSites(const QString& doi);
// Why a DOI is not fetched from the site: "不是本网站的文献 (DOI 前缀 10.1016)".
QString ForeignReason(const QString& doi);

// The PDF of the DOI on the site: "https://pubs.acs.org/doi/pdf/10.1021/…".
QString PdfAddress(const QString& siteAddress, const QString& doi);
// The article's own page there: "https://pubs.acs.org/doi/10.1021/…".
QString PageAddress(const QString& siteAddress, const QString& doi);

// Why text is no site address the options can take: empty for an http or
// https origin ("https://pubs.acs.org", a trailing "/" allowed).
QString SiteAddressProblem(const QString& text);
// The origin as kept: no trailing "/", scheme and host in lower case.
QString NormalizedSiteAddress(const QString& text);

} // namespace doi
