/*
 * Builds the small bids the start-up tests need and runs part of a test in a separate process.
 * WriteLevelBill creates BID.DBF, then fills it through an exclusively opened table. WriteBidMem
 * writes a BID.MEM that holds only a work type. RunInChild forks, and the child's text comes back
 * to the parent through a pipe. FixtureBytes reads a file of a fixture bid.
 */
#include "tests/core/bid_test_util.h"

#include "data/ZelTable.h"
#include "data/bid_table.h"
#include "data/mem_file.h"
#include "tests/core/engine_test_util.h"
#include "tests/support/temp_dir.h"

#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zel::test {

void WriteLevelBill(const std::filesystem::path& dir, const std::vector<LevelRow>& rows) {
    if (!CreateBidTable(dir.string(), "BID", ttSXFOX))
        throw std::runtime_error("cannot create the bill in " + dir.string());
    TZelTable t;
    if (!t.OpenTableExclusive(dir.string(), "BID.DBF", "CDX"))
        throw std::runtime_error("cannot open the bill in " + dir.string());
    // Rows are appended in the given order, so record i + 1 is rows[i].
    for (const LevelRow& r : rows) {
        t.Append();
        t.SetString("F_PART", r.part);
        t.SetInteger("F_SEQ", r.seq);
        t.SetString("F_LVL", r.lvl);
        t.SetString("F_NLVL", r.nlvl);
        t.SetDouble("F_QQTY", r.qqty);
        t.SetDouble("F_TQTY", r.tqty);
        t.Post();
        // A deleted row is first posted like the others and then deleted as the current record.
        if (r.deleted)
            t.Delete();
    }
    t.Close();
}

void WriteBidMem(const std::filesystem::path& dir, const std::string& workType) {
    MemValues v;
    // Numeric ('N') variables start as "0" and all others as empty, before CMN_TYPE is overridden.
    for (std::size_t i = 0; i < kMemVars.size(); ++i)
        v[i] = kMemVars[i].type == 'N' ? "0" : "";
    v[static_cast<std::size_t>(MemVarIndex("CMN_TYPE"))] = workType;
    WriteMemFile((dir / "BID.MEM").string(), v);
}

ChildResult RunInChild(const std::function<int(std::string& out)>& body) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        // Stays 99 when body throws; the exception text is then added to the output.
        int status = 99;
        try {
            status = body(out);
        } catch (const std::exception& e) {
            out += std::string("exception: ") + e.what();
        }
        std::size_t done = 0;
        // write may accept only part of the text, so it loops; on an error the rest is dropped.
        while (done < out.size()) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(status);
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[4096];
    ssize_t n;
    // The parent has already closed its write end, so read sees end-of-file once the child exits.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        r.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exited = WIFEXITED(status);
    // A child killed by signal 9 gives exited false and status 9.
    r.status = r.exited ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    return r;
}

std::string FixtureBytes(const std::string& name, const std::string& file) {
    return ReadFileBytes(XbaseFixture(name) / file);
}

} // namespace zel::test
