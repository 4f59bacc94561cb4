/*
 * Answers the engine's messages and questions on a terminal stream. Each message is printed with
 * the program's prefix and flushed at once. A question is answered yes outright when going on
 * without asking was chosen, no with a note when there is no line reader, and otherwise by the
 * line read; any no is remembered for declinedAQuestion.
 */
#include "terminalprompts.h"

using namespace Qt::Literals::StringLiterals;

TerminalPrompts::TerminalPrompts(bool goOnWithoutAsking, std::function<QString()> readAnswer, std::FILE* messages)
    : m_goOnWithoutAsking(goOnWithoutAsking)
    , m_readAnswer(std::move(readAnswer))
    , m_messages(messages)
{
}

void TerminalPrompts::showMessage(const QString& text, MessageIcon, const QString&)
{
    std::fprintf(m_messages, "paperpull-fetch: %s\n", qPrintable(text));
    std::fflush(m_messages);
}

bool TerminalPrompts::askYesNo(const QString& text, MessageIcon, const QString&)
{
    if (m_goOnWithoutAsking)
        return true;
    if (!m_readAnswer) {
        std::fprintf(m_messages, "paperpull-fetch: %s\npaperpull-fetch: answered no (no terminal to ask on; "
                                 "--allow-bulk goes on)\n",
                     qPrintable(text));
        std::fflush(m_messages);
        m_declined = true;
        return false;
    }
    std::fprintf(m_messages, "paperpull-fetch: %s [y/N] ", qPrintable(text));
    std::fflush(m_messages);
    const QString answer = m_readAnswer().trimmed().toLower();
    // The answer is trimmed and lower-cased first, so " Yes " counts; an empty line, the N
    // default, is no.
    const bool yes = answer == u"y"_s || answer == u"yes"_s || answer == u"是"_s;
    m_declined = m_declined || !yes;
    return yes;
}
