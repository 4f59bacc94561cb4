/*
 * Holds the analysis list, a table model over it, and, once keepListIn has restored the list from
 * a file, a saver that writes it back.
 */
#include "searchresults.h"

#include "analysislistfile.h"

#include "core/listsaver.h"

using namespace Qt::Literals::StringLiterals;

SearchResults::SearchResults() : m_model(m_list) {}

// The saver's last save reads the list: it goes first.
SearchResults::~SearchResults()
{
    m_saver.reset();
}

bool SearchResults::keepListIn(const QString& path, UserPrompts& prompts)
{
    // On failure no saver is made, so nothing is ever saved.
    if (!analysislistfile::Restore(path, m_model, prompts))
        return false;
    m_saver = std::make_unique<ListSaver>(
        m_model, [this, path](QString* error) { return analysislistfile::Save(path, m_list, error); }, prompts,
        u"分析列表"_s);
    return true;
}

void SearchResults::saveListNow()
{
    if (m_saver)
        m_saver->flush();
}
