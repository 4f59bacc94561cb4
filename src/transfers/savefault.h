#pragma once

#include <QString>

// Why a body could not be kept on disk, in words the user can act on: the
// disk (or the user's quota) is full, the save folder is gone, it may not be
// written, or the drive it is on no longer answers. Every transfer method
// reports these with the same texts, so the scheduler treats a full disk the
// same way whichever method met it.
enum class SaveFault {
    None,
    DiskFull,
    FolderMissing,
    FolderNotWritable,
    DriveGone,
    Other,
};

// The fault an errno of a file operation (open, write, close, rename) stands for.
SaveFault SaveFaultOfErrno(int error);

// The reason a transfer reports for the fault: kReasonDiskFull and its
// siblings; kReasonUnreachable for Other (and None).
QString SaveFaultReason(SaveFault fault);
// The fault a reported reason stands for; None for every other reason.
SaveFault SaveFaultOfReason(const QString& reason);
