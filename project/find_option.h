// The search text the find dialog offers when it opens: key "fbid" of section "FINDBID" of the
// file FindOption.INI. The program only reads the file; the user (or an installer) writes it.
//
// It is looked for first in the user's configuration directory of the program,
// $XDG_CONFIG_HOME/zelbid (~/.config/zelbid when XDG_CONFIG_HOME is unset or not absolute), then
// in the bid data directory; the name is found regardless of case. The first file found is the one
// read, even when it lacks the key.
#pragma once

#include <string>
#include <vector>

namespace zel {

// The directories looked in, in order (the configuration one only when a home is known).
std::vector<std::string> FindOptionDirs(const std::string& dataDir);

// The value of key in section of the INI file at path, as Windows reads it: names compared without
// regard to case, blanks around names and value dropped, one pair of enclosing quotes removed, the
// first occurrence taken, lines starting with ";" ignored. "" when the file is missing, unreadable,
// larger than 1 MiB, or lacks the section or key. Bytes as stored, except that a file starting with
// a UTF-8 byte order mark is read as UTF-8 and its value given in CP949 ("" when it has no CP949
// form).
std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key);

// The offered search text, CP949 bytes ("" when there is none).
std::string ReadFindOption(const std::string& dataDir);

} // namespace zel
