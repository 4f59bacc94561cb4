/*
 * Turns reference-file entries into PDF tasks. doiOf picks each entry's DOI. An entry with no DOI,
 * or with another registrant's DOI, goes to Skipped with a label and a reason. The rest are named
 * and passed to one NewTaskBatch, which counts duplicates and lists the new tasks in one change;
 * the outcome then turns those counts into a message.
 */
#include "referenceintake.h"

#include "downloadtablemodel.h"
#include "newtaskbatch.h"
#include "savenaming.h"

#include "core/doi.h"
#include "core/pathfunctions.h"
#include "core/programvalues.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The DOI an entry is fetched by: its DOI field's when that is the site's,
// else the first of the site's its addresses name. Else the first foreign
// one, the reason it is not fetched; empty when it gives none.
QString doiOf(const ReferenceEntry& entry, const QString& siteAddress)
{
    // A site DOI in the DOI field wins over anything the addresses name.
    if (!entry.Doi.isEmpty() && doi::IsSites(entry.Doi))
        return entry.Doi;
    // A foreign DOI field is kept only as the fallback reason: an address naming a site DOI still
    // overrides it.
    QString foreign = entry.Doi;
    QStringList addresses{entry.Url};
    addresses += entry.Links;
    for (const QString& address : addresses) {
        const QString named = doi::OfAddress(address, siteAddress);
        if (named.isEmpty())
            continue;
        if (doi::IsSites(named))
            return named;
        if (foreign.isEmpty())
            foreign = named;
    }
    return foreign;
}

QString labelOf(const ReferenceEntry& entry, qsizetype index)
{
    for (const QString& text : {entry.Title, entry.Doi, entry.Url}) {
        if (!text.isEmpty())
            return text;
    }
    // Numbered from 1: the entry at index 0 is "第 1 条".
    return u"第 %1 条"_s.arg(index + 1);
}

} // namespace

QString ReferenceIntakeOutcome::summary() const
{
    return u"加入 %1 个任务，重复 %2 个，未加入 %3 条。"_s.arg(Added).arg(Duplicates).arg(Skipped.size());
}

QString ReferenceIntakeOutcome::message(int shownAtMost) const
{
    QStringList lines{summary()};
    // For example, 25 skipped with shownAtMost 20 gives the summary, 20 lines, then "…等 5 条".
    const qsizetype shown = std::min<qsizetype>(Skipped.size(), shownAtMost);
    for (qsizetype i = 0; i < shown; ++i)
        lines.append(Skipped[i].Text + u" — "_s + Skipped[i].Reason);
    if (Skipped.size() > shown)
        lines.append(u"…等 %1 条"_s.arg(Skipped.size() - shown));
    return lines.join(u'\n');
}

ReferenceIntake::ReferenceIntake(DownloadTableModel& model, const ProgramValues& values)
    : m_model(model)
    , m_values(values)
{
}

ReferenceIntakeOutcome ReferenceIntake::AddEntries(const std::vector<ReferenceEntry>& entries)
{
    ReferenceIntakeOutcome outcome;
    NewTaskBatch batch(m_model.list());
    const QString& site = m_values.SiteAddress;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ReferenceEntry& entry = entries[i];
        const QString found = doiOf(entry, site);
        // A non-empty DOI that is not the site's is foreign, and ForeignReason explains why.
        if (found.isEmpty() || !doi::IsSites(found)) {
            const QString reason = found.isEmpty() ? u"没有 DOI 或本网站的地址"_s : doi::ForeignReason(found);
            outcome.Skipped.append({labelOf(entry, static_cast<qsizetype>(i)), reason});
            continue;
        }
        const QString url = doi::PdfAddress(site, found);
        // The citation's address falls back to the PDF address. Its DOI is set to the one fetched,
        // even when that DOI came from an address and not the DOI field.
        CitedArticle cited{entry.Title, entry.Url.isEmpty() ? url : entry.Url, entry.Meta};
        cited.Meta.Doi = found;
        const QString name = HandOffTaskName(entry.Title, url, cited.Meta, m_values);
        // The result is not needed here: the batch counts the duplicates it refuses.
        batch.take({url, name, u"pdf"_s, std::move(cited)}, doi::Key(found));
    }
    outcome.Duplicates = batch.duplicates();
    outcome.Added = batch.addTo(m_model, WithTrailingSeparator(m_values.SaveFolder));
    return outcome;
}
