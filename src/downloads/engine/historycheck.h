#pragma once

#include "downloads/list/savenaming.h"

class DownloadHistoryBook;
struct DownloadTask;

// Before a start: a task whose DOI the history has, its file still there with
// its recorded size, ends as "已有" without a request, its row showing that
// file (where it is, its name and size). Not under "覆盖", and not when the
// user switched the check off. false then; true (start it) otherwise.
bool CheckHistory(DownloadTask& task, DuplicatePolicy policy, bool checkOn, DownloadHistoryBook* history);

// A task's file arrived whole and is in place: into the history, with its
// size and SHA-256, when the task has a DOI. A web page (a sign-in page, a
// bot check) is no paper and is not recorded.
void RecordArrivalOf(const DownloadTask& task, int method, DownloadHistoryBook* history);
// The task's body is on its way to path: told to the history, so that a kill
// between putting the file in place and recording it loses nothing.
void ExpectArrivalOf(const DownloadTask& task, const QString& path, int method, DownloadHistoryBook* history);
