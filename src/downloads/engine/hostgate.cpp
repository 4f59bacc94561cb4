/*
 * Paces starts per host. Each host's state holds a not-before time (from a slow-down or a refusal
 * pause), its last start and the starts of the past hour; secondsUntilStart returns the longest of
 * these waits. started, slowDown, refused and served update that state as answers come in, and
 * keep and restore turn it into wall-clock times and back so waits outlast a restart. All times
 * are the gate's own count: the clock's seconds since midnight plus the days now() has counted.
 */
#include "hostgate.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHour = 3600;

} // namespace

HostGate::HostGate(SecondsClock clock)
    : m_clock(std::move(clock))
{
}

QString HostGate::hostOf(const QString& url)
{
    return QUrl(url.trimmed()).host().toLower();
}

double HostGate::now() const
{
    const double reading = m_clock();
    // Read every second by the scheduler's ticks, so a reading below the last
    // one means the day turned.
    if (m_lastReading >= 0 && reading + 1 < m_lastReading)
        m_days += kSecondsPerDay;
    m_lastReading = reading;
    return m_days + reading;
}

void HostGate::forgetOldStarts(HostState& state) const
{
    const double current = now();
    // Starts are appended in time order, so popping from the front drops only the old ones: starts
    // at 100 and 3800 with now at 3750 lose the first (3650 ≥ 3600).
    while (!state.StartsThisHour.empty() && current - state.StartsThisHour.front() >= kHour)
        state.StartsThisHour.pop_front();
}

double HostGate::secondsUntilStart(const QString& host) const
{
    const auto found = m_hosts.find(host);
    // A host never started, slowed or refused has no state and may start at once.
    if (found == m_hosts.end())
        return 0;
    HostState& state = *found;
    forgetOldStarts(state);
    const double current = now();
    double wait = 0;
    if (state.NotBefore)
        wait = std::max(wait, *state.NotBefore - current);
    if (state.Started && m_pace.SecondsBetweenStarts > 0)
        wait = std::max(wait, state.LastStart + m_pace.SecondsBetweenStarts - current);
    // With 3 starts an hour and starts at 10, 20 and 30, the next waits until 3610, an hour after
    // the oldest.
    if (m_pace.StartsPerHour > 0 && static_cast<int>(state.StartsThisHour.size()) >= m_pace.StartsPerHour)
        wait = std::max(wait, state.StartsThisHour.front() + kHour - current);
    return std::max(wait, 0.0);
}

void HostGate::started(const QString& host)
{
    HostState& state = m_hosts[host];
    forgetOldStarts(state);
    state.Started = true;
    state.LastStart = now();
    state.StartsThisHour.push_back(state.LastStart);
}

int HostGate::startsInLastHour(const QString& host) const
{
    const auto found = m_hosts.find(host);
    if (found == m_hosts.end())
        return 0;
    forgetOldStarts(*found);
    return static_cast<int>(found->StartsThisHour.size());
}

HostGate::SlowDown HostGate::slowDown(const QString& host, std::optional<double> retryAfter, int answersForTask)
{
    HostState& state = m_hosts[host];
    // A slow-down clears the refusal count; without Retry-After the waits double with each
    // slow-down in a row (first, twice, four times the first back-off) up to the longest back-off,
    // and a negative Retry-After counts as zero.
    state.Refusals = 0;
    ++state.SlowDowns;
    SlowDown verdict;
    verdict.WaitSeconds = retryAfter
        ? std::max(*retryAfter, 0.0)
        : std::min(kFirstBackOffSeconds * std::pow(2.0, state.SlowDowns - 1), kLongestBackOffSeconds);
    // The task fails when the asked wait is longer than the gate ever waits, or the task has had
    // its share of slow-downs; the host's wait is capped below either way.
    verdict.FailTask = verdict.WaitSeconds > kLongestWaitSeconds || answersForTask >= kSlowDownsPerTask;
    // The host waits in either case: a failed task does not make the site willing.
    const double wait = std::min(verdict.WaitSeconds, kLongestWaitSeconds);
    state.NotBefore = now() + wait;
    state.PausedByRefusals = false;
    return verdict;
}

bool HostGate::refused(const QString& host)
{
    HostState& state = m_hosts[host];
    ++state.Refusals;
    // When the count reaches the limit it restarts at zero and the host pauses; true tells the
    // caller the pause began now.
    if (state.Refusals < kRefusalsBeforePause)
        return false;
    state.Refusals = 0;
    state.NotBefore = now() + kRefusalPauseSeconds;
    state.PausedByRefusals = true;
    return true;
}

void HostGate::served(const QString& host)
{
    HostState& state = m_hosts[host];
    // Both counters reset, so the next slow-down begins at the first back-off again; a pending
    // NotBefore is left in force.
    state.SlowDowns = 0;
    state.Refusals = 0;
}

double HostGate::waitSeconds(const QString& host) const
{
    const auto found = m_hosts.constFind(host);
    if (found == m_hosts.cend() || !found->NotBefore)
        return 0;
    return std::max(*found->NotBefore - now(), 0.0);
}

bool HostGate::pausedByRefusals(const QString& host) const
{
    const auto found = m_hosts.constFind(host);
    return found != m_hosts.cend() && found->PausedByRefusals;
}

QString HostGate::longestWaitingHost() const
{
    QString host;
    double longest = 0;
    // Only a positive remaining wait wins; with no host waiting the result is an empty string.
    for (auto it = m_hosts.cbegin(); it != m_hosts.cend(); ++it) {
        const double wait = waitSeconds(it.key());
        if (wait > longest) {
            longest = wait;
            host = it.key();
        }
    }
    return host;
}

QList<HostGate::KeptHost> HostGate::keep(const QDateTime& utcNow) const
{
    const double current = now();
    // A count maps onto UTC by its distance from now: a count 90 seconds ahead becomes utcNow plus
    // 90000 ms.
    const auto wallTime = [&](double count) { return utcNow.addMSecs(std::llround((count - current) * 1000)); };
    QList<KeptHost> kept;
    for (auto it = m_hosts.begin(); it != m_hosts.end(); ++it) {
        HostState& state = *it;
        forgetOldStarts(state);
        KeptHost host{it.key(), {}, state.PausedByRefusals, state.SlowDowns, {}};
        if (state.NotBefore && *state.NotBefore > current)
            host.NotBefore = wallTime(*state.NotBefore);
        for (const double start : state.StartsThisHour)
            host.Starts.append(wallTime(start));
        // A host with no pending wait and no start in the past hour is not kept.
        if (host.NotBefore.isValid() || !host.Starts.isEmpty())
            kept.append(host);
    }
    return kept;
}

void HostGate::restore(const QList<KeptHost>& kept, const QDateTime& utcNow)
{
    const double current = now();
    const auto count = [&](const QDateTime& when) { return current + static_cast<double>(utcNow.msecsTo(when)) / 1000; };
    for (const KeptHost& host : kept) {
        if (host.Host.isEmpty())
            continue;
        HostState state;
        // A wait longer than any the gate gives is no wait it gave.
        if (host.NotBefore.isValid() && count(host.NotBefore) > current
            && count(host.NotBefore) <= current + std::max(kLongestWaitSeconds, kRefusalPauseSeconds)) {
            state.NotBefore = count(host.NotBefore);
            state.PausedByRefusals = host.PausedByRefusals;
        }
        // Keeps the back-off's exponent within 0..64 whatever the kept list holds.
        state.SlowDowns = std::clamp(host.SlowDowns, 0, 64);
        for (const QDateTime& start : host.Starts) {
            const double at = count(start);
            // Only starts within the past hour and not after now are taken back.
            if (at <= current && current - at < kHour)
                state.StartsThisHour.push_back(at);
        }
        // Sorted because forgetOldStarts drops from the front and LastStart is the back.
        std::sort(state.StartsThisHour.begin(), state.StartsThisHour.end());
        if (!state.StartsThisHour.empty()) {
            state.Started = true;
            state.LastStart = state.StartsThisHour.back();
        }
        if (state.NotBefore || state.Started)
            m_hosts.insert(host.Host, state);
    }
}
