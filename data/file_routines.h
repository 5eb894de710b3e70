// Whole-file routines of the bid data directory and the submission medium. "/" is the path
// separator on this platform.
//
// Names are found regardless of case (BID.DBF, Bid.dbf and bid.dbf name the same file), as the
// bid files arrive from a system where case never mattered. When a directory holds two spellings
// of one name (say BID.DBF and bid.dbf), every spelling asked for resolves to the same one of them:
// the spelling that sorts first byte by byte (upper case before lower case, so BID.DBF). The
// others are left alone; nothing picks a different file depending on how the name was written.
#pragma once

#include <string>
#include <vector>

namespace zel {

// Trims Path; drops a leading "."; replaces each "//" by "/" scanning from the left (replaced
// text is not scanned again, so "///" becomes "//"); drops one trailing "/". "/BID/" gives "/BID",
// and the root "/" gives "".
std::string NormalizeDir(const std::string& path);

// Deletes every file matching Mask (a path whose last part may hold the wildcards "*" and "?",
// matched without regard to case). Names beginning with "." and directories are skipped. Stops at
// the first deletion that fails. False when nothing matched or a deletion failed; true otherwise
// (also when only skipped entries matched).
bool DeleteFilesByMask(const std::string& mask);

// Copies Src over Dst (replacing it). False when Src and Dst are the same text or Src does not
// exist. Read and write errors are raised (std::system_error, its text in Korean naming the file
// and the reason). Dst is written under a temporary name and renamed, so a failure leaves the old
// Dst whole.
bool CopyFileTo(const std::string& src, const std::string& dst);

// Removes what a crash of this program may have left in dir (with or without its trailing "/";
// "" is the current directory) beside the files called `names`
// (matched without regard to case): the temporary files of a replacement that never finished
// (atomic_file.h), and the journals (dbf_journal.h) of the tables in `journalsOf`. Nothing else is
// touched: no other names, no directories. Call it only while holding the bill's lock, so no
// running copy of the program can be writing them. Returns the names removed.
std::vector<std::string> RemoveLeftovers(const std::string& dir, const std::vector<std::string>& names,
                                         const std::vector<std::string>& journalsOf);

// The name of the entry of dir that equals name without regard to case (see above for two
// spellings); "" when there is none.
std::string FindFileNoCase(const std::string& dir, const std::string& name);

// The path of an existing file, its last part found without regard to case; "" when missing.
std::string ResolvePathNoCase(const std::string& path);

} // namespace zel
