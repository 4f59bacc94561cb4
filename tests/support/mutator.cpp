/*
 * Generates fuzz inputs and runs a check over each while keeping a record from which a crash or
 * hang can still be reported. Mutator takes every random choice through below() from one engine
 * seeded once: next() returns plain random bytes one time in sixteen, and otherwise a seed changed
 * by mutateOnce() one to sixteen times. RunFuzz() installs fatal-signal handlers and a HangWatch
 * thread, then publishes each input in g_current before calling the check and clears Busy
 * afterwards. The handlers and the watcher read only that global. An installed FuzzDriver can take
 * the run over entirely.
 */
#include "mutator.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// Sizes stay small enough that a few thousand inputs run in seconds.
constexpr qsizetype kMaxInput = 256 * 1024;

// mutateOnce() inserts these whole. Entries listed twice, like "%", are picked twice as often, and
// addTokens() appends to the same list.
std::vector<QByteArray> defaultTokens()
{
    return {
        QByteArrayLiteral("<"), QByteArrayLiteral(">"), QByteArrayLiteral("</"), QByteArrayLiteral("{"),
        QByteArrayLiteral("}"), QByteArrayLiteral("["), QByteArrayLiteral("]"), QByteArrayLiteral("\""),
        QByteArrayLiteral("'"), QByteArrayLiteral("%"), QByteArrayLiteral("\\"), QByteArray(1, '\0'),
        QByteArray(1, '\xff'), QByteArrayLiteral("&"), QByteArrayLiteral("#"), QByteArrayLiteral("="),
        QByteArrayLiteral(","), QByteArrayLiteral(";"), QByteArrayLiteral(":"), QByteArrayLiteral("/"),
        QByteArrayLiteral("\n"), QByteArrayLiteral("\r\n"), QByteArrayLiteral("\r"), QByteArrayLiteral("\t"),
        QByteArrayLiteral("<!--"), QByteArrayLiteral("-->"), QByteArrayLiteral("<script>"),
        QByteArrayLiteral("<![CDATA["), QByteArrayLiteral("&amp;"), QByteArrayLiteral("&#"),
        QByteArrayLiteral("&#x110000;"), QByteArrayLiteral("\\u0000"), QByteArrayLiteral("\\ud800"),
        QByteArrayLiteral("%00"), QByteArrayLiteral("%ff"), QByteArrayLiteral("%"), QByteArrayLiteral("1e999"),
        QByteArrayLiteral("-1"), QByteArrayLiteral("0"), QByteArrayLiteral("99999999999999999999"),
        QByteArrayLiteral("2147483648"), QByteArrayLiteral("-9223372036854775808"), QByteArrayLiteral("null"),
        QByteArrayLiteral("true"), QByteArrayLiteral("\xc3\x28"), QByteArrayLiteral("\xed\xa0\x80"),
        QByteArrayLiteral("\xef\xbb\xbf"), QByteArrayLiteral("\xfe\xff"), QByteArrayLiteral("\xf0\x9f\x98\x80"),
        QByteArrayLiteral("10.1021/"), QByteArrayLiteral("https://"), QByteArrayLiteral("doi:"),
    };
}

// What the crash and hang reports need, kept where a signal handler can read
// it without allocating.
struct CurrentInput {
    // Atomic because the watcher thread and signal handlers read these while the test thread
    // writes them. Data points into the input owned by RunFuzz() and is valid only while Busy is
    // true.
    std::atomic<const char*> Data{nullptr};
    std::atomic<qsizetype> Size{0};
    std::atomic<bool> Busy{false};
    std::atomic<qint64> StartedNs{0};
    // Fixed arrays, so a report needs no allocation; snprintf truncates anything longer than the
    // buffer.
    char Label[256] = {};
    char SavePath[512] = {};
};
CurrentInput g_current;

// Retries partial writes until all is out; an error or zero-byte write ends it quietly, so a
// report can come out cut short.
void writeAll(int fd, const char* text, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<size_t>(written);
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Async-signal-safe: no allocation, only write(2) and open(2).
void reportCurrentInput(const char* what)
{
    const char* data = g_current.Data.load();
    const qsizetype size = g_current.Size.load();
    writeText(2, "\n*** fuzz ");
    writeText(2, g_current.Label);
    writeText(2, what);
    writeText(2, "\n*** input: ");
    static const char digits[] = "0123456789abcdef";
    // At most 256 bytes are shown as hex, three characters each: byte 0x3c prints as "3c ". The
    // full input still goes to the file below.
    const qsizetype shown = size < 256 ? size : 256;
    for (qsizetype i = 0; data && i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        const char hex[3] = {digits[byte >> 4], digits[byte & 15], ' '};
        writeAll(2, hex, 3);
    }
    if (shown < size)
        writeText(2, "...");
    writeText(2, "\n*** saved as ");
    writeText(2, g_current.SavePath);
    writeText(2, "\n");
    // The whole input, not just the shown part, is written to SavePath so it can be replayed.
    const int fd = ::open(g_current.SavePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (data)
            writeAll(fd, data, static_cast<size_t>(size));
        ::close(fd);
    }
}

void onFatalSignal(int signal)
{
    // A crash outside a check call gets no report, only the default handling.
    if (g_current.Busy.load())
        reportCurrentInput(" crashed");
    // Restores the default action and raises the signal again, so the process still ends by that
    // signal as it would have without the handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

qint64 nowNs()
{
    // A steady clock, so changes to the wall clock cannot fake or hide a hang.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A call that has not come back long after the one-second limit will not
// come back at all; the report is the only trace the input would leave.
class HangWatch final {
public:
    // The thread starts during construction; m_thread is declared after the mutex, condition and
    // flag, so those are fully built before watch() runs.
    HangWatch()
        : m_thread([this] { watch(); })
    {
    }
    ~HangWatch()
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock so watch() cannot miss it between testing m_stop and waiting;
            // notify_all() then ends the wait at once instead of after up to 200 ms.
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            // Wakes every 200 ms, so a call is reported between 20 and about 20.2 seconds after it
            // began.
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
            if (g_current.Busy.load() && nowNs() - g_current.StartedNs.load() > qint64(20) * 1000 * 1000 * 1000) {
                reportCurrentInput(" still running after 20 s");
                // _Exit skips destructors and exit handlers, which could block on the call still
                // running in the other thread.
                std::_Exit(3);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// A relative path is resolved against the current folder for the message; a failed open or short
// write gives "(not saved)".
QString saveInput(const QString& path, const QByteArray& input)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(input) == input.size())
        return QDir::current().absoluteFilePath(path);
    return QStringLiteral("(not saved)");
}

} // namespace

Mutator::Mutator(quint32 seed, std::vector<QByteArray> seeds)
    : m_seed(seed)
    , m_engine(seed)
    , m_seeds(std::move(seeds))
    , m_tokens(defaultTokens())
{
    // An empty seed list gets one empty seed, so next() and splicing always have a seed to index.
    if (m_seeds.empty())
        m_seeds.push_back({});
}

void Mutator::addTokens(const std::vector<QByteArray>& tokens)
{
    m_tokens.insert(m_tokens.end(), tokens.begin(), tokens.end());
}

int Mutator::below(int count)
{
    // Returns 0 for counts of 0 or 1 without drawing from the engine.
    if (count <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, count - 1)(m_engine);
}

QByteArray Mutator::next()
{
    // One input in sixteen is 0 to 511 random bytes, ignoring the seeds.
    if (below(16) == 0) {
        QByteArray random(below(512), '\0');
        for (char& byte : random)
            byte = static_cast<char>(below(256));
        return random;
    }
    QByteArray bytes = m_seeds[static_cast<size_t>(below(static_cast<int>(m_seeds.size())))];
    // Mostly one or two changes, sometimes many: a slightly damaged file is
    // the likelier one, and the one that gets deepest into a reader.
    int changes = 1;
    // Each extra change has even odds, so one change happens half the time, two a quarter, and so
    // on, capped at 16.
    while (changes < 16 && below(2) == 0)
        ++changes;
    for (int i = 0; i < changes; ++i)
        mutateOnce(bytes);
    // The cap applies after all the changes, since repeats and runs can grow an input far beyond
    // its seed.
    if (bytes.size() > kMaxInput)
        bytes.truncate(kMaxInput);
    return bytes;
}

void Mutator::mutateOnce(QByteArray& bytes)
{
    const int size = static_cast<int>(bytes.size());
    // A position in [0, size], so insertions can also go at the very end.
    const int at = below(size + 1);
    // below(10) gives ten equal cases: 0–5 and 8 once each, 6–7 (tokens) together two in ten, and
    // 9 (the default branch) one in ten.
    switch (below(10)) {
    case 0: // flip a bit
        if (size > 0) {
            const int i = below(size);
            bytes[i] = static_cast<char>(bytes[i] ^ (1 << below(8)));
        }
        break;
    case 1: // insert a random byte
        bytes.insert(at, static_cast<char>(below(256)));
        break;
    case 2: // delete a few bytes
        if (size > 0)
            bytes.remove(below(size), 1 + below(8));
        break;
    case 3: // cut short
        bytes.truncate(at);
        break;
    case 4: { // splice: this input's start, another's end
        const QByteArray& other = m_seeds[static_cast<size_t>(below(static_cast<int>(m_seeds.size())))];
        // Keeps the first at bytes and adds the other seed from a random offset: "abcdef" with at
        // 2 and "xyz" from 1 gives "abyz". The other seed may be this input's own source seed.
        bytes = bytes.left(at) + other.mid(below(static_cast<int>(other.size()) + 1));
        break;
    }
    case 5: // repeat a chunk
        if (size > 0) {
            const int start = below(size);
            const QByteArray chunk = bytes.mid(start, 1 + below(64));
            // A chunk of up to 64 bytes is copied 1 to 200 times at its own start, so the original
            // chunk still follows the copies.
            bytes.insert(start, chunk.repeated(1 + below(200)));
        }
        break;
    case 6:
    case 7: // a token the formats give meaning to
        bytes.insert(at, m_tokens[static_cast<size_t>(below(static_cast<int>(m_tokens.size())))]);
        break;
    case 8: { // a long run of one byte or one token
        const QByteArray& token = m_tokens[static_cast<size_t>(below(static_cast<int>(m_tokens.size())))];
        const QByteArray unit = below(2) == 0 ? token : QByteArray(1, static_cast<char>(below(256)));
        // Division binds first, so the count is 1000 plus a share of up to 19999 spread over the
        // unit's length. A four-byte token with below() at 8000 repeats 3000 times, 12000 bytes; a
        // single byte repeats 1000 to 20999 times.
        bytes.insert(at, unit.repeated(1000 + below(20000) / std::max<qsizetype>(1, unit.size())));
        break;
    }
    default: { // a byte replaced by one readers treat specially
        static const char special[] = {'\0', '\xff', '\x7f', '\x80', '\n', '\r', ' ', '"', '<', '\\'};
        if (size > 0)
            bytes[below(size)] = special[below(sizeof special)];
        break;
    }
    }
}

QString ShortHex(const QByteArray& bytes, int shown)
{
    // The first shown bytes as space-separated hex; the byte count is added only when some were
    // left out.
    QString text = QString::fromLatin1(bytes.left(shown).toHex(' '));
    if (bytes.size() > shown)
        text += QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
    return text;
}

namespace {

// A function-local static, so it exists on first use whatever order static objects start in; it is
// empty until SetFuzzDriver().
FuzzDriver& fuzzDriver()
{
    static FuzzDriver driver;
    return driver;
}

} // namespace

void SetFuzzDriver(FuzzDriver driver)
{
    fuzzDriver() = std::move(driver);
}

void RunFuzz(const QString& name, Mutator& mutator, int count, const FuzzCheck& check)
{
    // A driver that returns true replaces this run completely: no seeds are fed here and no
    // handlers are installed.
    if (fuzzDriver() && fuzzDriver()(name, mutator, check))
        return;
    constexpr int kFailuresShown = 5;
    constexpr qint64 kHangNs = qint64(1000) * 1000 * 1000;

    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // The previous handlers are saved so they can be restored when the run ends.
    struct sigaction previous[5];
    const int fatalSignals[5] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    for (int i = 0; i < 5; ++i)
        sigaction(fatalSignals[i], &action, &previous[i]);
    // Constructed after the handlers and destroyed at the end of the function, after they have
    // been restored.
    HangWatch watch;

    const int seeds = static_cast<int>(mutator.seeds().size());
    int failures = 0;
    // Seeds first, unchanged, then count mutated inputs; the loop ends early after five failures.
    for (int n = 0; n < seeds + count && failures < kFailuresShown; ++n) {
        const QByteArray input = n < seeds ? mutator.seeds()[static_cast<size_t>(n)] : mutator.next();
        const QString savePath = QStringLiteral("fuzz-%1-%2-%3.bin").arg(name).arg(mutator.seed()).arg(n);
        // For example "html seed 7 input #3 (120 bytes)"; a report uses this text together with
        // SavePath.
        std::snprintf(g_current.Label, sizeof g_current.Label, "%s seed %u input #%d (%lld bytes)",
                      qPrintable(name), mutator.seed(), n, static_cast<long long>(input.size()));
        std::snprintf(g_current.SavePath, sizeof g_current.SavePath, "%s",
                      qPrintable(QDir::current().absoluteFilePath(savePath)));
        g_current.Data = input.constData();
        g_current.Size = input.size();
        g_current.StartedNs = nowNs();
        // Busy is set last, after data, size and start time, so the watcher never pairs Busy with
        // an old start time.
        g_current.Busy = true;
        const QString problem = check(input);
        const qint64 took = nowNs() - g_current.StartedNs.load();
        // Cleared before input goes out of scope at the end of this iteration, so Data never
        // points at a freed buffer while Busy is set.
        g_current.Busy = false;

        QString failure = problem;
        // A text from the check takes precedence; the slowness message is used only when the check
        // found nothing.
        if (failure.isEmpty() && took > kHangNs)
            failure = QStringLiteral("took %1 ms").arg(took / 1000000);
        if (failure.isEmpty())
            continue;
        ++failures;
        // ADD_FAILURE does not stop the test, so the loop goes on to the next input.
        ADD_FAILURE() << qPrintable(name) << " seed " << mutator.seed() << " input #" << n << ": "
                      << qPrintable(failure) << "\n  input: " << qPrintable(ShortHex(input))
                      << "\n  saved as " << qPrintable(saveInput(savePath, input));
    }
    // Restoring the handlers at the end means code outside a fuzz run crashes as it normally
    // would.
    g_current.Data = nullptr;
    for (int i = 0; i < 5; ++i)
        sigaction(fatalSignals[i], &previous[i], nullptr);
}
