#pragma once

#include "downloads/list/supportingtasks.h"

#include <QByteArray>
#include <QString>

#include <vector>

class DomSnapshot;

// The supporting files an article's page (/doi/<doi>) links: every link a
// reader can see whose path is /doi/suppl/<doi>/suppl_file/<file name>, for
// this article's DOI (compared without regard to case, percent-encoding
// decoded). Each file once, in the order the page first links it, whatever
// the layout: today's page lists the files twice (in the text and in a side
// panel), older ones in a box or within the text.
std::vector<SupportingFile> FindSupportingFiles(const DomSnapshot& page, const QString& articleDoi);

// An article's page as it arrived: the files it links, or, when it links none
// and asks for a password without linking the article itself, a sign-in page.
ArticlePageReading ReadArticlePage(const QByteArray& html, const QString& pageUrl, const QString& articleDoi);
