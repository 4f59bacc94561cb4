// The download window's side of the browser's transfers (whose factories
// the program gives the engine): the browser panel lent to a check that
// needs the user.

#include "controlnames.h"
#include "ffiledownload.h"

#include "ui/browser/browserpage.h"
#include "ui/browser/browsertransferfactory.h"

#include <QLabel>
#include <QWebEngineView>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUserCheckText = u"网页验证：请在下方网页中完成验证，下载随后继续"_s;

} // namespace

// Both factories report to this one queue, so a check raised by a method 3 transfer and one raised
// by a method 1 or 2 fallback share the panel and are shown one at a time.
void fFileDownload::bindBrowserTransfers()
{
    for (BrowserTransferFactory* factory : {&m_services.BrowserTransfers, &m_services.BrowserRetries}) {
        connect(factory, &BrowserTransferFactory::userCheckNeeded, this, &fFileDownload::showUserCheck);
        connect(factory, &BrowserTransferFactory::userCheckOver, this, &fFileDownload::userCheckOver);
    }
}

void fFileDownload::showUserCheck(QWebEnginePage* page)
{
    // The queue decides what the panel must do; a page queued behind another that is already
    // showing gives Change::None and waits its turn.
    showCheckChange(m_userChecks.queueCheckPage(page));
}

void fFileDownload::userCheckOver(QWebEnginePage* page)
{
    showCheckChange(m_userChecks.checkPageOver(page));
}

void fFileDownload::showCheckChange(UserCheckQueue::Change change)
{
    switch (change) {
    case UserCheckQueue::Change::None:
        return;
    case UserCheckQueue::Change::OpenPanel:
        // The first queued page goes into Web1 and the panel is raised over the list, with status
        // panel 3 telling the user to pass the check.
        Web1->setPage(qobject_cast<QWebEnginePage*>(m_userChecks.front()));
        PicWebBK->show();
        PicWebBK->raise();
        StatusPanels[2]->setText(kUserCheckText);
        return;
    case UserCheckQueue::Change::NextPage:
        Web1->setPage(qobject_cast<QWebEnginePage*>(m_userChecks.front()));
        return;
    case UserCheckQueue::Change::ClosePanel:
        // Once no check page is left, Web1 gets the window's own login page back and status panel
        // 3 is emptied.
        Web1->setPage(m_loginPage);
        PicWebBK->hide();
        StatusPanels[2]->clear();
        return;
    }
}
