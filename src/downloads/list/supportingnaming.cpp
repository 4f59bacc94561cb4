#include "supportingnaming.h"

#include "core/textfunctions.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// What one file-system name may hold, in UTF-8 bytes.
constexpr qsizetype kNameBytes = 255;
// An extension longer than this is part of the name ("notes.supplementary").
constexpr qsizetype kLongestExtension = 10;

bool isExtension(QStringView text)
{
    return !text.isEmpty() && text.size() <= kLongestExtension
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Base and extension (as written) of a file name.
FileNameParts splitOwnName(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0 || !isExtension(QStringView(fileName).sliced(dot + 1)))
        return {fileName, QString()};
    const QString base = fileName.first(dot);
    if (base.endsWith(u".tar"_s, Qt::CaseInsensitive) && base.size() > 4)
        return {base.chopped(4), fileName.sliced(dot - 3)};
    return {base, fileName.sliced(dot + 1)};
}

// The text cut by whole characters (never half a surrogate pair) until its
// UTF-8 form takes at most maxBytes.
QString cutToUtf8Bytes(QString text, qsizetype maxBytes)
{
    while (!text.isEmpty() && text.toUtf8().size() > maxBytes)
        text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
    return text;
}

} // namespace

QString SupportingFileTarget::relativePath() const
{
    const QString file = Type.isEmpty() ? Name : Name + u'.' + Type;
    return SubFolder.isEmpty() ? file : SubFolder + u'/' + file;
}

QString SupportingFileType(const QString& fileName)
{
    return splitOwnName(textrules::trimSpaces(fileName)).Extension.toLower();
}

SupportingFileTarget NameSupportingFile(const QString& articleName, const QString& fileName, int number,
                                        bool inSubFolder)
{
    const QString article = SafeFileName(articleName);
    const QString safeFile = SafeFileName(fileName);
    const FileNameParts own = splitOwnName(safeFile);
    const QString counted = u" SI "_s + QString::number(number);
    if (inSubFolder) {
        // A name of nothing the file system can hold ("..", "") gives way to the count.
        const QString name = own.BaseName.isEmpty() ? counted.trimmed() : own.BaseName;
        return {article, name, own.Extension};
    }
    const qsizetype suffixBytes =
        counted.toUtf8().size() + (own.Extension.isEmpty() ? 0 : own.Extension.toUtf8().size() + 1);
    const QString kept = textrules::trimSpaces(cutToUtf8Bytes(article, kNameBytes - suffixBytes));
    return {QString(), QString(kept + counted).trimmed(), own.Extension};
}
