#pragma once

#include <QList>
#include <QString>

class DownloadTableModel;

// Why a pasted line is no address a task can fetch; empty when it is one.
QString AddressProblem(const QString& line);

// A pasted line, or a DOI in one, that did not become a task.
struct RejectedAddress {
    int LineNumber = 0; // 1-based, in the pasted text
    QString Text;
    QString Reason;
};

struct AddressListOutcome {
    int Added = 0;
    int Duplicates = 0; // already listed, or pasted more than once
    QList<RejectedAddress> Rejected;

    // The rejected lines, one a line, to correct and add again.
    QString rejectedText() const;
    // "第3行：ftp://x — 只支持 http 和 https 网址", one a line.
    QString rejectedReport() const;
    // "加入 2 个任务，重复 1 个，无效 1 行。"
    QString summary() const;
};

// Turns pasted text into waiting tasks saved to one folder. A line is an
// address, or holds DOIs in any form a reader copies (several on a line of
// a reference list): each DOI of the site becomes its PDF on the site's
// origin, so it is fetched like a searched paper; a DOI of another
// registrant is handed back with the reason, never fetched from elsewhere.
// An address of the site's article pages, or of a DOI resolver, counts as
// its DOI. Blank lines are passed over; every other line is added, counted
// as a duplicate or handed back with its reason, so nothing valid is lost.
class AddressIntake final {
public:
    AddressIntake(DownloadTableModel& model, QString folder, QString siteAddress);

    // All new tasks reach views as one change.
    AddressListOutcome AddAddresses(const QString& text);

private:
    DownloadTableModel& m_model;
    QString m_folder;
    QString m_siteAddress;
};
