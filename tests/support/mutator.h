#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <random>
#include <vector>

// Inputs for the fuzz tests: the seeds, and seeds changed the way damaged or
// hostile files are (flipped bits, bytes put in or taken out, cut short, two
// inputs spliced, a chunk repeated, markup tokens, NUL, 0xFF, long runs), and
// now and then plain random bytes. One std::mt19937 from a fixed number, so
// a failure comes back the same on every run.
class Mutator final {
public:
    Mutator(quint32 seed, std::vector<QByteArray> seeds);

    // More tokens the format gives meaning to ("TY  - ", "@article{", ...).
    void addTokens(const std::vector<QByteArray>& tokens);

    QByteArray next();

    const std::vector<QByteArray>& seeds() const { return m_seeds; }

    quint32 seed() const { return m_seed; }
    std::mt19937& engine() { return m_engine; }
    // An index in [0, count).
    int below(int count);

private:
    void mutateOnce(QByteArray& bytes);

    quint32 m_seed;
    std::mt19937 m_engine;
    std::vector<QByteArray> m_seeds;
    std::vector<QByteArray> m_tokens;
};

// "3c 61 3e ... (4096 bytes)": the first bytes of an input, for a failure message.
QString ShortHex(const QByteArray& bytes, int shown = 96);

// What a fuzz check found wrong with one input; empty when nothing.
using FuzzCheck = std::function<QString(const QByteArray& input)>;

// Feeds the seeds to check, then `count` inputs from the mutator. An input is a failure when check says so, or when one call takes
// more than a second (a hang, not a speed limit). Each failing input is
// written to "fuzz-<name>-<seed>-<n>.bin" in the working folder and reported
// with the seed and its bytes; the run stops after a few. A call still
// running after a much longer wait, or one that crashes, prints the input
// before the process ends, so the same input can be made a fixture.
void RunFuzz(const QString& name, Mutator& mutator, int count, const FuzzCheck& check);

// Another driver for the same checks (libFuzzer's): every RunFuzz call goes
// to it first, and it returns true when it took that run over.
using FuzzDriver = std::function<bool(const QString& name, Mutator& mutator, const FuzzCheck& check)>;
void SetFuzzDriver(FuzzDriver driver);
