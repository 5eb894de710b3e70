// zelbid-cli check DIR: the check before submission of the bid in DIR (check/submission_check.h).
// The bid is read, never written: start-up's passes run on a copy in memory. Each finding is one
// line on standard output, LEVEL<TAB>PART<TAB>F_SEQ<TAB>FIELD<TAB>MESSAGE (level "오류" or "경고";
// part, F_SEQ and field empty where the finding has none), in the order of the bill; a count, or
// "검사 결과 이상이 없습니다.", goes to standard error. Exit 0 without errors (warnings allowed), 1
// with errors, 2 when the bid cannot be checked (missing, damaged, in use, a restore unfinished).
#include "app/cli_commands.h"
#include "bill/amount_check.h"
#include "check/submission_check.h"
#include "data/bid_session.h"
#include "data/kept_files.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace zel::cli {

namespace {

constexpr int kCannotCheck = 2;

// A text on one line of the output: tabs and line breaks (a bill's texts may hold them) as blanks.
std::string Cell(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

int RunCheck(const Args& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: zelbid-cli check DIR\n");
        return kCannotCheck;
    }
    const std::string dir = std::filesystem::absolute(args[0]).lexically_normal().string();
    BidSession session;
    if (!OpenBidForChecking(session, dir)) return kCannotCheck;
    if (RestoreUnfinished(session.dataDir)) {
        std::fprintf(stderr,
                     "zelbid-cli check: %s: 되돌리기가 끝나지 않았습니다. 프로그램으로 한 번 연 뒤에 "
                     "검사하십시오.\n",
                     session.dataDir.c_str());
        return kCannotCheck;
    }
    std::vector<Finding> findings;
    try {
        findings = CheckBeforeSubmission(session);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelbid-cli check: %s\n", e.what());
        return kCannotCheck;
    }
    long errors = 0;
    for (const Finding& f : findings) {
        if (f.level == FindingLevel::Error) ++errors;
        std::printf("%s\t%s\t%s\t%s\t%s\n", FindingLevelText(f.level), Cell(f.part).c_str(),
                    f.part.empty() || f.WholePart() ? "" : std::to_string(f.seq).c_str(), f.field.c_str(),
                    Cell(f.message).c_str());
    }
    std::fflush(stdout);
    if (findings.empty())
        std::fprintf(stderr, "검사 결과 이상이 없습니다.\n");
    else
        std::fprintf(stderr, "오류 %ld건, 경고 %ld건\n", errors, static_cast<long>(findings.size()) - errors);
    return errors > 0 ? 1 : 0;
}

} // namespace zel::cli
