#include "tests/gui/bid_window_fixture.h"

#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/mem_file.h"
#include "data/sample_bid.h"

#include "base/general_float.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace zel::test {

void WriteBid(const std::filesystem::path& dir, const std::string& workType, long rows, int parts) {
    SampleBidOptions options;
    options.workType = workType;
    options.rows = rows;
    options.parts = parts;
    WriteSampleBid(dir.string(), options);
}

void CalculateEveryPart(const std::filesystem::path& dir) {
    BidSession session;
    if (!RunStartup(session, dir.string()) || !CalculateAllParts(session).ok)
        throw std::runtime_error("the bid in " + dir.string() + " could not be calculated");
    session.table->Close();
}

void SetMemVar(const std::filesystem::path& dir, const std::string& name, const std::string& value, char type) {
    const std::string file = (dir / "BID.MEM").string();
    std::vector<MemVar> vars = ReadMemFile(file);
    std::string bytes;
    bool done = false;
    auto add = [&](const std::string& varName, char varType, const std::string& varValue) {
        std::string header(32, '\0');
        header.replace(0, std::min<std::size_t>(varName.size(), 10), varName.substr(0, 10));
        header[11] = static_cast<char>(varType | 0x80);
        if (varType == 'C') {
            const std::size_t n = varValue.size() + 1;
            header[16] = static_cast<char>(n & 0xFF);
            header[17] = static_cast<char>(n >> 8);
            bytes += header + varValue + std::string(1, '\0');
        } else {
            const double d = ParseGeneralFloat(varValue);
            char raw[8];
            std::memcpy(raw, &d, 8); // little-endian machine, as the file wants
            bytes += header + std::string(raw, 8);
        }
    };
    for (const MemVar& v : vars) {
        if (v.name == name) {
            done = true;
            if (type != 0)
                add(name, type, value);
        } else {
            add(v.name, v.type, v.value);
        }
    }
    if (!done && type != 0)
        add(name, type, value);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::unique_ptr<TFm_BidMain> OpenWindow(const std::filesystem::path& dir) {
    auto window = std::make_unique<TFm_BidMain>(dir.string());
    if (window->StartFailed())
        return window;
    window->resize(1100, 900);
    window->show();
    (void)QTest::qWaitFor([&] { return window->BidPanel() != nullptr || window->StartFailed(); }, 10000);
    // Let the new panel be laid out.
    (void)QTest::qWaitForWindowExposed(window.get());
    QCoreApplication::processEvents();
    return window;
}

QString ActiveTab(const TFm_BidMain& window) {
    const QWidget* tab = Control<QTabWidget>(window, "C_Pct_Main")->currentWidget();
    return tab ? tab->objectName() : QString();
}

long PositionOfRow(TBidPanel& panel, int row) {
    const long rec = panel.List(row).recNo;
    if (rec <= 0)
        return 0;
    panel.Bid().Go(rec);
    return panel.Bid().OrderRecNo();
}

} // namespace zel::test
