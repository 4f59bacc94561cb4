/*
 * Checks pasted text and turns it into new download tasks. AddressProblem judges a single line as
 * a fetchable http or https address. AddAddresses runs that check on each line and looks for DOIs
 * in a line that fails it. It turns each DOI of the site into that paper's PDF address on the
 * site. Every task goes to one NewTaskBatch, which reports the duplicates and adds the rest to the
 * model in one step at the end. The outcome's text methods render what was rejected for the user.
 */
#include "addressintake.h"

#include "downloadtablemodel.h"
#include "savenaming.h"
#include "newtaskbatch.h"

#include "core/doi.h"
#include "core/pathfunctions.h"
#include "core/textfunctions.h"
#include "core/urlfunctions.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// An address without a plain extension is typed as PDF, which type detection
// corrects if something else arrives.
NewTask taskFor(const QString& url)
{
    // When sanitising leaves the address's file name empty, the task is named article.
    QString name = SafeFileName(AddressFileName(url));
    if (name.isEmpty())
        name = u"article"_s;
    const QString type = AddressFileType(url);
    return {url, name, type.isEmpty() ? u"pdf"_s : type, std::nullopt};
}

} // namespace

QString AddressProblem(const QString& line)
{
    // The checks run in order, and the first one that fails gives the reason; an empty return
    // means the line passed every check.
    const QString text = line.trimmed();
    if (text.isEmpty())
        return u"空行"_s;
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
        return u"网址中含有空格"_s;
    // StrictMode makes QUrl treat malformed input as invalid instead of correcting it. A line with
    // no scheme, such as a bare host name, is not taken as an address.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return u"不是网址"_s;
    // The scheme is compared lowercased, so an address written with HTTPS in capitals passes.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return u"只支持 http 和 https 网址"_s;
    // A line such as http:/path parses with a scheme but has no host.
    if (url.host().isEmpty())
        return u"网址缺少主机名"_s;
    return {};
}

QString AddressListOutcome::rejectedText() const
{
    QStringList lines;
    for (const RejectedAddress& r : Rejected)
        lines.append(r.Text);
    return lines.join(u'\n');
}

QString AddressListOutcome::rejectedReport() const
{
    QStringList lines;
    for (const RejectedAddress& r : Rejected)
        lines.append(u"第%1行：%2 — %3"_s.arg(r.LineNumber).arg(r.Text, r.Reason));
    return lines.join(u'\n');
}

QString AddressListOutcome::summary() const
{
    return u"加入 %1 个任务，重复 %2 个，无效 %3 行。"_s.arg(Added).arg(Duplicates).arg(Rejected.size());
}

// The folder gets its trailing separator once here, before any task takes it.
AddressIntake::AddressIntake(DownloadTableModel& model, QString folder, QString siteAddress)
    : m_model(model)
    , m_folder(WithTrailingSeparator(folder))
    , m_siteAddress(std::move(siteAddress))
{
}

AddressListOutcome AddressIntake::AddAddresses(const QString& text)
{
    AddressListOutcome outcome;
    // The batch starts from the current list, so addresses already listed count as duplicates.
    // Nothing reaches the model until addTo.
    NewTaskBatch batch(m_model.list());
    const auto take = [&](const QString& url, const QString& found) {
        NewTask task = taskFor(url);
        // The citation file written beside the paper names its DOI, so a
        // later run knows the paper by it whatever its name.
        if (!found.isEmpty()) {
            CitedArticle cited;
            cited.Url = url;
            cited.Meta.Doi = found;
            task.Cited = cited;
        }
        // A site DOI goes in with its doi::Key, and a plain address goes in with a null key.
        batch.take(std::move(task), found.isEmpty() ? QString() : doi::Key(found));
    };
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        // The number is i + 1 because reports count lines from 1. Blank lines still advance i, so
        // the numbers match the pasted text.
        const int lineNumber = static_cast<int>(i + 1);
        const QString problem = AddressProblem(line);
        QStringList dois;
        if (problem.isEmpty()) {
            // A valid address may still name a DOI, as an article page or a resolver link does.
            // Only an address that names none is fetched as it stands.
            const QString named = doi::OfAddress(line, m_siteAddress);
            if (named.isEmpty()) {
                take(line, {});
                continue;
            }
            dois = {named};
        } else {
            // A line that is no address may still hold DOIs, such as an entry of a reference list.
            // It is rejected with the address problem only when it holds none.
            dois = doi::FindAll(line);
            if (dois.isEmpty()) {
                outcome.Rejected.append({lineNumber, line, problem});
                continue;
            }
        }
        for (const QString& found : dois) {
            if (!doi::IsSites(found)) {
                // With one DOI the whole line is handed back, so rejectedText returns what was
                // pasted. With several DOIs only the foreign one is handed back, because the
                // others on that line may have become tasks.
                outcome.Rejected.append({lineNumber, dois.size() == 1 ? line : found, doi::ForeignReason(found)});
                continue;
            }
            take(doi::PdfAddress(m_siteAddress, found), found);
        }
    }
    // Both counts are read from the batch only after every line has been taken.
    outcome.Duplicates = batch.duplicates();
    outcome.Added = batch.addTo(m_model, m_folder);
    return outcome;
}
