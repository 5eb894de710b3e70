// Copying the priced bid to the submission medium: BID.DBF and BID.MEM, byte for byte, into the
// root of drive A or B, which on this system are directories.
//
// Each file is written under a temporary name on the medium, flushed, read back and compared with
// the source byte for byte, and only then renamed to BID.DBF / BID.MEM. A copy that fails half-way
// (full or faulty medium, medium pulled out) therefore never leaves a file on the medium that looks
// complete, and an older copy on the medium stays until the new one is whole.
#pragma once

#include "data/bid_session.h"

#include <string>

namespace zel {

// The directory standing for drive "A" or "B": $ZELBID_DRIVE_A / $ZELBID_DRIVE_B when set and not
// empty, else /media/floppy0 / /media/floppy1 (where the system mounts floppy drives).
std::string DriveDirectory(char drive);

// Copies src into dir under the name `name`, verified, as described above. False (nothing written)
// when src does not exist. Write, read-back and rename errors throw std::system_error (or
// std::runtime_error when the read-back differs); the temporary file is removed first.
bool CopyFileVerified(const std::string& src, const std::string& dir, const std::string& name);

// The copy command after the drive was chosen, with its progress display and messages: closes the
// bill table (its exclusive hold must end before the file is read), copies BID.DBF then BID.MEM,
// and reports success or the failure. The table stays closed: the caller reopens the data through
// the start-up steps, whatever happened. Returns true when both files were copied.
bool MakeSubmissionCopy(BidSession& session, char drive);

} // namespace zel
