/*
 * Builds the messages about the history file, each showing paths with the platform's native
 * separators.
 */
#include "historytexts.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace historytexts {

QString DamagedSetAside(const QString& asidePath)
{
    return u"下载历史文件已损坏，已另存为 "_s + QDir::toNativeSeparators(asidePath)
        + u"。\n从现在起记录新的下载历史。"_s;
}

QString NewerRefused(const QString& path, int version)
{
    // Also shows the number of the format the file was written in, next to the path.
    return u"下载历史 "_s + QDir::toNativeSeparators(path) + u" 由更新版本的本软件写成（格式 "_s
        + QString::number(version) + u"），本版本不能读写它。\n下载照常进行，但不查也不记下载历史。"_s;
}

QString CannotWrite(const QString& path, const QString& reason)
{
    return u"下载历史 "_s + QDir::toNativeSeparators(path) + u" 无法写入："_s + reason
        + u"\n下载照常进行，但本次不记入下载历史。"_s;
}

QString HeldByAnother(const QString& path)
{
    return u"下载历史 "_s + QDir::toNativeSeparators(path)
        + u" 正被另一个运行中的本软件使用，等待后仍未能写入。\n下载照常进行，这次的文件未记入下载历史。"_s;
}

} // namespace historytexts
