/*
 * Drives the search window's list. It reads the browser page into the analysis list, walks a
 * result set page by page, hands records to the download tasks and clears records. Adding all
 * pages is a state machine on m_wait: read a page, click its next link, wait for the click's
 * answer, then for the page to finish loading and the browser to go idle, then a settle delay
 * before the next read. A page timeout or a stop ends the run. Analysis handles RowsPerTurn rows
 * per event-loop turn, one analysis at a time under m_analysisIdle, and the window learns of
 * results through signals.
 */
#include "analysiscontroller.h"

#include "analysistablemodel.h"
#include "downloadedmarks.h"
#include "handoff.h"
#include "searchbrowser.h"

#include "core/programvalues.h"
#include "core/userprompts.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAddAllIdleCaption = u"加入全部到列表"_s;
const QString kAddAllRunningCaption = u"停止加入全部"_s;
const QString kAnalysingText = u"正在分析,请稍候..."_s;

bool isKnownSource(const AnalysisRecord& record)
{
    return record.Source == u"ACS"_s || record.Source == u"ACSbook"_s;
}

} // namespace

bool ScriptDialogsSilencedFor(const QString& address)
{
    return !address.trimmed().startsWith(u"https://"_s, Qt::CaseInsensitive);
}

AnalysisController::AnalysisController(AnalysisTableModel& model, SearchBrowser& browser, ProgramValues& values,
                                       SaveFolderPrompt& saveFolder, DownloadTableModel& tasks,
                                       DownloadWindowHost& downloads, UserPrompts& prompts, QObject* parent)
    : AnalysisController(model, browser, values, saveFolder, tasks, downloads, prompts, Timing(), parent)
{
}

AnalysisController::AnalysisController(AnalysisTableModel& model, SearchBrowser& browser, ProgramValues& values,
                                       SaveFolderPrompt& saveFolder, DownloadTableModel& tasks,
                                       DownloadWindowHost& downloads, UserPrompts& prompts, Timing timing,
                                       QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_browser(browser)
    , m_values(values)
    , m_saveFolder(saveFolder)
    , m_tasks(tasks)
    , m_downloads(downloads)
    , m_prompts(prompts)
    , m_timing(timing)
{
    m_pageTimeout.setSingleShot(true);
    m_pageTimeout.setInterval(m_timing.PageTimeoutMs);
    // Too slow: the page that is loading is not read.
    connect(&m_pageTimeout, &QTimer::timeout, this, &AnalysisController::finishAddAll);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(m_timing.SettleMs);
    // When the settle delay runs out, the wait is cleared and the next page is read on a fresh
    // event-loop turn.
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        m_wait = Wait::None;
        QTimer::singleShot(0, this, &AnalysisController::nextPageStep);
    });
    // checkPageLoaded needs the document complete and the browser idle; each signal clears its own
    // condition and checks again, whichever comes last.
    connect(&m_browser, &SearchBrowser::documentComplete, this, [this] {
        m_pageLoading = false;
        checkPageLoaded();
    });
    connect(&m_browser, &SearchBrowser::busyChanged, this, [this](bool busy) {
        if (!busy)
            checkPageLoaded();
    });
}

ExtractionOptions AnalysisController::extractionOptions()
{
    // The save folder goes along only when it is asked for before each add. The counter passed is
    // the one hiddenEntriesText reports.
    return {m_onlyChecked, m_values.PromptSaveFolder ? m_values.SaveFolder : QString(), &m_hiddenLeftOut};
}

QString AnalysisController::addAllCaption() const
{
    return m_addAllRunning ? kAddAllRunningCaption : kAddAllIdleCaption;
}

QString AnalysisController::rowCountText() const
{
    return m_model.list().countText();
}

void AnalysisController::extractPage(const DomSnapshot& page)
{
    const ExtractionOptions options = extractionOptions();
    m_model.appendWith([&](AnalysisList& list) {
        // The count before extraction lets LeaveOutDownloaded look only at the rows this page
        // added.
        const int before = list.count();
        const int found = ExtractPage(page, options, list);
        if (m_values.LeaveOutDownloaded)
            m_downloadedLeftOut += LeaveOutDownloaded(list, before, m_model.marks());
        return found;
    });
    emit rowCountChanged(rowCountText());
    emit hiddenEntriesChanged(hiddenEntriesText());
}

QString AnalysisController::hiddenEntriesText() const
{
    // E.g. 2 hidden and 0 downloaded left out gives only the hidden part.
    QString text = m_hiddenLeftOut > 0 ? u"（未加入隐藏项："_s + QString::number(m_hiddenLeftOut) + u"）"_s : QString();
    if (m_downloadedLeftOut > 0)
        text += u"（未加入已下载："_s + QString::number(m_downloadedLeftOut) + u"）"_s;
    return text;
}

void AnalysisController::AddCurrentPage()
{
    if (m_values.PromptSaveFolder)
        m_saveFolder.showSaveFolderDialog(); // the page is read whatever the answer
    // The counts start again for each add, so the text reports this page only.
    m_hiddenLeftOut = 0;
    m_downloadedLeftOut = 0;
    // QPointer lets the callback do nothing if the controller is deleted before the page is read.
    QPointer<AnalysisController> self(this);
    m_browser.readPage([self](const DomSnapshot& page) {
        if (!self)
            return;
        self->extractPage(page);
        emit self->columnsNeedSizing();
    });
}

void AnalysisController::AddAllPages()
{
    // A second press while running is the stop.
    if (m_addAllRunning) {
        emit columnsNeedSizing();
        stopAddAllNow();
        return;
    }
    m_addAllRunning = true;
    m_stopAddAll = false;
    m_hiddenLeftOut = 0;
    m_downloadedLeftOut = 0;
    emit addAllButtonChanged();
    if (m_values.PromptSaveFolder)
        m_saveFolder.showSaveFolderDialog(); // once for the whole run
    QTimer::singleShot(0, this, &AnalysisController::nextPageStep);
}

void AnalysisController::nextPageStep()
{
    if (!m_addAllRunning)
        return;
    if (m_stopAddAll) {
        finishAddAll();
        return;
    }
    QPointer<AnalysisController> self(this);
    m_browser.readPage([self](const DomSnapshot& page) {
        if (self)
            self->pageRead(page);
    });
}

void AnalysisController::pageRead(const DomSnapshot& page)
{
    if (!m_addAllRunning)
        return;
    extractPage(page);
    // A negative index means the page has no next link, which ends the run normally.
    const int next = FindNextLink(page);
    if (next < 0) {
        finishAddAll();
        return;
    }
    // Set before the click: the page it opens may be complete before the
    // click is answered.
    m_pageLoading = true;
    m_wait = Wait::Click;
    m_pageTimeout.start();
    QPointer<AnalysisController> self(this);
    m_browser.clickElement(next, u"A"_s, [self](bool clicked) {
        if (self)
            self->clickAnswered(clicked);
    });
}

void AnalysisController::clickAnswered(bool clicked)
{
    // An answer that comes after the run ended, or after the wait moved on, is ignored.
    if (!m_addAllRunning || m_wait != Wait::Click)
        return;
    if (!clicked || m_stopAddAll) {
        finishAddAll();
        return;
    }
    m_wait = Wait::PageLoad;
    checkPageLoaded();
}

void AnalysisController::checkPageLoaded()
{
    // Goes on only when the click has been answered, the document is complete and the browser is
    // idle.
    if (m_wait != Wait::PageLoad || m_pageLoading || m_browser.isBusy())
        return;
    m_pageTimeout.stop();
    m_wait = Wait::Settle;
    m_settleTimer.start();
}

void AnalysisController::stopAddAllNow()
{
    m_stopAddAll = true;
    // A run between two steps sees the stop when it takes the next; one
    // waiting for a page or its scripts has nothing left to wait for.
    if (m_addAllRunning && (m_wait == Wait::PageLoad || m_wait == Wait::Settle))
        finishAddAll();
}

void AnalysisController::finishAddAll()
{
    // Every timer and the wait are cleared, so a late timeout or page signal has nothing to act
    // on.
    m_wait = Wait::None;
    m_pageTimeout.stop();
    m_settleTimer.stop();
    m_addAllRunning = false;
    emit addAllButtonChanged();
    emit columnsNeedSizing();
    emit addAllFinished();
}

void AnalysisController::AnalyseCommand()
{
    // The button is disabled while deciding. With no selection everything is analysed; otherwise a
    // menu asks which rows.
    emit analyseButtonEnabled(false);
    if (m_model.list().isEmpty())
        m_prompts.showMessage(u"列表没有数据哦！"_s, MessageIcon::Information);
    else if (!m_model.list().hasSelection())
        AnalyseAll();
    else
        emit analyseMenuRequested();
    emit analyseButtonEnabled(true);
}

void AnalysisController::setPanel(bool visible, const QString& text)
{
    m_panelVisible = visible;
    m_progressText = text;
    emit progressPanelChanged();
}

void AnalysisController::runAnalysis(Analyse which)
{
    // A second request while one runs is dropped.
    if (!m_analysisIdle)
        return; // one analysis at a time
    m_analysisIdle = false;
    m_analysing = which;
    setPanel(true, kAnalysingText);
    QPointer<AnalysisController> self(this);
    // The work starts on a later event-loop turn and first checks that the controller still
    // exists.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        if (self->m_model.list().isEmpty()) {
            self->finishAnalysis();
            return;
        }
        // When the folder is not asked before each add, it is asked once here, and cancelling ends
        // the analysis.
        if (!self->m_values.PromptSaveFolder) {
            self->m_saveFolder.showSaveFolderDialog();
            if (self->m_values.SaveFolderCancelled) {
                self->finishAnalysis();
                return;
            }
        }
        // The run covers only the rows present now; rows appended meanwhile are not taken.
        self->m_rowsAtStart = self->m_model.list().count();
        self->m_nextRow = 0;
        self->analyseRows();
    });
}

void AnalysisController::analyseRows()
{
    if (m_analysisIdle) { // "停止" pressed, or the window closed
        finishAnalysis();
        return;
    }
    AnalysisList& list = m_model.list();
    // E.g. 250 rows at start, 250 in the list, next row 200 and RowsPerTurn 100 give end 250, so
    // this turn handles rows 200 to 249.
    const int end = std::min({m_rowsAtStart, list.count(), m_nextRow + m_timing.RowsPerTurn});
    const int first = m_nextRow;
    for (; m_nextRow < end; ++m_nextRow) {
        AnalysisRecord& record = *list.at(m_nextRow);
        const bool taken = m_analysing == Analyse::All
            || (m_analysing == Analyse::Unanalysed && record.AnalysisState.isEmpty())
            || (m_analysing == Analyse::Failed && record.AnalysisState == QString::fromUtf16(kAnalysisFailed))
            || (m_analysing == Analyse::Selected && record.Selected);
        if (!taken)
            continue;
        // Unanalysed rows already have an empty state; for the others the state is cleared. A
        // record that is not handed off keeps that empty state.
        if (m_analysing != Analyse::Unanalysed)
            record.AnalysisState.clear();
        if (isKnownSource(record)) {
            HandOffRecord(record, m_values, m_tasks);
            record.AnalysisState = QString::fromUtf16(kAnalysisSucceeded);
        }
    }
    m_model.rowsChanged(first, end - 1);
    // Ends when the next row reaches the smaller of the starting count and the current count;
    // otherwise the next batch goes on a later turn.
    if (m_nextRow >= std::min(m_rowsAtStart, list.count())) {
        finishAnalysis();
        return;
    }
    QTimer::singleShot(0, this, &AnalysisController::analyseRows);
}

void AnalysisController::finishAnalysis()
{
    // Hides the panel but keeps its text.
    setPanel(false, m_progressText);
    m_analysisIdle = true;
    m_downloads.ShowDownloadWindow();
    emit analysisFinished();
}

// True means it refused and the user has been told.
bool AnalysisController::refuseWhileAnalysing()
{
    if (m_analysisIdle)
        return false;
    m_prompts.showMessage(u"正在分析，不能清除！"_s, MessageIcon::Error);
    return true;
}

template <typename Picks>
void AnalysisController::clearWhere(Picks picks)
{
    if (m_model.list().isEmpty())
        return;
    // The whole list goes through changeAll, so the model is told of the change as a whole.
    m_model.changeAll([&](AnalysisList& list) { list.removeIf(picks); });
    emit rowCountChanged(rowCountText());
}

void AnalysisController::ClearSelected()
{
    if (!refuseWhileAnalysing())
        clearWhere([](const AnalysisRecord& r) { return r.Selected; });
}

void AnalysisController::ClearSucceeded()
{
    if (!refuseWhileAnalysing())
        clearWhere([](const AnalysisRecord& r) { return r.AnalysisState == QString::fromUtf16(kAnalysisSucceeded); });
}

void AnalysisController::ClearTitleContaining()
{
    if (refuseWhileAnalysing())
        return;
    // A cancelled or empty answer clears nothing.
    const QString text = m_prompts.askText(u"请输入指定字符："_s).value_or(QString());
    if (!text.isEmpty())
        clearWhere([&](const AnalysisRecord& r) { return r.Title.contains(text, Qt::CaseInsensitive); });
}

void AnalysisController::ClearTitleNotContaining()
{
    if (refuseWhileAnalysing())
        return;
    const QString text = m_prompts.askText(u"请输入指定字符："_s).value_or(QString());
    if (!text.isEmpty())
        clearWhere([&](const AnalysisRecord& r) { return !r.Title.contains(text, Qt::CaseInsensitive); });
}

void AnalysisController::ClearAll()
{
    if (refuseWhileAnalysing())
        return;
    if (!m_prompts.askYesNo(u"您确定要清空辛辛苦苦搜索的列表数据吗？"_s, MessageIcon::Question))
        return;
    m_model.changeAll([](AnalysisList& list) { list.clear(); });
    emit rowCountChanged(rowCountText());
}

void AnalysisController::windowClosing()
{
    // Setting idle makes the next analyseRows turn finish the analysis; stopAddAllNow ends or
    // flags any running add-all.
    m_analysisIdle = true;
    stopAddAllNow();
}
