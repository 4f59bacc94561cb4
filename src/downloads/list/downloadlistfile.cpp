/*
 * Turns a DownloadList into the list file's payload and reads it back. Encode writes each task's
 * fields in a fixed order, and Decode reads them in the same order. Decode picks the citation
 * layout by format and reads a task's kind and article only from format 3. Any damage makes it
 * reject the whole list. Save and Restore wrap the payload with the file's tag and format through
 * listfile and RestoreListInto.
 */
#include "downloadlistfile.h"

#include "downloadlist.h"
#include "downloadtablemodel.h"

#include "core/citationstream.h"
#include "core/listfile.h"
#include "core/listreader.h"
#include "core/listrestore.h"
#include "core/listwriter.h"
#include "core/programfolders.h"


using namespace Qt::Literals::StringLiterals;

namespace downloadlistfile {

namespace {

const QByteArray kTag = QByteArrayLiteral("DLST");
// The smallest a task can be in the file: nine empty texts, the numbers and flags.
constexpr qint64 kMinTaskBytes = 9 * 4 + 4 + 1 + 8 + 8 + 4 + 1;
// About what a task with a title, an address and a folder takes.
constexpr qint64 kTypicalTaskBytes = 400;

// These range checks run from each enum's first value to its last, so they assume every value in
// between is valid.
bool isState(qint32 value)
{
    return value >= static_cast<qint32>(TaskState::Waiting) && value <= static_cast<qint32>(TaskState::Failed);
}

bool isOutcome(qint32 value)
{
    return value >= static_cast<qint32>(TaskOutcome::None) && value <= static_cast<qint32>(kLastTaskOutcome);
}

bool isKind(qint32 value)
{
    return value >= static_cast<qint32>(TaskKind::Paper) && value <= static_cast<qint32>(kLastTaskKind);
}

} // namespace

QByteArray Encode(const DownloadList& list)
{
    ListWriter out;
    // The 8 bytes are for the leading task count.
    out.reserve(8 + list.count() * kTypicalTaskBytes);
    out.write(static_cast<qint64>(list.count()));
    for (const DownloadTask& t : list.tasks()) {
        // The texts must come in exactly the order Decode reads them, because the file carries no
        // field names.
        for (const QString* text : {&t.Name, &t.Type, &t.Size, &t.Received, &t.Progress, &t.Folder, &t.ColumnB,
                                    &t.Url, &t.Referer})
            out.write(*text);
        out.write(static_cast<qint32>(t.State));
        out.write(t.Selected);
        out.write(t.SizeBytes);
        out.write(t.ReceivedBytes);
        out.write(static_cast<qint32>(t.Outcome));
        // This flag tells Decode whether the citation fields follow.
        out.write(t.Cited.has_value());
        if (t.Cited) {
            out.write(t.Cited->Title);
            out.write(t.Cited->Url);
            WriteCitation(out, t.Cited->Meta);
        }
        out.write(static_cast<qint32>(t.Kind));
        out.write(t.ArticleName);
    }
    return out.take();
}

std::optional<DownloadList> Decode(const QByteArray& contents, quint32 format)
{
    if (format < 1 || format > kFormat)
        return std::nullopt;
    // Each older format reads its citations in that format's own layout.
    const CitationLayout layout = format == 1   ? CitationLayout::WithoutBook
                                  : format == 2 ? CitationLayout::WithBook
                                                : CitationLayout::WithSiteFields;
    ListReader in(contents);
    const qint64 count = in.int64();
    // A count the contents cannot hold is damage; trusting it would reserve gigabytes.
    if (!in.ok() || count < 0 || count > in.remaining() / kMinTaskBytes)
        return std::nullopt;
    DownloadList list;
    for (qint64 i = 0; i < count; ++i) {
        DownloadTask t;
        for (QString* text : {&t.Name, &t.Type, &t.Size, &t.Received, &t.Progress, &t.Folder, &t.ColumnB, &t.Url,
                              &t.Referer})
            *text = in.text();
        // State and outcome are read raw and checked once the whole task has been read, so a
        // single in.ok() test covers every field.
        const qint32 state = in.int32();
        t.Selected = in.flag();
        t.SizeBytes = in.int64();
        t.ReceivedBytes = in.int64();
        const qint32 outcome = in.int32();
        if (in.flag()) {
            CitedArticle& article = t.Cited.emplace();
            article.Title = in.text();
            article.Url = in.text();
            article.Meta = ReadCitation(in, layout);
        }
        // Lists older than format 3 carry no kind, so their tasks come back as papers with no
        // article name.
        qint32 kind = static_cast<qint32>(TaskKind::Paper);
        if (format >= 3) {
            kind = in.int32();
            t.ArticleName = in.text();
        }
        // One bad field rejects the whole list rather than just that task.
        if (!in.ok() || !isState(state) || !isOutcome(outcome) || !isKind(kind))
            return std::nullopt;
        t.Kind = static_cast<TaskKind>(kind);
        t.State = static_cast<TaskState>(state);
        if (t.State == TaskState::Downloading)
            t.State = TaskState::Waiting;
        t.Outcome = static_cast<TaskOutcome>(outcome);
        // A host's wait ended with the run that kept it.
        if (t.Outcome == TaskOutcome::WaitingForHost && t.State == TaskState::Waiting)
            ClearTaskProgress(t);
        // AddTask's refusal of a listed Url also serves as the file's duplicate check.
        if (!list.AddTask(std::move(t)))
            return std::nullopt;
    }
    // Bytes left over after the last task also count as damage.
    if (!in.atEnd())
        return std::nullopt;
    return list;
}

bool Save(const QString& path, const DownloadList& list, QString* error)
{
    return listfile::Write(path, kTag, kFormat, Encode(list), error);
}

bool Restore(const QString& path, DownloadTableModel& model, UserPrompts& prompts)
{
    return RestoreListInto(path, {kTag, kFormat, u"下载列表"_s}, model, Decode, prompts);
}

QString DefaultPath()
{
    return ProgramDataFolder() + u"/downloads.dat"_s;
}

} // namespace downloadlistfile
