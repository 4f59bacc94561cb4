/*
 * Parses paperpull-fetch's arguments into a FetchCommandLine and leaves each option the user
 * didn't write unset. It also gives the help text and lays the parsed options over ProgramValues.
 * ParseFetchCommandLine walks the arguments once and looks each option up first among the
 * switches, which set bool members through pointers to members, then among the value options. A
 * value option's Taker checks and stores its value and returns a problem text, and the first
 * problem ends the parse with Refuse. Both tables are function-local statics built on first use.
 * ApplyFetchCommandLine copies only the fields that are set.
 */
#include "fetchcommandline.h"

#include "core/appsettings.h"
#include "core/doi.h"
#include "core/programvalues.h"

#include <QHash>

#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

FetchParse refuse(const QString& why)
{
    // A refusal carries an empty command line, so only Error is of use.
    return FetchParse{FetchParse::Action::Refuse, {}, why};
}

std::optional<int> wholeNumber(const QString& text, int least, int most)
{
    bool ok = false;
    // toInt fails on blank text, fractions and trailing letters; trimming lets " 3" pass.
    const int value = text.trimmed().toInt(&ok);
    // The range is inclusive. A leading plus is refused though toInt accepts it, so "+3" fails,
    // and "7" fails for --threads (1 to 6).
    if (!ok || value < least || value > most || text.trimmed().startsWith(u'+'))
        return std::nullopt;
    return value;
}

// What one option does with its value; a problem text when the value is wrong.
using Taker = std::function<QString(const QString& value, FetchCommandLine& line)>;

QString takeWhole(const QString& option, const QString& value, int least, int most, std::optional<int>& into)
{
    // A wrong value leaves the field unset as well as giving a problem.
    into = wholeNumber(value, least, most);
    if (into)
        return {};
    // For example, takeWhole("--threads", "9", 1, 6, ...) gives: --threads takes a whole number
    // from 1 to 6, not "9".
    return u"%1 takes a whole number from %2 to %3, not \"%4\""_s.arg(option).arg(least).arg(most).arg(value);
}

const QHash<QString, Taker>& valueOptions()
{
    static const QHash<QString, Taker> options = {
        {u"--out"_s, [](const QString& v, FetchCommandLine& l) -> QString {
             // A blank folder is refused; a folder that passes is stored as written, untrimmed.
             if (v.trimmed().isEmpty())
                 return u"--out needs a folder"_s;
             l.Out = v;
             return QString();
         }},
        {u"--site"_s, [](const QString& v, FetchCommandLine& l) -> QString {
             // An empty problem text means the address is accepted; what is stored is the form
             // NormalizedSiteAddress returns, not the text as typed.
             const QString problem = doi::SiteAddressProblem(v);
             if (!problem.isEmpty())
                 return u"--site wants the site's http or https origin (such as https://pubs.acs.org), not \""_s + v
                     + u'"';
             l.Site = doi::NormalizedSiteAddress(v);
             return QString();
         }},
        {u"--method"_s, [](const QString& v, FetchCommandLine& l) -> QString {
             // Method is assigned even when the value is wrong, which leaves it unset.
             l.Method = wholeNumber(v, 1, 3);
             return l.Method ? QString() : u"--method takes 1, 2 or 3, not \""_s + v + u'"';
         }},
        {u"--threads"_s,
         [](const QString& v, FetchCommandLine& l) -> QString { return takeWhole(u"--threads"_s, v, 1, 6, l.Threads); }},
        {u"--pace"_s,
         [](const QString& v, FetchCommandLine& l) -> QString {
             // The upper bounds are the maximums AppSettings names for the same settings.
             return takeWhole(u"--pace"_s, v, 0, AppSettings::kMaxSecondsBetweenHostStarts, l.Pace);
         }},
        {u"--hourly"_s,
         [](const QString& v, FetchCommandLine& l) -> QString {
             return takeWhole(u"--hourly"_s, v, 0, AppSettings::kMaxHostStartsPerHour, l.Hourly);
         }},
        {u"--naming"_s, [](const QString& v, FetchCommandLine& l) -> QString {
             if (v.trimmed().isEmpty())
                 return u"--naming needs a pattern"_s;
             l.Naming = v;
             return QString();
         }},
        {u"--limit-mb"_s, [](const QString& v, FetchCommandLine& l) -> QString {
             bool ok = false;
             const double mb = v.trimmed().toDouble(&ok);
             // !(mb > 0) also refuses NaN, and isfinite refuses infinity.
             if (!ok || !(mb > 0) || !std::isfinite(mb))
                 return u"--limit-mb takes a positive number of megabytes, not \""_s + v + u'"';
             l.LimitMb = mb;
             return QString();
         }},
        {u"--proxy"_s, [](const QString& v, FetchCommandLine& l) -> QString {
             // The split is at the last colon: "proxy.example.com:3128" gives that host and port
             // 3128. A colon at the start, or none at all, leaves the host empty and is refused.
             const qsizetype colon = v.lastIndexOf(u':');
             const QString host = colon > 0 ? v.left(colon).trimmed() : QString();
             const std::optional<int> port = colon > 0 ? wholeNumber(v.mid(colon + 1), 1, 65535) : std::nullopt;
             if (host.isEmpty() || !port)
                 return u"--proxy takes HOST:PORT (such as proxy.example.com:3128), not \""_s + v + u'"';
             l.ProxyHost = host;
             // The port is stored as the parsed number's text, so "03128" becomes "3128".
             l.ProxyPort = QString::number(*port);
             return QString();
         }},
    };
    return options;
}

const QHash<QString, bool FetchCommandLine::*>& switches()
{
    // Pointers to members let one step in the parse loop set any of these flags.
    static const QHash<QString, bool FetchCommandLine::*> options = {
        {u"--ris"_s, &FetchCommandLine::Ris},
        {u"--si"_s, &FetchCommandLine::Supporting},
        {u"--si-folder"_s, &FetchCommandLine::SupportingInFolder},
        {u"--skip-existing"_s, &FetchCommandLine::SkipExisting},
        {u"--json"_s, &FetchCommandLine::Json},
        {u"--quiet"_s, &FetchCommandLine::Quiet},
        {u"--allow-bulk"_s, &FetchCommandLine::AllowBulk},
    };
    return options;
}

} // namespace

FetchParse ParseFetchCommandLine(const QStringList& arguments)
{
    FetchParse parse;
    FetchCommandLine& line = parse.Line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // After "--", a lone "-" (standard input) and every argument not starting with "-" are
        // inputs, so inputs may sit among the options.
        if (optionsEnded || arg == u"-"_s || !arg.startsWith(u'-')) {
            line.Inputs.append(arg);
            continue;
        }
        if (arg == u"--"_s) {
            optionsEnded = true;
            continue;
        }
        // Help and version end the parse at once, so arguments after them are never checked.
        // "--bogus --help" is refused, while "--help --bogus" shows help.
        if (arg == u"--help"_s || arg == u"-h"_s)
            return FetchParse{FetchParse::Action::ShowHelp, {}, {}};
        if (arg == u"--version"_s)
            return FetchParse{FetchParse::Action::ShowVersion, {}, {}};
        const qsizetype equals = arg.indexOf(u'=');
        // The name is the text before the first '=', so "--out=a=b" gives --out the value "a=b".
        const QString name = equals > 0 ? arg.left(equals) : arg;
        if (const auto flag = switches().constFind(name); flag != switches().cend()) {
            // "--ris=yes" is refused rather than read as true.
            if (equals > 0)
                return refuse(name + u" takes no value"_s);
            line.*(flag.value()) = true;
            continue;
        }
        const auto taker = valueOptions().constFind(name);
        if (taker == valueOptions().cend())
            return refuse(u"unknown option "_s + name);
        QString value;
        if (equals > 0) {
            // The text after '=' is taken as is; an empty one, as in "--out=", reaches the taker,
            // which judges it.
            value = arg.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is consumed even when it starts with "-": "--out --ris" makes
            // "--ris" the folder.
            value = arguments[++i];
        } else {
            return refuse(name + u" needs a value"_s);
        }
        if (const QString problem = taker.value()(value, line); !problem.isEmpty())
            return refuse(problem);
    }
    // Checked after every option, so the order doesn't matter: "--proxy h:1 --method 2" and its
    // reverse are both refused. No --method counts as 1.
    if (line.ProxyHost && line.Method.value_or(1) != 1)
        return refuse(u"--proxy works with --method 1 only (the single-transfer method)"_s);
    // Checked last, so "--ris" alone is refused for want of inputs.
    if (line.Inputs.isEmpty())
        return refuse(u"nothing to fetch: give DOIs, addresses, files or - for standard input"_s);
    return parse;
}

QString FetchHelp()
{
    // Only the text: the exit statuses it lists are not set here.
    return u"usage: paperpull-fetch [options] INPUT...\n"
           "Fetches the PDFs of articles without opening a window, with the program's\n"
           "engine, pace, sign-in cookies and naming rules.\n"
           "\n"
           "An INPUT is a DOI (10.1021/..., doi:..., https://doi.org/...), an address,\n"
           "a saved result page (.html), a reference file (RIS, BibTeX, CSL-JSON) or a\n"
           "text file with DOIs, or - to read DOIs and addresses from standard input.\n"
           "\n"
           "  --out DIR          save into DIR (default: the program's save folder,\n"
           "                     else the current folder)\n"
           "  --site URL         the site's origin for DOIs (default: the options' site\n"
           "                     address, https://pubs.acs.org)\n"
           "  --method 1|2|3     1 one transfer at a time (works through a proxy),\n"
           "                     2 parallel transfers, 3 through the browser, offscreen\n"
           "  --threads N        parallel transfers with methods 2 and 3, 1 to 6\n"
           "  --pace SECONDS     least seconds between two starts to one site\n"
           "  --hourly N         most starts to one site in an hour (0: no cap)\n"
           "  --naming PATTERN   name the papers of saved pages and reference files by\n"
           "                     PATTERN (as the save folder dialog's \"自定义\" names them)\n"
           "  --ris              write a citation file (.ris) beside each paper\n"
           "  --si               fetch each paper's supporting files too, named after it\n"
           "                     (\"<paper> SI 1.cif\", ...) beside it\n"
           "  --si-folder        with --si: in a folder named after the paper instead\n"
           "  --skip-existing    a paper whose file is in the folder already, or whose\n"
           "                     DOI a .ris beside a paper there names, is not fetched\n"
           "                     again\n"
           "  --limit-mb M       skip files larger than M megabytes\n"
           "  --proxy HOST:PORT  fetch through a proxy (method 1)\n"
           "  --allow-bulk       go on past 200 files from one site within an hour\n"
           "                     without asking (asked on a terminal otherwise)\n"
           "  --json             one JSON object per task on standard output\n"
           "  --quiet            only the summary and errors\n"
           "  --help, --version\n"
           "\n"
           "Options left out take the program's saved settings. Exit status: 0 every\n"
           "task fetched or already there, 1 some did not arrive, 2 bad input or\n"
           "options, 3 nothing could start.\n"_s;
}

void ApplyFetchCommandLine(const FetchCommandLine& line, ProgramValues& values)
{
    // Each saved value is replaced only where the user wrote the option.
    if (line.Out)
        values.SaveFolder = *line.Out;
    if (line.Site)
        values.SiteAddress = *line.Site;
    // A proxy forces method 1. ProxyPort is set together with ProxyHost by the --proxy taker, so
    // value_or never falls back for a parsed line.
    if (line.ProxyHost) {
        values.DownloadMethod = 1;
        values.UseProxy = true;
        values.ProxyAddress = *line.ProxyHost;
        values.ProxyPort = line.ProxyPort.value_or(QString());
    }
    // This comes after the proxy block, but a parse that passed the check above can only hold 1
    // here when a proxy is set.
    if (line.Method)
        values.DownloadMethod = *line.Method;
    if (line.Pace)
        values.SecondsBetweenHostStarts = *line.Pace;
    if (line.Hourly)
        values.HostStartsPerHour = *line.Hourly;
    if (line.Naming) {
        values.NameByPattern = true;
        values.NamePattern = *line.Naming;
    }
    if (line.LimitMb)
        values.MaxFileSizeMB = *line.LimitMb;
    if (line.Ris)
        values.CitationBesideFile = true;
    // --si-folder alone also turns supporting files on.
    if (line.Supporting || line.SupportingInFolder)
        values.SupportingFiles = true;
    if (line.SupportingInFolder)
        values.SupportingInSubFolder = true;
    // No window asks for the save folder here.
    values.PromptSaveFolder = false;
}
