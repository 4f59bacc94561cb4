#pragma once

#include <QString>

// What the history says to the user; every text is spelt here.
namespace historytexts {

// "history.sqlite.damaged-20261213-071500" was set aside.
QString DamagedSetAside(const QString& asidePath);
// A file of a newer schema: left alone, nothing recorded.
QString NewerRefused(const QString& path, int version);
// The file cannot be opened or written (read-only, full disk).
QString CannotWrite(const QString& path, const QString& reason);
// Another running copy of the program holds the file.
QString HeldByAnother(const QString& path);

inline constexpr char16_t kAlreadyHave[] = u"已有";             // Progress of a task whose paper the history has
inline constexpr char16_t kDownloaded[] = u"已下载";            // the search list's mark
inline constexpr char16_t kFileGone[] = u"文件已移动或删除";     // the history window's mark

} // namespace historytexts
