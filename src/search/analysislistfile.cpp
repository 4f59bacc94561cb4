/*
 * Turns an AnalysisList into the list file's payload and back, and saves or restores it through
 * the shared list-file helpers under kTag and kFormat. Encode and Decode must agree on each
 * record's field order: seven texts, the selection flag, then the citation. Decode picks the
 * citation layout from the file's format number, so lists written in formats 1 and 2 still read.
 */
#include "analysislistfile.h"

#include "analysistablemodel.h"

#include "core/citationstream.h"
#include "core/listfile.h"
#include "core/listreader.h"
#include "core/listrestore.h"
#include "core/listwriter.h"
#include "core/programfolders.h"


using namespace Qt::Literals::StringLiterals;

namespace analysislistfile {

namespace {

const QByteArray kTag = QByteArrayLiteral("ALST");
// Seven empty texts, the selection flag and an empty citation (8 texts, a
// list, two flags, and from format 2 on the book's three texts; the fields of
// format 3 only add to that).
constexpr qint64 kMinRecordBytes = 7 * 4 + 1 + 9 * 4 + 2 + 3 * 4;
// A format-1 record has no book texts, so the smallest one it can hold is 79 − 12 = 67 bytes.
constexpr qint64 kMinRecordBytesWithoutBook = kMinRecordBytes - 3 * 4;
// About what a record with a title, two addresses and a citation takes.
constexpr qint64 kTypicalRecordBytes = 700;

} // namespace

QByteArray Encode(const AnalysisList& list)
{
    ListWriter out;
    // The reservation is 8 bytes for the count plus a typical record each; it only limits regrowth
    // and does not cap the size.
    out.reserve(8 + list.count() * kTypicalRecordBytes);
    out.write(static_cast<qint64>(list.count()));
    for (const AnalysisRecord& r : list.records()) {
        for (const QString* text : {&r.Title, &r.FileType, &r.AnalysisState, &r.SavePath, &r.Source, &r.ArticleUrl,
                                    &r.PageUrl})
            out.write(*text);
        out.write(r.Selected);
        WriteCitation(out, r.Meta);
    }
    return out.take();
}

std::optional<AnalysisList> Decode(const QByteArray& contents, quint32 format)
{
    if (format < 1 || format > kFormat)
        return std::nullopt;
    // Format 1 maps to WithoutBook, 2 to WithBook, and 3 to WithSiteFields.
    const CitationLayout layout = format == 1   ? CitationLayout::WithoutBook
                                  : format == 2 ? CitationLayout::WithBook
                                                : CitationLayout::WithSiteFields;
    const qint64 minRecordBytes = format == 1 ? kMinRecordBytesWithoutBook : kMinRecordBytes;
    ListReader in(contents);
    const qint64 count = in.int64();
    // This rejects an impossible count before reading any record. With 790 bytes left in format 3,
    // where a record takes at least 79 bytes, no more than 10 records are allowed.
    if (!in.ok() || count < 0 || count > in.remaining() / minRecordBytes)
        return std::nullopt;
    AnalysisList list;
    for (qint64 i = 0; i < count; ++i) {
        AnalysisRecord r;
        for (QString* text : {&r.Title, &r.FileType, &r.AnalysisState, &r.SavePath, &r.Source, &r.ArticleUrl,
                              &r.PageUrl})
            *text = in.text();
        r.Selected = in.flag();
        r.Meta = ReadCitation(in, layout);
        // The record goes in through AddAnalysisRecord so the list's own checks apply, and a
        // refusal such as a second record with one address fails the whole decode. The fully read
        // record then replaces the one that call added.
        if (!in.ok() || !list.AddAnalysisRecord(r.Title, r.ArticleUrl, r.PageUrl, r.FileType, r.SavePath, r.Source))
            return std::nullopt;
        *list.at(list.count() - 1) = std::move(r);
    }
    // Bytes left over after the last record count as damage too.
    if (!in.atEnd())
        return std::nullopt;
    return list;
}

bool Save(const QString& path, const AnalysisList& list, QString* error)
{
    return listfile::Write(path, kTag, kFormat, Encode(list), error);
}

bool Restore(const QString& path, AnalysisTableModel& model, UserPrompts& prompts)
{
    return RestoreListInto(path, {kTag, kFormat, u"分析列表"_s}, model, Decode, prompts);
}

QString DefaultPath()
{
    return ProgramDataFolder() + u"/analysis.dat"_s;
}

} // namespace analysislistfile
