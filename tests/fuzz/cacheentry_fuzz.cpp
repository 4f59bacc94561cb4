// The browser's cache entry files, read as the cache viewer and the copy run read them.
#include "fuzzsupport.h"

#include "support/cacheentrywriter.h"
#include "support/tempfolder.h"

#include "core/cacheentryfile.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns all that is read from one entry file into a single string. It holds the key, the address,
// the post flag, the key length and the file size, plus the body's offset and size when a body is
// found.
QString describeEntry(const QString& path)
{
    const std::optional<CacheEntryHead> head = ReadCacheEntryHead(path);
    if (!head)
        return u"no entry"_s;
    QString text = QStringList{head->Key, head->Url, QString::number(head->IsPost), QString::number(head->KeyLength),
                               QString::number(head->FileSize)}
                       .join(u'|');
    if (const std::optional<CacheEntryBody> body = ReadCacheEntryBody(path, head->KeyLength))
        text += u"|%1+%2"_s.arg(body->Offset).arg(body->Size);
    return text;
}

// Returns empty when the parts read fit in the file. The head's size must equal the bytes written,
// and the key must fit after the header. A found body must start after the header and key and end
// inside the file. A file with no readable head counts as no problem.
QString entryProblem(const QString& path, qint64 bytes)
{
    const std::optional<CacheEntryHead> head = ReadCacheEntryHead(path);
    if (!head)
        return {};
    if (head->FileSize != bytes || head->KeyLength < 0 || kCacheHeaderSize + head->KeyLength > bytes)
        return u"head of %1 bytes with a key of %2 in a file of %3"_s.arg(head->FileSize).arg(head->KeyLength).arg(bytes);
    const std::optional<CacheEntryBody> body = ReadCacheEntryBody(path, head->KeyLength);
    if (body && (body->Offset < kCacheHeaderSize + head->KeyLength || body->Size < 0 || body->Offset + body->Size > bytes))
        return u"body at %1 of %2 bytes in a file of %3"_s.arg(body->Offset).arg(body->Size).arg(bytes);
    return {};
}

TEST(FuzzCacheEntry, EntryFiles)
{
    // The seeds are fixture files plus built entries. These are a plain key, a "_dk_" key holding
    // several addresses, a key without its hash and with an empty body, and a key without a "1/0/"
    // prefix with a 300-byte body.
    std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/cacheentry"_s);
    seeds.push_back(CacheEntryBytes({"1/0/https://pubs.example.org/doi/pdf/10.1021/a", "%PDF-1.7 body"}));
    seeds.push_back(CacheEntryBytes({"1/0/_dk_https://example.org https://example.org https://pubs.example.org/x", "b"}));
    CacheEntrySpec noHash{"1/5/https://pubs.example.org/form", {}};
    noHash.KeyHash = false;
    seeds.push_back(CacheEntryBytes(noHash));
    seeds.push_back(CacheEntryBytes({"https://old.example.org/file.pdf", QByteArray(300, 'x')}));
    Mutator mutator(FuzzSeed(20240603), std::move(seeds));
    // The mutator may splice in the two magic values as their 8 raw bytes, two 4-byte values and
    // the key prefixes.
    mutator.addTokens({QByteArray(reinterpret_cast<const char*>(&kCacheEndMagic), 8),
                       QByteArray(reinterpret_cast<const char*>(&kCacheEntryMagic), 8), QByteArray("\xff\xff\xff\x7f", 4),
                       QByteArray("\0\0\0\x80", 4), "1/0/", "_dk_"});

    const TempFolder folder;
    // One path is reused for every input, and Truncate drops the previous input's bytes.
    const QString path = folder.filePath(u"0123456789abcdef_0"_s);
    RunFuzz(u"cacheentry"_s, mutator, FuzzCount(1500), [&path](const QByteArray& input) -> QString {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return u"could not write the entry file"_s;
        file.close();
        const QString problem = entryProblem(path, input.size());
        if (!problem.isEmpty())
            return problem;
        // Two reads of the same file must give the same result.
        if (describeEntry(path) != describeEntry(path))
            return u"read two ways"_s;
        // The key alone, as the viewer's address column reads it.
        const QString key = QString::fromUtf8(input);
        bool post = false;
        bool postAgain = false;
        if (UrlFromCacheKey(key, &post) != UrlFromCacheKey(key, &postAgain) || post != postAgain)
            return u"key read two ways"_s;
        return {};
    });
}

} // namespace
