/*
 * Picks a citation format from a file's suffix, renders the articles through the BibTeX, RIS or
 * CSL-JSON writer, and saves that text as UTF-8 through QSaveFile, so the target is replaced only
 * once the whole text is written.
 */
#include "citationfile.h"

#include "bibtexformat.h"
#include "csljsonformat.h"
#include "risformat.h"

#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

std::optional<CitationFormat> CitationFormatOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"bib"_s)
        return CitationFormat::BibTex;
    if (suffix == u"ris"_s)
        return CitationFormat::Ris;
    if (suffix == u"json"_s)
        return CitationFormat::CslJson;
    return std::nullopt;
}

QString CitationText(const std::vector<CitedArticle>& articles, CitationFormat format)
{
    switch (format) {
    case CitationFormat::BibTex: return BibTexText(articles);
    case CitationFormat::CslJson: return CslJsonText(articles);
    // RIS is also the fallthrough, so a format value outside the three named ones still yields RIS
    // text rather than none.
    case CitationFormat::Ris: break;
    }
    return RisText(articles);
}

bool WriteCitationFile(const QString& path, const std::vector<CitedArticle>& articles, CitationFormat format,
                       QString* error)
{
    const QByteArray content = CitationText(articles, format).toUtf8();
    QSaveFile file(path);
    // Each step runs only if the one before succeeded; commit() is what puts the new file in
    // place, so a short write leaves the old one untouched.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    if (!written && error != nullptr)
        *error = file.errorString();
    return written;
}
