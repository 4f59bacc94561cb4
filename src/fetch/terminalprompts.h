#pragma once

#include "downloads/engine/headlessservices.h"

#include <QString>

#include <cstdio>
#include <functional>

// What the engine asks of a user, answered on a terminal. Messages go to
// standard error. A question (the one a run asks is whether to go on past
// many files from one site within an hour) is put on the terminal when
// standard input is one, and "y" goes on; otherwise it is answered by the
// command line: yes with --allow-bulk, no without, so no run waits for an
// answer nobody sees. The desktop's services do nothing here.
class TerminalPrompts final : public HeadlessServices {
public:
    // readAnswer reads one line from the terminal; nullptr when standard
    // input is no terminal.
    TerminalPrompts(bool goOnWithoutAsking, std::function<QString()> readAnswer, std::FILE* messages = stderr);

    // A question was answered no, by the user or for want of one.
    bool declinedAQuestion() const { return m_declined; }

    void showMessage(const QString& text, MessageIcon icon, const QString& caption) override;
    bool askYesNo(const QString& text, MessageIcon icon, const QString& caption) override;

private:
    bool m_goOnWithoutAsking;
    std::function<QString()> m_readAnswer;
    std::FILE* m_messages;
    bool m_declined = false;
};
