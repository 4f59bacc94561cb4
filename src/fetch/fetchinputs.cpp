#include "fetchinputs.h"

#include "search/analysislist.h"
#include "search/extraction.h"
#include "search/handoff.h"
#include "search/htmlsnapshot.h"

#include "downloads/list/addressintake.h"
#include "downloads/list/downloadtablemodel.h"
#include "downloads/list/referenceintake.h"

#include "core/doi.h"
#include "core/referencefile.h"
#include "core/referencetext.h"
#include "core/programvalues.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// A saved page starts with its markup, whatever comes before it (a byte-order
// mark, blanks, a comment).
bool looksLikeHtml(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(2048).toLower();
    return head.contains("<!doctype html") || head.contains("<html") || head.contains("<head")
        || head.contains("<body");
}

void addText(const QString& input, const QString& text, bool severalLines, AddressIntake& intake,
             FetchInputsOutcome& outcome)
{
    const AddressListOutcome added = intake.AddAddresses(text);
    outcome.Added += added.Added;
    outcome.Duplicates += added.Duplicates;
    for (const RejectedAddress& r : added.Rejected) {
        const QString where = severalLines ? u"%1:%2: %3"_s.arg(input).arg(r.LineNumber).arg(r.Text) : r.Text;
        outcome.Problems.append({where, r.Reason});
    }
}

// A file of references is mostly prose: its lines with a DOI or an address
// are taken, with their numbers, and the rest passed over without a word.
void addReferenceText(const QString& input, const QString& text, AddressIntake& intake,
                      FetchInputsOutcome& outcome)
{
    QStringList kept;
    bool any = false;
    for (const QString& line : text.split(u'\n')) {
        const bool wanted = !doi::FindAll(line).isEmpty() || AddressProblem(line.trimmed()).isEmpty();
        kept.append(wanted ? line : QString());
        any = any || wanted;
    }
    if (!any) {
        outcome.Problems.append({input, u"no DOI or address in the file"_s});
        return;
    }
    addText(input, kept.join(u'\n'), true, intake, outcome);
}

void addReferenceEntries(const QString& input, const std::vector<ReferenceEntry>& entries, DownloadTableModel& tasks,
                         const ProgramValues& values, FetchInputsOutcome& outcome)
{
    const ReferenceIntakeOutcome added = ReferenceIntake(tasks, values).AddEntries(entries);
    outcome.Added += added.Added;
    outcome.Duplicates += added.Duplicates;
    for (const SkippedReference& skipped : added.Skipped)
        outcome.Problems.append({input + u": "_s + skipped.Text, skipped.Reason});
}

void addSavedPage(const QString& input, const QByteArray& html, DownloadTableModel& tasks,
                  const ProgramValues& values, FetchInputsOutcome& outcome)
{
    // The site's links are mostly relative: they are the site's, not the file's.
    const DomSnapshot page = SnapshotFromHtml(html, values.SiteAddress + u'/');
    AnalysisList records;
    ExtractPage(page, {false, QString(), nullptr}, records);
    if (records.count() == 0) {
        outcome.Problems.append({input, u"no articles found on the saved page"_s});
        return;
    }
    for (const AnalysisRecord& record : records.records()) {
        const int before = tasks.list().count();
        HandOffRecord(record, values, tasks);
        if (tasks.list().count() > before)
            ++outcome.Added;
        else
            ++outcome.Duplicates;
    }
}

} // namespace

FetchInputsOutcome AddFetchInputs(const QStringList& inputs, DownloadTableModel& tasks, const ProgramValues& values,
                                  const std::function<QByteArray()>& readStandardInput)
{
    FetchInputsOutcome outcome;
    AddressIntake intake(tasks, values.SaveFolder, values.SiteAddress);
    for (const QString& input : inputs) {
        if (input == u"-"_s) {
            addText(u"stdin"_s, QString::fromUtf8(readStandardInput()), true, intake, outcome);
            continue;
        }
        const QFileInfo file(input);
        if (file.isFile()) {
            QFile reader(input);
            if (!reader.open(QIODevice::ReadOnly)) {
                outcome.Problems.append({input, reader.errorString()});
                continue;
            }
            const QByteArray bytes = reader.readAll();
            if (looksLikeHtml(bytes)) {
                addSavedPage(input, bytes, tasks, values, outcome);
                continue;
            }
            // A reference manager's export gives its entries with their
            // citations; any other text its lines with DOIs or addresses.
            const ReferenceFileReading reading = ReadReferenceFile(bytes);
            if (reading.Format && *reading.Format != ReferenceFormat::DoiText) {
                addReferenceEntries(input, reading.Entries, tasks, values, outcome);
                continue;
            }
            // Decoded as the import menu decodes it (a byte-order mark, UTF-16,
            // GB18030); a PDF or another binary file is no list of DOIs.
            const std::optional<QString> text = ReferenceFileText(bytes);
            if (!text) {
                outcome.Problems.append({input, u"not a reference file or a text with DOIs"_s});
                continue;
            }
            addReferenceText(input, *text, intake, outcome);
            continue;
        }
        // Not a file: a DOI or an address, or a file name mistyped.
        if (doi::FindAll(input).isEmpty() && !AddressProblem(input).isEmpty()) {
            outcome.Problems.append({input, file.exists() ? u"not a file"_s : u"no such file, DOI or address"_s});
            continue;
        }
        addText(input, input, false, intake, outcome);
    }
    return outcome;
}
