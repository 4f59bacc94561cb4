#pragma once

#include "soundclips.h"

#include "core/shell.h"
#include "core/userprompts.h"

#include <QString>

#include <optional>

// The desktop's services for a program without windows (a command, a
// benchmark's driver): no desktop to open files, folders or addresses in, no
// clipboard, no sounds, no file pickers or text boxes (each answers as
// cancelled). What such a program says and asks is the deriving class's.
class HeadlessServices : public UserPrompts, public Shell, public SoundPlayer {
public:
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
};
