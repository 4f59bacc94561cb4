/*
 * Keeps the download history in one SQLite file through a named connection of its own, and answers
 * the engine's history interface from it. open() opens or creates the file, checks it, sets a
 * damaged one aside and starts afresh, refuses a newer schema, switches to WAL, runs the older
 * schema's migration steps and then settles the arrivals still expected from the last run. Each
 * public read and write first checks m_open, so after a failed open they return at once.
 * expectArrival writes a pending row before a file is put in place, and recordArrival swaps it for
 * the finished row in one transaction. Write faults go through writeFailed, which reports each
 * kind once.
 */
#include "downloadhistory.h"

#include "historytexts.h"
#include "storedcitation.h"

#include "core/doi.h"
#include "core/programfolders.h"
#include "core/userprompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

// SQLite's result code for a file another connection holds locked.
constexpr int kSqliteBusy = 5;

// Each step brings a file of the version before it to the next one; the
// file's version is the number of steps it has taken.
const QStringList& migrationSteps()
{
    // Index v holds the step from version v to v+1, and migrateFrom runs steps.at(v) from the
    // file's version up to kSchemaVersion; a new step goes at the end with kSchemaVersion raised
    // to match. Example: a version-1 file runs only the step that adds the expected table.
    static const QStringList steps{
        uR"sql(CREATE TABLE arrivals (
            id INTEGER PRIMARY KEY,
            doi_key TEXT NOT NULL,
            doi TEXT NOT NULL,
            title TEXT NOT NULL DEFAULT '',
            title_markup TEXT NOT NULL DEFAULT '',
            authors TEXT NOT NULL DEFAULT '',
            journal TEXT NOT NULL DEFAULT '',
            year TEXT NOT NULL DEFAULT '',
            path TEXT NOT NULL,
            size INTEGER NOT NULL,
            sha256 BLOB,
            arrived_ms INTEGER NOT NULL,
            url TEXT NOT NULL DEFAULT '',
            method TEXT NOT NULL DEFAULT '',
            citation TEXT NOT NULL DEFAULT '',
            kind TEXT NOT NULL DEFAULT 'paper');
           CREATE INDEX arrivals_doi ON arrivals (doi_key);
           CREATE INDEX arrivals_path ON arrivals (path))sql"_s,
        // 2: the files on their way, so that one put in place just before a
        // kill is still recorded at the next start.
        uR"sql(CREATE TABLE expected (
            path TEXT PRIMARY KEY,
            arrival TEXT NOT NULL))sql"_s,
    };
    return steps;
}

// Splits on every semicolon, so a step must hold no semicolon inside a text literal or trigger
// body. Stops at the first failing statement and leaves the rollback to the caller.
bool execAll(QSqlDatabase& db, const QString& script)
{
    // QSqlQuery runs one statement at a time.
    for (const QString& statement : script.split(u';', Qt::SkipEmptyParts)) {
        // The text after the last semicolon can be whitespace only, which is skipped here.
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery q(db);
        if (!q.exec(statement))
            return false;
    }
    return true;
}

// Reads columns by position, so it depends on entry()'s SELECT naming id, doi, title,
// title_markup, authors, journal, year, path, size, sha256, arrived_ms, url, method and citation
// in that order.
HistoryEntry entryOf(const QSqlQuery& q)
{
    HistoryEntry e;
    e.Id = q.value(0).toLongLong();
    e.Doi = q.value(1).toString();
    e.Title = q.value(2).toString();
    e.TitleMarkup = q.value(3).toString();
    // The authors column is one stored text; the entry joins the names with "; ", while the
    // citation's Meta below gets the list itself.
    e.Authors = StoredAuthorsFromText(q.value(4).toString()).join(u"; "_s);
    e.Journal = q.value(5).toString();
    e.Year = q.value(6).toString();
    e.Path = q.value(7).toString();
    e.Size = q.value(8).toLongLong();
    e.Sha256 = q.value(9).toByteArray();
    // arrived_ms holds milliseconds since the epoch, as recordArrival writes it.
    e.At = QDateTime::fromMSecsSinceEpoch(q.value(10).toLongLong());
    e.Url = q.value(11).toString();
    e.Method = q.value(12).toString();
    CitedArticle columns{e.Title, e.Url, {}};
    columns.Meta.Doi = e.Doi;
    columns.Meta.Authors = StoredAuthorsFromText(q.value(4).toString());
    columns.Meta.Journal = e.Journal;
    columns.Meta.Year = e.Year;
    e.Cited = StoredCitationFromText(q.value(13).toString(), columns);
    return e;
}

} // namespace

QString DefaultHistoryPath()
{
    return ProgramDataFolder() + u"/history.sqlite"_s;
}

// Backslashes are doubled first, or the ones added before % and _ would be doubled again. Example:
// 50%_a\b becomes %50\%\_a\\b%. A query using it must name '\' as its ESCAPE character, since
// SQLite's LIKE has none by default.
QString LikeAnywhere(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return u'%' + escaped + u'%';
}

// The name carries the object's address in hex, so each live history has a connection of its own
// in Qt's connection registry.
DownloadHistory::DownloadHistory(UserPrompts& prompts, QObject* parent)
    : QObject(parent)
    , m_prompts(prompts)
    , m_connection(u"paperpull-history-"_s + QString::number(reinterpret_cast<quintptr>(this), 16))
{
}

DownloadHistory::~DownloadHistory()
{
    closeConnection();
}

QSqlDatabase DownloadHistory::database() const
{
    // false fetches the named connection without opening it; an invalid handle comes back when
    // none was added.
    return QSqlDatabase::database(m_connection, false);
}

bool DownloadHistory::openConnection()
{
    // open() closes any earlier connection of this name before each call here, so no connection is
    // replaced while in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(m_path);
    // Each statement waits up to kBusyWaitMs for a lock held by another copy of the program before
    // failing with the busy code writeFailed looks for.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(kBusyWaitMs));
    return db.open();
}

void DownloadHistory::closeConnection()
{
    // Cleared first, so the guarded methods stop even when no connection was ever added.
    m_open = false;
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The handle lives only in this inner scope: removeDatabase wants no copy of the
        // connection still alive.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

std::optional<int> DownloadHistory::readVersion()
{
    // Three checks in turn: the schema table is readable, quick_check says ok, and user_version is
    // read. A new, empty file passes all three and reads 0.
    QSqlDatabase db = database();
    QSqlQuery q(db);
    // Reading the schema reads the file's header and first page: a file that
    // is no database, or whose first pages are damaged, fails here.
    if (!q.exec(u"SELECT count(*) FROM sqlite_master"_s) || !q.next())
        return std::nullopt;
    // Releases the last result before q is reused for the next statement.
    q.finish();
    // quick_check(1) stops at the first problem, so its first row tells whether the file is sound.
    if (!q.exec(u"PRAGMA quick_check(1)"_s) || !q.next() || q.value(0).toString() != u"ok"_s)
        return std::nullopt;
    q.finish();
    if (!q.exec(u"PRAGMA user_version"_s) || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

bool DownloadHistory::migrateFrom(int version)
{
    QSqlDatabase db = database();
    // All steps and the new user_version share one transaction: a failure anywhere rolls back to
    // the old version, and the next open tries the same steps again.
    if (!db.transaction())
        return false;
    const QStringList& steps = migrationSteps();
    // Example: a version-0 file runs steps 0 and 1, then user_version is set to 2.
    for (int v = version; v < kSchemaVersion; ++v) {
        if (!execAll(db, steps.at(v))) {
            db.rollback();
            return false;
        }
    }
    QSqlQuery q(db);
    // A pragma takes no bound parameter; the number is the program's own.
    if (!q.exec(u"PRAGMA user_version = "_s + QString::number(kSchemaVersion))) {
        db.rollback();
        return false;
    }
    return db.commit();
}

bool DownloadHistory::setAside()
{
    closeConnection();
    // The damaged file is kept under a time-stamped name; when it cannot be renamed, false comes
    // back and open() reports the file as unwritable.
    const QString aside = m_path + u".damaged-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    if (!QFile::rename(m_path, aside))
        return false;
    // The journal files belong to the damaged file, never to the new one.
    for (const QString& suffix : {u"-wal"_s, u"-shm"_s}) {
        // A -wal or -shm that cannot follow the file is deleted instead, so none is left beside
        // the new file at the old path.
        if (QFile::exists(m_path + suffix) && !QFile::rename(m_path + suffix, aside + suffix))
            QFile::remove(m_path + suffix);
    }
    m_prompts.showMessage(historytexts::DamagedSetAside(aside), MessageIcon::Warning);
    return true;
}

bool DownloadHistory::open(const QString& path)
{
    closeConnection();
    m_path = path;
    // The folder is made first, so SQLite can create the file in it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::optional<int> version;
    if (openConnection())
        version = readVersion();
    // Only a file with content is taken as damaged; a missing or empty one that fails is reported
    // as unwritable below, not set aside.
    if (!version && QFileInfo(path).size() > 0) {
        // Not a database, or damaged: set aside, and a new one begun.
        if (!setAside()) {
            m_prompts.showMessage(historytexts::CannotWrite(path, database().lastError().text()),
                                  MessageIcon::Warning);
            closeConnection();
            return false;
        }
        // A second try on the now free path; if it fails too, the check below reports it.
        if (openConnection())
            version = readVersion();
    }
    if (!version) {
        m_prompts.showMessage(historytexts::CannotWrite(path, database().lastError().text()), MessageIcon::Warning);
        closeConnection();
        return false;
    }
    // A newer program's file is closed untouched, neither migrated nor set aside.
    if (*version > kSchemaVersion) {
        m_prompts.showMessage(historytexts::NewerRefused(path, *version), MessageIcon::Warning);
        closeConnection();
        return false;
    }
    QSqlDatabase db = database();
    QSqlQuery q(db);
    // WAL: a reader never waits for the writer, and a kill between two
    // writes loses at most the one under way. NORMAL is safe with WAL.
    const bool wal = q.exec(u"PRAGMA journal_mode = WAL"_s) && q.next()
        && q.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) == 0;
    q.finish();
    // Migration runs only after WAL and synchronous are set, and only for an older file; a file at
    // kSchemaVersion skips it.
    if (!wal || !q.exec(u"PRAGMA synchronous = NORMAL"_s) || (*version < kSchemaVersion && !migrateFrom(*version))) {
        const QString reason = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
        m_prompts.showMessage(historytexts::CannotWrite(path, reason), MessageIcon::Warning);
        closeConnection();
        return false;
    }
    m_open = true;
    // m_open is set first because settleExpected calls recordArrival, which returns at once while
    // m_open is false.
    settleExpected();
    return true;
}

namespace {

// What an expected arrival will be recorded with, as one text.
QString expectedText(const HistoryArrival& a)
{
    // The arrival without its size, digest and time, which are unknown until the file is in place,
    // as compact JSON under the keys expectedFromText reads.
    const Citation meta = a.Cited ? a.Cited->Meta : Citation{};
    return QString::fromUtf8(QJsonDocument(QJsonObject{
        {u"doi"_s, a.Doi}, {u"title"_s, a.Title}, {u"titleMarkup"_s, a.TitleMarkup}, {u"url"_s, a.Url},
        {u"method"_s, a.Method}, {u"supporting"_s, a.Supporting}, {u"authors"_s, StoredAuthorsText(meta.Authors)},
        {u"journal"_s, meta.Journal}, {u"year"_s, meta.Year},
        {u"citation"_s, a.Cited ? StoredCitationText(*a.Cited) : QString()}}).toJson(QJsonDocument::Compact));
}

std::optional<HistoryArrival> expectedFromText(const QString& path, const QString& text)
{
    // Text that does not parse gives an empty object, so an empty DOI and nothing back;
    // recordArrival would skip an arrival without a DOI anyway.
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    HistoryArrival a;
    a.Path = path;
    a.Doi = o.value(u"doi"_s).toString();
    if (a.Doi.isEmpty())
        return std::nullopt;
    a.Title = o.value(u"title"_s).toString();
    a.TitleMarkup = o.value(u"titleMarkup"_s).toString();
    a.Url = o.value(u"url"_s).toString();
    a.Method = o.value(u"method"_s).toString();
    a.Supporting = o.value(u"supporting"_s).toBool();
    CitedArticle columns;
    columns.Title = a.Title;
    columns.Meta.Doi = a.Doi;
    columns.Meta.Authors = StoredAuthorsFromText(o.value(u"authors"_s).toString());
    columns.Meta.Journal = o.value(u"journal"_s).toString();
    columns.Meta.Year = o.value(u"year"_s).toString();
    a.Cited = StoredCitationFromText(o.value(u"citation"_s).toString(), columns);
    return a;
}

} // namespace

void DownloadHistory::expectArrival(const HistoryArrival& a)
{
    // A DOI is required because recordArrival skips arrivals without one and so would never clear
    // the row; the path is the table's key.
    if (!m_open || a.Doi.isEmpty() || a.Path.isEmpty())
        return;
    QSqlQuery q(database());
    // The path is the key, so a second expectation for the same path replaces the first.
    q.prepare(u"INSERT OR REPLACE INTO expected (path, arrival) VALUES (?, ?)"_s);
    q.addBindValue(a.Path);
    q.addBindValue(expectedText(a));
    if (!q.exec())
        writeFailed(q.lastError());
}

void DownloadHistory::settleExpected()
{
    QSqlQuery q(database());
    if (!q.exec(u"SELECT path, arrival FROM expected"_s))
        return;
    // Every row is read into memory first, since the loop below writes to the same table.
    std::vector<std::pair<QString, QString>> expected;
    while (q.next())
        expected.emplace_back(q.value(0).toString(), q.value(1).toString());
    q.finish();
    for (const auto& [path, text] : expected) {
        // A file in place under that name took it whole (a body on its way
        // has a hidden name of its own). One the history knows with the same
        // bytes is the earlier file the new one was to replace; other bytes
        // are the new one, put over it just before the kill.
        const QFileInfo file(path);
        std::optional<HistoryArrival> arrival = expectedFromText(path, text);
        if (file.isFile() && arrival) {
            // Hashes the whole file, so each pending file is read in full at start.
            const QByteArray digest = FileSha256(path);
            QSqlQuery known(database());
            known.prepare(u"SELECT count(*) FROM arrivals WHERE path = ? AND sha256 = ?"_s);
            known.addBindValue(path);
            known.addBindValue(digest);
            const bool recorded = known.exec() && known.next() && known.value(0).toLongLong() > 0;
            // recordArrival deletes the expected row inside its own transaction, so continue skips
            // the delete below.
            if (!recorded) {
                arrival->Size = file.size();
                arrival->Sha256 = digest;
                // The file's modified time is taken as its arrival time, the real moment having
                // gone with the kill.
                arrival->At = file.lastModified().toUTC();
                recordArrival(*arrival);
                continue;
            }
        }
        // Reached for a missing file, an entry that cannot be read back, or bytes already
        // recorded. A failed delete is not reported and leaves the row for the next start.
        QSqlQuery drop(database());
        drop.prepare(u"DELETE FROM expected WHERE path = ?"_s);
        drop.addBindValue(path);
        drop.exec();
    }
}

QList<HistoryFile> DownloadHistory::recordedFiles(const QString& doi)
{
    QList<HistoryFile> files;
    if (!m_open || doi.isEmpty())
        return files;
    QSqlQuery q(database());
    // A supporting file carries its article's DOI but is not the article.
    q.prepare(u"SELECT path, size FROM arrivals WHERE doi_key = ? AND kind = 'paper' ORDER BY id DESC"_s);
    // The lookup uses the same doi::Key that recordArrival writes to doi_key; newest first comes
    // from ORDER BY id DESC, which FileStillThere relies on.
    q.addBindValue(doi::Key(doi));
    if (!q.exec())
        return files;
    while (q.next())
        files.append({q.value(0).toString(), q.value(1).toLongLong()});
    return files;
}

void DownloadHistory::recordArrival(const HistoryArrival& a)
{
    if (!m_open || a.Doi.isEmpty())
        return;
    QSqlDatabase db = database();
    // The old row's delete, the expected row's delete and the insert commit together: a kill
    // before commit leaves the old rows, with the expected row kept for settleExpected.
    if (!db.transaction()) {
        writeFailed(db.lastError());
        return;
    }
    // One row a file: a file fetched again over its own path replaces its row.
    QSqlQuery drop(db);
    drop.prepare(u"DELETE FROM arrivals WHERE path = ?"_s);
    drop.addBindValue(a.Path);
    QSqlQuery arrived(db);
    arrived.prepare(u"DELETE FROM expected WHERE path = ?"_s);
    arrived.addBindValue(a.Path);
    QSqlQuery q(db);
    q.prepare(u"INSERT INTO arrivals (doi_key, doi, title, title_markup, authors, journal, year, path, size, sha256,"
              " arrived_ms, url, method, citation, kind) VALUES (?, ?, coalesce(?, ''), coalesce(?, ''), coalesce(?, ''),"
              " coalesce(?, ''), coalesce(?, ''), ?, ?, ?, ?, coalesce(?, ''), coalesce(?, ''), coalesce(?, ''), ?)"_s);
    // An empty text is bound as NULL; the coalesce makes it the empty text the columns hold.
    const Citation meta = a.Cited ? a.Cited->Meta : Citation{};
    q.addBindValue(doi::Key(a.Doi));
    q.addBindValue(a.Doi);
    q.addBindValue(a.Title);
    q.addBindValue(a.TitleMarkup);
    q.addBindValue(StoredAuthorsText(meta.Authors));
    q.addBindValue(meta.Journal);
    q.addBindValue(meta.Year);
    q.addBindValue(a.Path);
    q.addBindValue(a.Size);
    q.addBindValue(a.Sha256);
    // An arrival without a valid time gets the current UTC time.
    q.addBindValue((a.At.isValid() ? a.At : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch());
    q.addBindValue(a.Url);
    q.addBindValue(a.Method);
    q.addBindValue(a.Cited ? StoredCitationText(*a.Cited) : QString());
    // kind keeps supporting files out of recordedFiles, which asks only for 'paper'.
    q.addBindValue(a.Supporting ? u"supporting"_s : u"paper"_s);
    if (!drop.exec() || !arrived.exec() || !q.exec()) {
        const QSqlError error = q.lastError().isValid() ? q.lastError() : drop.lastError();
        db.rollback();
        writeFailed(error);
        return;
    }
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        writeFailed(error);
        return;
    }
    // Emitted only after a successful commit, so listeners never read a rolled-back row.
    emit changed();
}

void DownloadHistory::writeFailed(const QSqlError& error)
{
    // SQLITE_BUSY after the busy wait means another copy holds the file and gets its own message.
    // Neither flag is ever reset, not even by open, so each message shows at most once in this
    // object's life.
    if (error.nativeErrorCode().toInt() == kSqliteBusy) {
        if (!m_reportedBusy)
            m_prompts.showMessage(historytexts::HeldByAnother(m_path), MessageIcon::Warning);
        m_reportedBusy = true;
        return;
    }
    if (!m_reportedWriteFault)
        m_prompts.showMessage(historytexts::CannotWrite(m_path, error.text()), MessageIcon::Warning);
    m_reportedWriteFault = true;
}

std::optional<HistoryEntry> DownloadHistory::entry(qint64 id) const
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery q(database());
    q.prepare(u"SELECT id, doi, title, title_markup, authors, journal, year, path, size, sha256, arrived_ms, url,"
              " method, citation FROM arrivals WHERE id = ?"_s);
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return entryOf(q);
}

bool DownloadHistory::removeEntries(const QList<qint64>& ids)
{
    if (!m_open)
        return false;
    QSqlDatabase db = database();
    if (!db.transaction())
        return false;
    // One prepared DELETE is rebound for each id; an id with no row deletes nothing and is no
    // error, and any failure rolls back every delete.
    QSqlQuery q(db);
    q.prepare(u"DELETE FROM arrivals WHERE id = ?"_s);
    for (const qint64 id : ids) {
        q.addBindValue(id);
        if (!q.exec()) {
            writeFailed(q.lastError());
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        writeFailed(db.lastError());
        db.rollback();
        return false;
    }
    // Emitted after any successful commit, even an empty list or ids that matched no row.
    emit changed();
    return true;
}

bool DownloadHistory::moveEntry(qint64 id, const QString& newPath)
{
    if (!m_open)
        return false;
    QSqlQuery q(database());
    // A single UPDATE needs no transaction; an unknown id changes nothing, still returns true and
    // emits changed.
    q.prepare(u"UPDATE arrivals SET path = ? WHERE id = ?"_s);
    q.addBindValue(newPath);
    q.addBindValue(id);
    if (!q.exec()) {
        writeFailed(q.lastError());
        return false;
    }
    emit changed();
    return true;
}
