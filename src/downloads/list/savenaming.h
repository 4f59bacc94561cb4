#pragma once

#include <QString>

#include <functional>

struct Citation;
struct DownloadTask;
struct ProgramValues;

// What to do when a task's target file already exists.
enum class DuplicatePolicy { Skip, Overwrite, Rename };

// The policy whose caption ("跳过", "覆盖", "重命名"), trimmed, equals the text;
// "重命名" for anything else.
DuplicatePolicy DuplicatePolicyFromCaption(const QString& caption);
QString DuplicatePolicyCaption(DuplicatePolicy policy);

// The name a handed-over record gets: the address's own file name (without
// extension) or the title without line breaks, made safe for the file system.
// The file name an address gives, without its extension when it has a plain
// one ("…/Report.ZIP" → "Report"). The site's article addresses end in a DOI,
// whose last dot is no extension: "…/doi/pdf/10.1021/acs.jmc.0c01234" →
// "acs.jmc.0c01234".
QString AddressFileName(const QString& url);
// That plain extension, in lower case; empty when the address has none.
QString AddressFileType(const QString& url);

QString HandOffTaskName(const QString& title, const QString& url, bool nameByOriginalFile);
// The name by a pattern such as "{year} {author} {title}" (NameFromPattern);
// the address names the file when the pattern leaves nothing.
QString HandOffTaskName(const QString& title, const QString& url, const Citation& meta, const QString& pattern);
// The name by the save folder dialog's choice in values: the pattern when
// one is chosen, else the address's file name or the title.
QString HandOffTaskName(const QString& title, const QString& url, const Citation& meta, const ProgramValues& values);

// Folder & Name ["." & Type], a separator added after Folder when it lacks one,
// the file name cut to what the file system accepts.
QString TargetFilePath(const QString& folder, const QString& name, const QString& type);

// False when the task must not start: its file exists under "跳过", so the task
// is marked Completed with the file's length and "已存在，跳过".
// The task ends as "已存在，跳过" with the size of the file at path.
void MarkAlreadyThere(DownloadTask& task, const QString& path);
bool CheckExistingFile(DownloadTask& task, DuplicatePolicy policy);

struct SavePath {
    QString Path;
    QString Name; // the name to show for the task
};

// The path to save to: the task's own unless it exists under "重命名", then the
// first free "name[001]", "name[002]", ... (square brackets already in the
// name become 『』, so the counter is the only such pair).
// taken says whether a path's name is in use: by default, whether a file is
// there; a scheduler also counts the names its running transfers will take.
using NameTaken = std::function<bool(const QString& path)>;
SavePath MakeSavePath(const QString& folder, const QString& name, const QString& type, DuplicatePolicy policy,
                      const NameTaken& taken = {});

// When a task's file is chosen: at its start (the single-transfer method's
// tasks only once their headers arrived), or again at the headers, whose type
// may have changed its name.
enum class SaveMoment { AtStart, AtHeaders };

// The one rule for where a task's body goes. At the start the policy has
// already let the task start (CheckExistingFile), so only "重命名" finds
// another name; at the headers "跳过" and "覆盖" both write over a file of
// the new name, since the task is already under way.
SavePath ChooseSaveTarget(const DownloadTask& task, DuplicatePolicy policy, SaveMoment moment,
                          const NameTaken& taken = {});
