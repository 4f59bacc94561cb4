#include "doi.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace doi {

namespace {

// A DOI's registrant and item. The item runs to the first blank, quote or
// angle bracket; a copied reference's closing punctuation is taken off after.
const QRegularExpression& doiPattern()
{
    static const QRegularExpression pattern(u"\\b10\\.\\d{4,9}(?:\\.\\d+)*/[^\\s\"'<>]+"_s);
    return pattern;
}

// The item's end as a reader copied it: trailing punctuation goes, and a
// closing bracket goes only when it closes nothing inside the DOI, so
// "10.1016/0040-4039(95)00001-X" keeps its own pair.
QString withoutTrailingPunctuation(QString text)
{
    for (;;) {
        if (text.isEmpty())
            return text;
        const QChar last = text.back();
        if (last == u'.' || last == u',' || last == u';' || last == u':' || last == u'>') {
            text.chop(1);
            continue;
        }
        const auto unbalanced = [&text](QChar open, QChar close) { return text.count(close) > text.count(open); };
        if ((last == u')' && unbalanced(u'(', u')')) || (last == u']' && unbalanced(u'[', u']'))) {
            text.chop(1);
            continue;
        }
        return text;
    }
}

QString decoded(const QString& text)
{
    return text.contains(u'%') ? QUrl::fromPercentEncoding(text.toUtf8()) : text;
}

QString originOf(const QUrl& url)
{
    QString origin = url.scheme().toLower() + u"://"_s + url.host().toLower();
    if (url.port() != -1)
        origin += u':' + QString::number(url.port());
    return origin;
}

} // namespace

QStringList FindAll(const QString& text)
{
    // Percent-encoded slashes hide a DOI from the pattern: decode first.
    const QString plain = decoded(text);
    QStringList found;
    QSet<QString> seen;
    auto it = doiPattern().globalMatch(plain);
    while (it.hasNext()) {
        QString doi = withoutTrailingPunctuation(it.next().captured(0));
        // A query or fragment of an address is no part of the DOI.
        static const QRegularExpression queryOrFragment(u"[?#]"_s);
        const qsizetype cut = doi.indexOf(queryOrFragment);
        if (cut > 0)
            doi = withoutTrailingPunctuation(doi.left(cut));
        if (!doi.contains(u'/') || doi.endsWith(u'/'))
            continue;
        if (seen.contains(Key(doi)))
            continue;
        seen.insert(Key(doi));
        found.append(doi);
    }
    return found;
}

QString OfAddress(const QString& address, const QString& siteAddress)
{
    const QUrl url(address.trimmed());
    if (!url.isValid())
        return {};
    const QString host = url.host().toLower();
    const QString path = url.path(QUrl::FullyDecoded);
    QString item;
    if (host == u"doi.org"_s || host == u"dx.doi.org"_s || host == u"www.doi.org"_s) {
        item = path.mid(1);
    } else if (originOf(url) == NormalizedSiteAddress(siteAddress)) {
        static const QRegularExpression article(u"^/doi/(?:(?:abs|full|epdf|pdf|pdfplus)/)?(10\\..+)$"_s);
        const QRegularExpressionMatch m = article.match(path);
        if (!m.hasMatch())
            return {};
        item = m.captured(1);
    } else {
        return {};
    }
    const QStringList found = FindAll(item);
    return found.size() == 1 && item.startsWith(found.first()) ? found.first() : QString();
}

QString Key(const QString& doi)
{
    return doi.toLower();
}

QString Prefix(const QString& doi)
{
    return doi.section(u'/', 0, 0);
}

bool IsSites(const QString& doi)
{
    return doi.startsWith(QStringView(kSitePrefix));
}

QString ForeignReason(const QString& doi)
{
    return u"不是本网站的文献 (DOI 前缀 %1)"_s.arg(Prefix(doi));
}

namespace {

// "<site>/doi/<view><DOI>". The DOI's characters that an address would read
// otherwise are encoded; its slash and the punctuation DOIs are made of stay
// as they are.
QString siteItemAddress(const QString& siteAddress, const QString& view, const QString& doi)
{
    const QByteArray item = QUrl::toPercentEncoding(doi, "/()[];:-._~");
    return NormalizedSiteAddress(siteAddress) + u"/doi/"_s + view + QString::fromLatin1(item);
}

} // namespace

QString PdfAddress(const QString& siteAddress, const QString& doi)
{
    return siteItemAddress(siteAddress, u"pdf/"_s, doi);
}

QString PageAddress(const QString& siteAddress, const QString& doi)
{
    return siteItemAddress(siteAddress, QString(), doi);
}

QString SiteAddressProblem(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return u"网站地址不能为空"_s;
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return u"网站地址应以 http:// 或 https:// 开头，例如 https://pubs.acs.org"_s;
    const QString path = url.path();
    if ((!path.isEmpty() && path != u"/"_s) || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return u"网站地址只写到主机名，例如 https://pubs.acs.org"_s;
    return {};
}

QString NormalizedSiteAddress(const QString& text)
{
    const QUrl url(text.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        return text.trimmed();
    return originOf(url);
}

} // namespace doi
