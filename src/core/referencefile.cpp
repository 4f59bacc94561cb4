/*
 * Turns a reference file's bytes into entries. ReferenceFileText first decodes them, refusing data
 * that is no text; then the CSL-JSON, RIS and BibTeX readers are tried in that order, and the
 * first that returns a result decides the format. Text that none of them accepts is searched for
 * DOIs instead. Each failure leaves Format empty and puts a message in Problem.
 */
#include "referencefile.h"

#include "bibtexreader.h"
#include "csljsonreader.h"
#include "doi.h"
#include "referencetext.h"
#include "risreader.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

ReferenceFileReading unrecognised()
{
    return {std::nullopt, {}, QString::fromUtf16(kNotAReferenceFile)};
}

ReferenceFileReading read(ReferenceFormat format, std::vector<ReferenceEntry> entries)
{
    return {format, std::move(entries), QString()};
}

} // namespace

ReferenceFileReading ReadReferenceFile(QByteArrayView bytes)
{
    const std::optional<QString> text = ReferenceFileText(bytes);
    if (!text)
        return unrecognised();
    // JSON first: its strings may hold anything the other forms look for.
    if (auto entries = ReadCslJsonEntries(*text))
        return read(ReferenceFormat::CslJson, std::move(*entries));
    if (auto entries = ReadRisEntries(*text))
        return read(ReferenceFormat::Ris, std::move(*entries));
    if (auto entries = ReadBibTexEntries(*text))
        return read(ReferenceFormat::BibTex, std::move(*entries));
    // Reached only when no structured reader accepted the text; text without a single DOI is not a
    // reference file.
    const QStringList dois = doi::FindAll(*text);
    if (dois.isEmpty())
        return unrecognised();
    std::vector<ReferenceEntry> entries;
    entries.reserve(static_cast<size_t>(dois.size()));
    for (const QString& found : dois) {
        // Each DOI becomes an entry of its own, in the order FindAll returns them, with only Doi
        // and Meta.Doi filled.
        ReferenceEntry& e = entries.emplace_back();
        e.Doi = found;
        e.Meta.Doi = found;
    }
    return read(ReferenceFormat::DoiText, std::move(entries));
}

ReferenceFileReading ReadReferenceFileAt(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, {}, u"无法读取文件 %1：%2"_s.arg(path, file.errorString())};
    return ReadReferenceFile(file.readAll());
}
