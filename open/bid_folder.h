// Which bid the window program opens. A bid is a folder that holds BID.DBF and BID.MEM; the
// program opens the folder named on its command line (or the folder of the BID.DBF named there),
// and without one the folder it was started from when that holds a bid (a program copied into a
// bid folder opens that bid), else the current folder when it holds one, else it asks.
//
// Folders are absolute and normalised but never resolved through symbolic links: the folder is the
// one the user named, as the user sees it.
#pragma once

#include <string>

namespace zel {

struct BidFolderChoice {
    enum class Kind {
        Folder,  // open `folder`
        Ask,     // let the user choose (the folder chooser)
        Refused, // the argument names no bid: `problem` says why (Korean)
    };
    Kind kind = Kind::Ask;
    std::string folder;
    std::string problem;
};

// True when dir holds a BID.DBF (its name in any case).
bool HoldsBid(const std::string& dir);

// path made absolute against cwd, "." and ".." parts resolved by name, without a trailing "/"
// ("/" stays "/").
std::string AbsoluteFolder(const std::string& path, const std::string& cwd);

// The folder the program was started from, as its command named it: the folder part of argv0
// when it holds a "/", else the first folder of the search path (pathEnv, ":"-separated, an empty
// entry meaning the current folder) that holds an executable argv0, as the shell found it. The
// link is not followed: a program started through a symbolic link in a bid folder gives that
// folder. "" when it cannot be told.
std::string ProgramFolder(const std::string& argv0, const std::string& pathEnv, const std::string& cwd);

// The folder named by a command-line argument: a folder (any folder: start-up reports what it
// lacks), or a file called BID.DBF (in any case), whose folder it is. Refused when the path does
// not exist or names another file.
BidFolderChoice BidFolderOfArgument(const std::string& argument, const std::string& cwd);

// Without an argument: programFolder when it holds a bid, else cwd when it holds one, else Ask.
BidFolderChoice StartFolder(const std::string& programFolder, const std::string& cwd);

} // namespace zel
