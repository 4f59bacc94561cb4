#pragma once

#include "analysislist.h"
#include "analysistablemodel.h"

#include <QString>

#include <memory>

class ListSaver;
class UserPrompts;

// The program's analysis list: the records the search window extracted, the
// table model it shows them through, and the file that keeps them from run
// to run. It outlives the window: closing the search window and opening it
// again shows the same list.
class SearchResults final {
public:
    SearchResults();
    ~SearchResults();
    SearchResults(const SearchResults&) = delete;
    SearchResults& operator=(const SearchResults&) = delete;

    AnalysisList& list() { return m_list; }
    AnalysisTableModel& model() { return m_model; }

    // Restores the list from path and saves every change to it from now on.
    // False (the list empty, nothing saved) when a damaged file could not be
    // set aside: it is never overwritten.
    bool keepListIn(const QString& path, UserPrompts& prompts);
    void saveListNow();

private:
    AnalysisList m_list;
    AnalysisTableModel m_model;
    std::unique_ptr<ListSaver> m_saver;
};
