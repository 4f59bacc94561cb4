#include "savefault.h"

#include "transfer.h"

#include <cerrno>

SaveFault SaveFaultOfErrno(int error)
{
    switch (error) {
    case 0: return SaveFault::None;
    case ENOSPC:
    case EDQUOT:
    // The file system (or the user's file-size limit) takes no file this
    // big: for the user, as for a full disk, there is no room for it there.
    case EFBIG: return SaveFault::DiskFull;
    case ENOENT:
    case ENOTDIR: return SaveFault::FolderMissing;
    case EROFS:
    case EACCES:
    case EPERM: return SaveFault::FolderNotWritable;
    // An unplugged drive, or a network share that went away.
    case EIO:
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ENOTCONN: return SaveFault::DriveGone;
    default: return SaveFault::Other;
    }
}

QString SaveFaultReason(SaveFault fault)
{
    switch (fault) {
    case SaveFault::DiskFull: return QString::fromUtf16(kReasonDiskFull);
    case SaveFault::FolderMissing: return QString::fromUtf16(kReasonFolderMissing);
    case SaveFault::FolderNotWritable: return QString::fromUtf16(kReasonFolderNotWritable);
    case SaveFault::DriveGone: return QString::fromUtf16(kReasonDriveGone);
    case SaveFault::None:
    case SaveFault::Other: break;
    }
    return QString::fromUtf16(kReasonUnreachable);
}

SaveFault SaveFaultOfReason(const QString& reason)
{
    for (const SaveFault fault : {SaveFault::DiskFull, SaveFault::FolderMissing, SaveFault::FolderNotWritable,
                                  SaveFault::DriveGone}) {
        if (reason == SaveFaultReason(fault))
            return fault;
    }
    return SaveFault::None;
}
