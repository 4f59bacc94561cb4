/*
 * Maps duplicate policies to and from their captions and names handed-over tasks from a pattern,
 * the address or the title. It also decides where a task's file goes. TargetFilePath builds every
 * path: folder, name and type, fitted to the file system. CheckExistingFile and MarkAlreadyThere
 * end a task early when its file exists under Skip. MakeSavePath and ChooseSaveTarget find a free
 * counted name under Rename, asking the caller's NameTaken or else the disk.
 */
#include "savenaming.h"

#include "downloadtask.h"
#include "namepattern.h"

#include "core/pathfunctions.h"
#include "core/programvalues.h"
#include "core/textfunctions.h"
#include "core/urlfunctions.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Any unknown caption, the empty one included, means Rename.
DuplicatePolicy DuplicatePolicyFromCaption(const QString& caption)
{
    const QString trimmed = caption.trimmed();
    if (trimmed == u"跳过"_s)
        return DuplicatePolicy::Skip;
    if (trimmed == u"覆盖"_s)
        return DuplicatePolicy::Overwrite;
    return DuplicatePolicy::Rename;
}

QString DuplicatePolicyCaption(DuplicatePolicy policy)
{
    switch (policy) {
    case DuplicatePolicy::Skip: return u"跳过"_s;
    case DuplicatePolicy::Overwrite: return u"覆盖"_s;
    // Rename breaks out so that the return after the switch also covers a value outside the enum.
    case DuplicatePolicy::Rename: break;
    }
    return u"重命名"_s;
}

namespace {

QString nameOrAddress(const QString& safeName, const QString& url)
{
    if (!safeName.isEmpty())
        return safeName;
    // A title of dots and separators cleans down to nothing; a nameless file
    // would be hidden (".pdf"), so the address names it instead.
    const QString fromAddress = SafeFileName(FileNameFromPath(url, true));
    // When the address gives nothing either, the file is called "article".
    return fromAddress.isEmpty() ? u"article"_s : fromAddress;
}

} // namespace

namespace {

// An extension a file type has: a letter, then letters and digits. What
// follows a DOI's last dot ("0c01234") is none.
bool isPlainExtension(const QString& extension)
{
    // For example, "pdf" passes, while "7z" and "0c01234" fail because they start with a digit.
    if (extension.isEmpty() || !extension.front().isLetter())
        return false;
    return std::all_of(extension.begin(), extension.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

QString AddressFileName(const QString& url)
{
    return FileNameFromPath(url, isPlainExtension(UrlFileExtension(url)));
}

QString AddressFileType(const QString& url)
{
    const QString extension = UrlFileExtension(url);
    return isPlainExtension(extension) ? extension.toLower() : QString();
}

QString HandOffTaskName(const QString& title, const QString& url, bool nameByOriginalFile)
{
    // The address's file name when asked for; otherwise the title with line breaks removed and
    // spaces trimmed.
    const QString name = nameByOriginalFile ? AddressFileName(url) : textrules::trimSpaces(RemoveLineBreaks(title));
    return nameOrAddress(SafeFileName(name), url);
}

QString HandOffTaskName(const QString& title, const QString& url, const Citation& meta, const QString& pattern)
{
    return nameOrAddress(NameFromPattern(pattern, title, meta), url);
}

QString HandOffTaskName(const QString& title, const QString& url, const Citation& meta, const ProgramValues& values)
{
    // A chosen pattern takes precedence over NameByOriginalFile.
    return values.NameByPattern ? HandOffTaskName(title, url, meta, values.NamePattern)
                                : HandOffTaskName(title, url, values.NameByOriginalFile);
}

namespace {


QString joinName(const QString& folder, const QString& name, const QString& type)
{
    // No dot is added when the type is empty.
    return type.isEmpty() ? QString(folder + name) : QString(folder + name + u'.' + type);
}

// The name part of a fitted path, without the task's extension.
QString nameOfPath(const QString& path, const QString& type)
{
    QString name = QFileInfo(path).fileName();
    if (!type.isEmpty())
        name.chop(type.size() + 1);
    return name;
}

QString counterText(qint64 counter)
{
    // Pads to three digits without cutting: 7 gives "007" and 1234 stays "1234".
    return QString::number(counter).rightJustified(3, u'0');
}

} // namespace

QString TargetFilePath(const QString& folder, const QString& name, const QString& type)
{
    return FitFileName(joinName(WithTrailingSeparator(folder), name, type));
}

bool CheckExistingFile(DownloadTask& task, DuplicatePolicy policy)
{
    const QString path = TargetFilePath(task.Folder, task.Name, task.Type);
    // Only Skip with an existing file stops the task; Overwrite and Rename let it start.
    if (policy != DuplicatePolicy::Skip || !FileExists(path))
        return true;
    MarkAlreadyThere(task, path);
    return false;
}

void MarkAlreadyThere(DownloadTask& task, const QString& path)
{
    const qint64 length = QFileInfo(path).size();
    SetTaskSize(task, length);
    task.ReceivedBytes = length;
    // The received text is the length in decimal bytes.
    task.Received = QString::number(length);
    SetTaskOutcome(task, TaskOutcome::AlreadyThere);
}

SavePath MakeSavePath(const QString& folder, const QString& name, const QString& type, DuplicatePolicy policy,
                      const NameTaken& taken)
{
    // A caller's NameTaken replaces the disk check entirely.
    const auto inUse = [&](const QString& path) { return taken ? taken(path) : FileExists(path); };
    const QString base = WithTrailingSeparator(folder);
    const QString path = TargetFilePath(base, name, type);
    // Overwrite keeps the task's own path even when it is in use.
    if (policy == DuplicatePolicy::Overwrite || !inUse(path))
        return {path, nameOfPath(path, type)};

    qint64 counter = 0;
    QString stem = name;
    const qsizetype open = name.lastIndexOf(u'[');
    const qsizetype close = name.lastIndexOf(u']');
    // Only a counter at the very end counts: taking "[7]" out of "a[7]b" would
    // drop the "b" from the name.
    if (open >= 0 && open < close && close == name.size() - 1) {
        const QString between = textrules::trimSpaces(QStringView(name).sliced(open + 1, close - open - 1));
        bool inRange = false;
        const qint64 value = between.toLongLong(&inRange);
        // isDigits rejects what toLongLong would accept, such as "+5" or "-3". inRange is false on
        // overflow, so an oversized number stays part of the name.
        if (inRange && textrules::isDigits(between)) {
            counter = value;
            stem = name.first(open);
        }
    }
    // Any other brackets become 『』: "a[b]" becomes "a『b』".
    stem.replace(u'[', u'『').replace(u']', u'』');

    const auto candidateFor = [&](qint64 n) {
        // Counter 0 tries the bare stem first. For "Paper [12]" the first try is "Paper [012]",
        // then "Paper [013]".
        const QString candidate = n != 0 ? QString(stem + u'[' + counterText(n) + u']') : stem;
        return TargetFilePath(base, candidate, type);
    };
    QString candidatePath = candidateFor(counter);
    // Loops until a candidate is free; each miss raises the counter by one.
    while (inUse(candidatePath))
        candidatePath = candidateFor(++counter);
    return {candidatePath, nameOfPath(candidatePath, type)};
}

SavePath ChooseSaveTarget(const DownloadTask& task, DuplicatePolicy policy, SaveMoment moment, const NameTaken& taken)
{
    // At the headers, Skip and Overwrite write to the task's own path whether or not a file is
    // there.
    if (moment == SaveMoment::AtHeaders && policy != DuplicatePolicy::Rename)
        return {TargetFilePath(task.Folder, task.Name, task.Type), task.Name};
    return MakeSavePath(task.Folder, task.Name, task.Type, policy, taken);
}
