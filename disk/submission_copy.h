// Copying the priced bid to the submission medium: BID.DBF and BID.MEM, byte for byte, into the
// root of drive A or B, which on this system are directories.
//
// The two files go onto the medium as a pair. Both are first written under temporary names, flushed,
// read back and compared with the sources byte for byte; only when both are whole are they renamed
// to BID.DBF and BID.MEM. A copy that fails on the way (full or faulty medium, medium pulled out)
// removes both temporary files and leaves the medium's older pair as it was, so the medium never
// holds a new BID.DBF beside an old BID.MEM, nor a file that looks complete and is not.
#pragma once

#include "data/bid_session.h"

#include <string>

namespace zel {

// The directory standing for drive "A" or "B": $ZELBID_DRIVE_A / $ZELBID_DRIVE_B when set and not
// empty, else /media/floppy0 / /media/floppy1 (where the system mounts floppy drives).
std::string DriveDirectory(char drive);

// Whether dir is a directory that exists (a medium mounted there, a folder chosen).
bool TargetDirectoryExists(const std::string& dir);
// The message of a target directory that is not there, followed by the directory.
inline constexpr const char* kTargetMissingText = "저장할 위치를 찾을 수 없습니다: ";

// The message of a medium that ran out of space.
inline constexpr const char* kMediumFullText = "매체에 공간이 부족합니다";
// The message of any other failure to write the medium.
inline constexpr const char* kMediumFaultText = "디스켓용량이 부족하거나 디스켓이 불량일 수 있습니다.";

// The copy command after the drive was chosen, with its progress display and messages: closes the
// bill table (its exclusive hold must end before the file is read), copies BID.DBF and BID.MEM as
// a pair, and reports success or the failure: a missing source names the file (nothing is
// written), a full medium says kMediumFullText, any other fault kMediumFaultText, each followed by
// what failed on which file and that the medium's older files were kept. The table stays closed:
// the caller reopens the data through the start-up steps, whatever happened. Returns true when
// both files were copied.
bool MakeSubmissionCopy(BidSession& session, char drive);
// The same into any directory (a USB stick's mount point chosen in the dialog). A directory that
// is not there is reported as kTargetMissingText + dir before anything is done (the bill stays
// open).
bool MakeSubmissionCopyTo(BidSession& session, const std::string& dir);

} // namespace zel
