#pragma once

#include "downloads/engine/soundclips.h"

#include "core/shell.h"
#include "core/userprompts.h"

#include <QString>

#include <cstdio>
#include <functional>

// What the engine asks of a user, answered on a terminal. Messages go to
// standard error. A question (the one a run asks is whether to go on past
// many files from one site within an hour) is put on the terminal when
// standard input is one, and "y" goes on; otherwise it is answered by the
// command line: yes with --allow-bulk, no without, so no run waits for an
// answer nobody sees. The desktop's services do nothing here.
class TerminalPrompts final : public UserPrompts, public Shell, public SoundPlayer {
public:
    // readAnswer reads one line from the terminal; nullptr when standard
    // input is no terminal.
    TerminalPrompts(bool goOnWithoutAsking, std::function<QString()> readAnswer, std::FILE* messages = stderr);

    // A question was answered no, by the user or for want of one.
    bool declinedAQuestion() const { return m_declined; }

    void showMessage(const QString& text, MessageIcon icon, const QString& caption) override;
    bool askYesNo(const QString& text, MessageIcon icon, const QString& caption) override;
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool openFile(const QString&) override { return false; }
    bool openAddress(const QString&) override { return false; }
    bool openFolder(const QString&) override { return false; }
    bool showInFolder(const QString&) override { return false; }
    bool startTextEditor(const QString&) override { return false; }
    void setClipboardText(const QString&) override {}
    void PlayNotifySound(int) override {}

private:
    bool m_goOnWithoutAsking;
    std::function<QString()> m_readAnswer;
    std::FILE* m_messages;
    bool m_declined = false;
};
